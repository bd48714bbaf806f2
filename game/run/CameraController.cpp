// CameraController: follow, framings and the aspect-ratio table.
#include "game/run/CameraController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/run/PlayerController.h"

using namespace engine;

void CameraController::OnGameStarted() {
  if (!instance) return;
  instance->currentAdditionalOffset = {};
  instance->isGameMode = true;
}

void CameraController::OnMenuOpened() {
  if (!instance) return;
  instance->currentAdditionalOffset = instance->menuAdditionaOffset;
  instance->isGameMode = false;
}

void CameraController::OnStoreOpened() {
  if (!instance) return;
  instance->currentAdditionalOffset = instance->storeAdditionaOffset;
  instance->isGameMode = false;
}

CameraController::AspectRatioSettings CameraController::AspectRatioSettings::GetInterpolatedSettings(
    const AspectRatioSettings& smaller, const AspectRatioSettings& bigger, float k) {
  k = Mathf::Clamp01(k);
  auto lerp = [k](float a, float b) { return a + (b - a) * k; };
  AspectRatioSettings s;
  s.disablerOffsetX = lerp(smaller.disablerOffsetX, bigger.disablerOffsetX);
  s.normalOffsetX = lerp(smaller.normalOffsetX, bigger.normalOffsetX);
  s.normalOffsetZ = lerp(smaller.normalOffsetZ, bigger.normalOffsetZ);
  s.relaxOffsetZ = lerp(smaller.relaxOffsetZ, bigger.relaxOffsetZ);
  return s;
}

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
        out = entry;
      } else {
        const AspectRatioSettings& bigger = table[i - 1];
        float span = bigger.aspectRatio - entry.aspectRatio;
        // Equal ratios sort next to each other; a screen between them can't fall in a
        // zero-width gap, but guard the division anyway.
        out = AspectRatioSettings::GetInterpolatedSettings(
            entry, bigger, span > 0 ? (a - entry.aspectRatio) / span : 0.0f);
      }
      return true;
    }
    if (i + 1 == table.size()) {
      out = entry;
      return true;
    }
  }
  return false;
}

void CameraController::InitializeAspectRatioSettings() {
  std::stable_sort(aspectRatiosSettings.begin(), aspectRatiosSettings.end(),
                   [](const AspectRatioSettings& l, const AspectRatioSettings& r) {
                     return l.aspectRatio > r.aspectRatio;
                   });
  if (!cameraRef) return;
  float a = cameraRef->aspect();
  AspectRatioSettings s;
  if (!SettingsForAspect(a, s)) return;
  appliedAspect_ = a;
  ApplyAspectRatioSettings(s);
}

void CameraController::ApplyAspectRatioSettings(const AspectRatioSettings& settings) {
  if (disabler && setDisablerOffsetX) setDisablerOffsetX(disabler, settings.disablerOffsetX);
  normalOffsetX = settings.normalOffsetX;
  normalOffsetZ = settings.normalOffsetZ;
  relaxOfsetZ = settings.relaxOffsetZ;
  appliedAspectSettings = settings;
}

void CameraController::LoadSettings(const nlohmann::json& asset) {
  auto num = [&](const char* key, float& field) {
    if (asset.contains(key) && asset[key].is_number()) field = asset[key].get<float>();
  };
  auto vec = [&](const char* key, Vector3& field) {
    if (asset.contains(key) && asset[key].is_array() && asset[key].size() == 3)
      field = {asset[key][0].get<float>(), asset[key][1].get<float>(), asset[key][2].get<float>()};
  };
  num("smooth", smooth);
  num("normalOffsetX", normalOffsetX);
  num("normalOffsetY", normalOffsetY);
  num("normalOffsetZ", normalOffsetZ);
  num("speedDependMinZAddition", speedDependMinZAddition);
  num("speedDependMaxZAddition", speedDependMaxZAddition);
  vec("menuAdditionaOffset", menuAdditionaOffset);
  vec("storeAdditionaOffset", storeAdditionaOffset);
  if (!asset.contains("aspectRatiosSettings")) return;
  const nlohmann::json& list = asset["aspectRatiosSettings"];
  if (!list.is_array()) {
    Log::Warning("CameraController - aspectRatiosSettings is not a list; keeping the offsets");
    return;
  }
  aspectRatiosSettings.clear();
  for (const nlohmann::json& e : list) {
    if (!e.is_object() || !e.contains("aspectRatio") || !e["aspectRatio"].is_number()) {
      Log::Warning("CameraController - an aspect entry without a numeric aspectRatio was skipped");
      continue;
    }
    AspectRatioSettings s;
    s.ratio = e.value("ratio", s.ratio);
    s.aspectRatio = e["aspectRatio"].get<float>();
    s.disablerOffsetX = e.value("disablerOffsetX", 0.0f);
    s.normalOffsetX = e.value("normalOffsetX", 0.0f);
    s.normalOffsetZ = e.value("normalOffsetZ", 0.0f);
    s.relaxOffsetZ = e.value("relaxOffsetZ", 0.0f);
    aspectRatiosSettings.push_back(std::move(s));
  }
}

void CameraController::Awake() {
  transformRef = transform();
  instance = this;
  InitializeAspectRatioSettings();
  OnMenuOpened();
  Vector3 o = currentAdditionalOffset;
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
  destination = {ballX + normalOffsetX, normalOffsetY, normalOffsetZ};
  if (isGameMode) {
    float k = Mathf::Clamp01(PlayerController::Velocity().x / 20.0f);
    float wanted = speedDependMinZAddition + (speedDependMaxZAddition - speedDependMinZAddition) * k;
    speedEstrangeValue += (wanted - speedEstrangeValue) * 0.2f;
    destination.z = normalOffsetZ + speedEstrangeValue;
  } else {
    destination += currentAdditionalOffset;
  }
  Vector3 p = transformRef->position();
  transformRef->SetPosition(p + (destination - p) * Mathf::Clamp01(smooth * Time::deltaTime()));
}

void CameraController::OnDestroy() {
  if (instance == this) instance = nullptr;
}
