// Platform: recycling, run parts, combo marks and the dip wave.
#include "game/level/Platform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolManager.h"
#include "game/framework/TweenCase.h"
#include "game/framework/TweenExtensions.h"
#include "game/level/ComboTrigger.h"
#include "game/level/SpawnController.h"
#include "game/level/SpawnSettingsHandler.h"
#include "game/run/MobBehaviour.h"
#include "game/run/PlayerController.h"
#include "game/run/ReferenceController.h"

using namespace engine;

void Platform::Awake() {
  // Platforms with "Back" in their name skip the rising animation; the check is made once here, so
  // renaming a copy later changes nothing.
  supportsApperaingZoneAnimation = gameObject()->name.find("Back") == std::string::npos;
  boxCollider = GetComponent<BoxCollider2D>();
  appearingEasingFunction = Ease::Type::CubicIn;
  propertyBlock.Clear();
  // Room for a long flat run's columns, and for a combo trigger or item attached while
  // in use, made while the pool is filled rather than mid-run.
  platformParts.reserve(kPartsReserve);
  transform()->ReserveChildren(transform()->childCount() + 2);
}

void Platform::Start() {
  // Worked out once so that UpdateAppearing can turn a distance into 0 to 1 by multiplying, with 0
  // at the finish difference and 1 at the start difference.
  appearingZoneAnimOneDivByDifferenceDelta =
      1.0f / (appearingZoneAnimStartDifference - appearingZoneAnimFinishDifference);
  if (SpawnController::instance) disablerTransform = SpawnController::instance->disablerTransform;
}

void Platform::OnEnable() {
  // The first activation is the pool making the copy from its active template.
  if (skipFirstOnEnable) {
    skipFirstOnEnable = false;
    return;
  }
  if (supportsApperaingZoneAnimation && SpawnSettingsHandler::CurrentZone() == Zone::Appearing) {
    Vector3 p = transform()->position();
    // The height at activation is taken as the resting height, so the platform must be in position
    // before it is activated.
    appearingZoneNormalHeight = p.y;
    transform()->SetPosition({p.x, appearingZoneStartHeight, p.z});
    appearingZoneAnimationActive = true;
  }
  isComboAnimationAvailable = true;
  static const std::string comboTriggerName = "ComboTrigger", spikesBreakName = "SpikesBreakParticle";
  // Looked up on the first real activation and again on later ones only while the pointer is still
  // null.
  if (!comboTriggerPool) comboTriggerPool = PoolManager::GetPoolByName(comboTriggerName);
  if (!spikesBreakPool) spikesBreakPool = PoolManager::GetPoolByName(spikesBreakName);
}

void Platform::Update() {
  // Every platform in the level runs this each frame; most only compare their x.
  if (disablerTransform && transform()->position().x < disablerTransform->position().x) {
    DisablePlatform();
    return;
  }
  if (appearingZoneAnimationActive) UpdateAppearing();
}

// Raises the platform as the player nears it, by distance rather than time, so the height stands
// still whenever the player does.
void Platform::UpdateAppearing() {
  Vector3 p = transform()->position();
  // Clamping returns the limit itself when out of range, which is why the exact comparisons with d
  // below work. Halfway between the limits t is 0.5, and the cubic ease makes e 0.125: the
  // platform is then an eighth of the way from its resting height to its start height.
  float d = std::clamp(p.x - PlayerController::Position().x, appearingZoneAnimFinishDifference,
                       appearingZoneAnimStartDifference);
  if (d == appearingZoneAnimStartDifference) return;
  float t = (d - appearingZoneAnimFinishDifference) * appearingZoneAnimOneDivByDifferenceDelta;
  float e = std::clamp(Ease::Interpolate(t, appearingEasingFunction), 0.0f, 1.0f);
  transform()->SetPosition(
      {p.x, appearingZoneNormalHeight + (appearingZoneStartHeight - appearingZoneNormalHeight) * e, p.z});
  // This comes after the move, so the last step puts the platform exactly at its resting height
  // before the animation stops.
  if (d == appearingZoneAnimFinishDifference) appearingZoneAnimationActive = false;
}

// Clears everything tied to this use before the object is deactivated. The combo trigger is
// released while its pointer is still held, and emptying platformParts leaves a wave still running
// with no columns to touch.
void Platform::DisablePlatform() {
  if (type != PlatformType::Shield && type != PlatformType::Background) {
    if (boxCollider) boxCollider->SetEnabled(false);
    // Spikes broken during play are back for the next use.
    if (type == PlatformType::Spiked && spikesObject) spikesObject->SetActive(true);
  }
  if (isComboPlatform) {
    isComboPlatform = false;
    ShowComboLook(false);
    if (comboTrigger) comboTrigger->FastDisable();
  }
  comboTrigger = nullptr;
  startColumnRef = nullptr;
  mobRef = nullptr;
  platformParts.clear();
  gameObject()->SetActive(false);
}

// The run's opener holds the list of columns; with the flag set, the column also gets a link back,
// which RunComboAnimation follows to reach the opener.
void Platform::AddPlatformPart(GameObject* platform, bool isItSpawnPlatformPart) {
  if (!platform) return;
  platformParts.push_back(platform);
  if (isItSpawnPlatformPart)
    if (auto* part = platform->GetComponent<Platform>()) part->startColumnRef = this;
}

void Platform::InitializeCombo() {
  isComboPlatform = true;
  ShowComboLook(true);
  if (!comboTriggerPool) return;
  GameObject* marker = comboTriggerPool->GetPooledObject(transform()->position(), true);
  comboTrigger = marker ? marker->GetComponent<ComboTrigger>() : nullptr;
  if (comboTrigger) comboTrigger->Initialize(this);
}

