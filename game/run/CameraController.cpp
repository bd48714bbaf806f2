// CameraController: follow, framings and the aspect-ratio table.
#include "game/run/CameraController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/run/PlayerController.h"

using namespace engine;

// Only switches the framing; LateUpdate then eases the camera over. In game mode it leaves
// currentAdditionalOffset out and uses the speed-dependent z instead.
void CameraController::OnGameStarted() {
  if (!instance) return;
  instance->currentAdditionalOffset = {};
  instance->isGameMode = true;
  instance->storeFraming_ = false;
}

void CameraController::OnMenuOpened() {
  if (!instance) return;
  instance->currentAdditionalOffset = instance->menuAdditionaOffset;
  instance->isGameMode = false;
  instance->storeFraming_ = false;
}

void CameraController::OnStoreOpened() {
  if (!instance) return;
  // Part of this offset depends on the screen's shape, so storeFraming_ is set for
  // ApplyAspectRatioSettings to rebuild it when the shape changes.
  instance->currentAdditionalOffset =
      instance->storeAdditionaOffset + Vector3{instance->appliedAspectSettings.storeOffsetX, 0, 0};
  instance->isGameMode = false;
  instance->storeFraming_ = true;
}

CameraController::AspectRatioSettings CameraController::AspectRatioSettings::GetInterpolatedSettings(
    const AspectRatioSettings& smaller, const AspectRatioSettings& bigger, float k) {
  // 0 gives the smaller entry's offsets and 1 the bigger one's. Only offsets are blended; the
  // result's ratio fields keep their defaults.
  k = Mathf::Clamp01(k);
  auto lerp = [k](float a, float b) { return a + (b - a) * k; };
  AspectRatioSettings s;
  s.disablerOffsetX = lerp(smaller.disablerOffsetX, bigger.disablerOffsetX);
  s.normalOffsetX = lerp(smaller.normalOffsetX, bigger.normalOffsetX);
  s.normalOffsetZ = lerp(smaller.normalOffsetZ, bigger.normalOffsetZ);
  s.relaxOffsetZ = lerp(smaller.relaxOffsetZ, bigger.relaxOffsetZ);
  s.storeOffsetX = lerp(smaller.storeOffsetX, bigger.storeOffsetX);
  return s;
}

// Needs the table sorted widest first, as InitializeAspectRatioSettings leaves it. The first entry
// narrower than the screen then has its wider neighbour just before it. Returns false only for an
// empty table.
bool CameraController::SettingsForAspect(float a, AspectRatioSettings& out) const {
  const auto& table = aspectRatiosSettings;
  for (size_t i = 0; i < table.size(); ++i) {
    const AspectRatioSettings& entry = table[i];
    if (a == entry.aspectRatio) {
      out = entry;
      return true;
    }
    if (a > entry.aspectRatio) {
      if (i == 0) {
        // Wider than the widest entry: its offsets are used as they are, without extrapolating.
        out = entry;
      } else {
        const AspectRatioSettings& bigger = table[i - 1];
        // With entries 2.0 and 1.5 and a screen of 1.6, span is 0.5 and the factor 0.1 / 0.5 =
        // 0.2, a fifth of the way from the 1.5 entry to the 2.0 one.
        float span = bigger.aspectRatio - entry.aspectRatio;
        // Equal ratios sort next to each other; a screen between them can't fall in a
        // zero-width gap, but guard the division anyway.
        out = AspectRatioSettings::GetInterpolatedSettings(
            entry, bigger, span > 0 ? (a - entry.aspectRatio) / span : 0.0f);
      }
      return true;
    }
    if (i + 1 == table.size()) {
      // Narrower than every entry: the last one serves.
      out = entry;
      return true;
    }
  }
  return false;
}