// Does nothing on a second call, since the first clears isComboPlatform. With manualDisable false
// the trigger is only let go of, not told to disable.
void Platform::DisableComboLook(bool manualDisable) {
  if (!isComboPlatform) return;
  isComboPlatform = false;
  ShowComboLook(false);
  if (manualDisable && comboTrigger) comboTrigger->Disable();
  comboTrigger = nullptr;  // it makes its own way back to the pool now
}

void Platform::ShowComboLook(bool show) {
  // Kinds with a look of their own (jump pads, see-through runs, spikes) keep it; the
  // combo trigger's highlight marks them.
  if (!meshRenderer || (type != PlatformType::Normal && type != PlatformType::Moving &&
                        type != PlatformType::Mob))
    return;
  ReferenceController* refs = ReferenceController::instance;
  if (show) {
    // A stored material means the combo look is already on; storing again would save the combo
    // material as the one to restore.
    if (!refs || !refs->comboPlatformMaterial || lookBeforeCombo_) return;
    lookBeforeCombo_ = meshRenderer->sharedMaterial;
    meshRenderer->sharedMaterial = refs->comboPlatformMaterial;
  } else if (lookBeforeCombo_) {
    meshRenderer->sharedMaterial = std::move(lookBeforeCombo_);
    lookBeforeCombo_.reset();
  }
}

// May be called on any column of a run: the wave starts on the first platform along the links that
// has parts. The hop limit ends the search even if the links formed a ring.
void Platform::RunComboAnimation(ComboState comboState) {
  Platform* p = this;
  // Follow the links to the run's opener; a short chain always ends there.
  for (int hops = 0; p && hops < 64; ++hops) {
    if (!p->platformParts.empty()) {
      p->StartComboAnimation(comboState);
      return;
    }
    p = p->startColumnRef;
  }
}

void Platform::StartComboAnimation(ComboState comboState) {
  if (!isComboAnimationAvailable || platformParts.empty()) return;
  float left = boxCollider ? boxCollider->bounds().min.x : transform()->position().x - 0.5f;
  // Columns count as one unit wide, so the distance from the run's left edge, cut to a whole
  // number, is the index of the column under the player: left edge 10 and player at 12.7 give 2.
  // Values outside the run are clamped in ComboAnimationController.
  int start = int(PlayerController::Position().x - left);
  if (gameObject()->activeInHierarchy())
    StartRoutine(ComboAnimationController(start, comboState == ComboState::Ultra));
  // One wave per activation: OnEnable makes it available again when the platform is next taken
  // into use.
  isComboAnimationAvailable = false;
}

// Dips the starting column, then its neighbours outward on both sides, one pair per comboWaveStep.
// With 5 columns and start 1 the order is 1, then 0 and 2, then 3, then 4. The list must not be
// empty at the start, or the clamp has no valid range; StartComboAnimation checks this.
Routine Platform::ComboAnimationController(int animationStartIndex, bool isUltra) {
  int count = int(platformParts.size());
  int i = std::clamp(animationStartIndex, 0, count - 1);
  PlatformComboAnimation(platformParts[size_t(i)]->transform(), isUltra);
  for (int k = 1; i - k >= 0 || i + k < count; ++k) {
    co_await WaitForSeconds(comboWaveStep);
    count = int(platformParts.size());  // a recycled run has no parts left
    if (i - k >= 0 && i - k < count) PlatformComboAnimation(platformParts[size_t(i - k)]->transform(), isUltra);
    if (i + k < count) PlatformComboAnimation(platformParts[size_t(i + k)]->transform(), isUltra);
  }
}

// Runs on the opener for each column in turn, so type and mobRef here are the opener's, while
// spikes belong to the column itself.
void Platform::PlatformComboAnimation(Transform* column, bool isUltra) {
  float y = column->position().y;
  float depth = isUltra ? comboDipUltra : comboDipNormal;
  // The starting height is captured by value, so the second move returns the column to where it
  // was when the dip began.
  DOMoveY(column, y - depth, 0.1f)->OnComplete([column, y] { DOMoveY(column, y, 0.1f); });
  if (!isUltra) return;
  GameObject* go = column->gameObject();
  if (go->name.find("Spiked") != std::string::npos) {
    if (auto* p = go->GetComponent<Platform>()) p->DestroySpikes();
  } else if (type == PlatformType::Mob) {
    // The mob breaks only when the wave reaches the column under it: with the mob at x = 20.5, the
    // column at 20 breaks it and the one at 22 doesn't. Clearing mobRef afterwards keeps later
    // columns from breaking it again.
    if (mobRef && mobRef->gameObject()->activeInHierarchy() &&
        std::fabs(mobRef->transform()->position().x - column->position().x) <= 0.7f) {
      mobRef->gameObject()->SetActive(false);
      if (spikesBreakPool) spikesBreakPool->GetPooledObject(column->position());
      mobRef = nullptr;
    }
  }
}

// Hides the spikes and shows the break effect in their place; DisablePlatform turns them on again
// for the next use.
void Platform::DestroySpikes() {
  if (type != PlatformType::Spiked) return;
  if (spikesObject) spikesObject->SetActive(false);
  if (spikesBreakPool) spikesBreakPool->GetPooledObject(transform()->position());
}

void Platform::SetMobReference(MobBehaviour* mob) {
  if (type == PlatformType::Mob) mobRef = mob;
}

void Platform::SetEmissionPropertyValue(float emission, MeshRenderer* renderer) {
  if (!renderer) return;
  // The renderer's own block is read first and written back with one value changed, so its other
  // properties are kept.
  renderer->GetPropertyBlock(propertyBlock);
  propertyBlock.SetFloat("_EmissiveStrengh", emission);
  renderer->SetPropertyBlock(propertyBlock);
}