void CameraController::InitializeAspectRatioSettings() {
  // Widest first, equal ratios in table order. An insertion sort: the table is short and
  // usually in order already, and (unlike std::stable_sort) it takes no scratch buffer,
  // which every scene build would otherwise ask the heap for.
  auto& table = aspectRatiosSettings;
  for (size_t i = 1; i < table.size(); ++i)
    for (size_t j = i; j > 0 && table[j].aspectRatio > table[j - 1].aspectRatio; --j)
      std::swap(table[j], table[j - 1]);
  if (!cameraRef) return;
  float a = cameraRef->aspect();
  AspectRatioSettings s;
  if (!SettingsForAspect(a, s)) return;
  // LateUpdate compares the camera with this value, so the table is looked up again only after the
  // shape changes.
  appliedAspect_ = a;
  ApplyAspectRatioSettings(s);
}

void CameraController::ApplyAspectRatioSettings(const AspectRatioSettings& settings) {
  // The disabler is moved through a callback, and both it and the callback must be set.
  if (disabler && setDisablerOffsetX) setDisablerOffsetX(disabler, settings.disablerOffsetX);
  normalOffsetX = settings.normalOffsetX;
  normalOffsetZ = settings.normalOffsetZ;
  relaxOfsetZ = settings.relaxOffsetZ;
  appliedAspectSettings = settings;
  // The store offset already contains the old shape's storeOffsetX, so it is built again from the
  // base. The menu offset does not depend on the shape.
  if (storeFraming_) currentAdditionalOffset = storeAdditionaOffset + Vector3{settings.storeOffsetX, 0, 0};
}

void CameraController::LoadSettings(const nlohmann::json& asset) {
  JsonReader reader("camera settings");
  if (!LoadSettings(asset, reader)) Log::Error("CameraController - " + reader.error() + "; keeping the offsets");
}

// All or nothing: values are read into locals and copied to the members only if the reader has met
// no error. The table is stored in file order and not applied, so InitializeAspectRatioSettings
// has to run afterwards to sort it and put its offsets to use.
bool CameraController::LoadSettings(const nlohmann::json& asset, JsonReader& r) {
  // Limits: the shipped offsets are under 15 units; 100 keeps every framing, the start
  // fill of the level and the recycler's reach bounded.
  constexpr double kOffset = 100, kSmooth = 1000, kMinAspect = 0.2, kMaxAspect = 5;
  constexpr size_t kMaxAspectEntries = 64, kMaxRatioName = 32;
  if (!r.IsObject(asset, "the camera settings")) return false;
  // The locals start from the present settings, so a field the reader leaves untouched keeps its
  // value.
  float smoothIn = smooth, x = normalOffsetX, y = normalOffsetY, z = normalOffsetZ;
  float minZ = speedDependMinZAddition, maxZ = speedDependMaxZAddition;
  float menu[3] = {menuAdditionaOffset.x, menuAdditionaOffset.y, menuAdditionaOffset.z};
  float store[3] = {storeAdditionaOffset.x, storeAdditionaOffset.y, storeAdditionaOffset.z};
  r.Float(asset, "smooth", smoothIn, 0, kSmooth);
  r.Float(asset, "normalOffsetX", x, -kOffset, kOffset);
  r.Float(asset, "normalOffsetY", y, -kOffset, kOffset);
  r.Float(asset, "normalOffsetZ", z, -kOffset, kOffset);
  r.Float(asset, "speedDependMinZAddition", minZ, -kOffset, kOffset);
  r.Float(asset, "speedDependMaxZAddition", maxZ, -kOffset, kOffset);
  r.Floats(asset, "menuAdditionaOffset", menu, 3, -kOffset, kOffset);
  r.Floats(asset, "storeAdditionaOffset", store, 3, -kOffset, kOffset);
  AspectTable table = aspectRatiosSettings;
  auto list = asset.find("aspectRatiosSettings");
  if (!r.failed() && list != asset.end()) {
    r.Push("aspectRatiosSettings");
    r.IsArray(*list, "the aspect table", kMaxAspectEntries);
    // A list in the asset replaces the whole table; entries are not merged with the old ones.
    table.clear();
    for (size_t i = 0; !r.failed() && i < list->size(); ++i) {
      const nlohmann::json& e = (*list)[i];
      r.Push(int(i));
      AspectRatioSettings s;
      // The other fields can fall back to defaults, but an entry without its ratio has no place in
      // the sorted table.
      if (r.IsObject(e, "an aspect entry") && !e.contains("aspectRatio")) r.Fail("an aspect entry needs \"aspectRatio\"");
      r.String(e, "ratio", s.ratio, kMaxRatioName);
      r.Float(e, "aspectRatio", s.aspectRatio, kMinAspect, kMaxAspect);
      r.Float(e, "disablerOffsetX", s.disablerOffsetX, -2 * kOffset, 2 * kOffset);
      r.Float(e, "normalOffsetX", s.normalOffsetX, -kOffset, kOffset);
      r.Float(e, "normalOffsetZ", s.normalOffsetZ, -kOffset, kOffset);
      r.Float(e, "relaxOffsetZ", s.relaxOffsetZ, -kOffset, kOffset);
      r.Float(e, "storeOffsetX", s.storeOffsetX, -kOffset, kOffset);
      table.push_back(std::move(s));
      r.Pop();
    }
    r.Pop();
  }
  // Up to here no member has changed, so a bad asset leaves the camera as it was.
  if (r.failed()) return false;
  smooth = smoothIn;
  normalOffsetX = x;
  normalOffsetY = y;
  normalOffsetZ = z;
  speedDependMinZAddition = minZ;
  speedDependMaxZAddition = maxZ;
  menuAdditionaOffset = {menu[0], menu[1], menu[2]};
  storeAdditionaOffset = {store[0], store[1], store[2]};
  aspectRatiosSettings = std::move(table);
  return true;
}

void CameraController::Awake() {
  transformRef = transform();
  instance = this;
  // Comes before the position is set because it may replace normalOffsetX and normalOffsetZ.
  // OnMenuOpened in turn needs instance, assigned above.
  InitializeAspectRatioSettings();
  OnMenuOpened();
  Vector3 o = currentAdditionalOffset;
  // Placed directly in the menu framing, as for a ball at x = 0, so the first frames show no glide
  // from elsewhere.
  transformRef->SetPosition({normalOffsetX + o.x, normalOffsetY + o.y,
                             normalOffsetZ + speedDependMinZAddition + o.z});
}

void CameraController::Start() {
  isEnabled = true;
  destination = transformRef->position();
}

void CameraController::LateUpdate() {
  // A desktop window may change shape while the game runs: take the table's offsets for
  // the new shape.
  if (cameraRef && !aspectRatiosSettings.empty() && cameraRef->aspect() != appliedAspect_)
    InitializeAspectRatioSettings();
  if (!isEnabled || !target) return;
  float ballX = target->position().x;
  // Only the ball's x is followed; its height never moves the camera.
  destination = {ballX + normalOffsetX, normalOffsetY, normalOffsetZ};
  if (isGameMode) {
    // Full effect from 20 units per second: at 10, k is 0.5 and the wanted addition lies midway
    // between the two limits. Moving backwards counts as 0.
    float k = Mathf::Clamp01(PlayerController::Velocity().x / 20.0f);
    float wanted = speedDependMinZAddition + (speedDependMaxZAddition - speedDependMinZAddition) * k;
    // Closes a fifth of the gap each frame, so a gap of 1 becomes 0.8, then 0.64. This softens
    // sudden speed changes before the position smoothing below.
    speedEstrangeValue += (wanted - speedEstrangeValue) * 0.2f;
    destination.z = normalOffsetZ + speedEstrangeValue;
  } else {
    destination += currentAdditionalOffset;
  }
  Vector3 p = transformRef->position();
  // The clamp stops a long frame from overshooting: with smooth at 5, 0.02 s covers a tenth of the
  // way, and 0.25 s would give 1.25 but just reaches the destination.
  transformRef->SetPosition(p + (destination - p) * Mathf::Clamp01(smooth * Time::deltaTime()));
}

void CameraController::OnDestroy() {
  // A newer controller may have taken over instance already, and must keep it.
  if (instance == this) instance = nullptr;
}
