// ComboVisualizer: tier glow, spark ring and tier-change burst around the ball.
#include "game/run/ComboVisualizer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/ParticleSetuper.h"
#include "game/run/PlayerController.h"

using namespace engine;

namespace {
// Glow emission and spark-ring radius per tier (None, Basic, Middle, Ultra).
constexpr float kGlowEmission[] = {0, 30, 80, 120};
// Both tables are indexed by the integer value of ComboState, so their order must follow the
// enumerators; the None entries aren't read, as OnNewState returns before the lookup.
constexpr float kSparksRadius[] = {0, 0.1f, 0.16f, 0.25f};
}  // namespace

void ComboVisualizer::Awake() {
  instance = this;
  transformRef = transform();
}

void ComboVisualizer::Start() {
  if (!playerTransform) playerTransform = PlayerController::Transform();
}

void ComboVisualizer::OnDestroy() {
  // A newer object may already have registered itself in Awake; its pointer must survive the end
  // of this one.
  if (instance == this) instance = nullptr;
}

void ComboVisualizer::OnNewState(ComboState state) {
  if (state == ComboState::None) {
    if (particleObj) particleObj->SetActive(false);
    isActive = false;
    return;
  }
  if (particleObj) particleObj->SetActive(true);
  if (comboChangeParticleObj) {
    comboChangeParticleObj->SetActive(true);
    // An active burst object plays again from the start.
    if (auto* burst = comboChangeParticleObj->GetComponent<ParticleSystem>()) burst->Play();
  }
  isActive = true;
  const int tier = static_cast<int>(state);
  // Only Basic and Middle are tested; whatever else gets past the None check takes the ultra
  // colour.
  const Color color = state == ComboState::Basic    ? basicStateColor
                      : state == ComboState::Middle ? middleStateColor
                                                    : ultraStateColor;
  if (particleSetuper) {
    particleSetuper->SetEmissionRate(kGlowEmission[tier]);
    particleSetuper->SetColor(color);
  }
  if (sparksParticle) sparksParticle->shape.radius = kSparksRadius[tier];
  // The transform stood still while inactive, so it is moved here at once instead of waiting for
  // LateUpdate.
  if (isActive && playerTransform) transformRef->SetPosition(playerTransform->position());
}

void ComboVisualizer::HideGraphics() {
  // Cleared together with the move: with the flag still set, LateUpdate would put the transform
  // back on the ball.
  isActive = false;
  transformRef->SetPosition({-20, 0, 0});
}

// Only the flag changes; the transform leaves its parking place at the next LateUpdate.
void ComboVisualizer::ShowGraphics() { isActive = true; }

Color ComboVisualizer::GetStateColor(ComboState playerComboState) {
  if (!instance) return Color::white();  // no scene glow object: plain white text
  switch (playerComboState) {
    case ComboState::None: return instance->normalStateTextColor;
    case ComboState::Basic: return instance->basicStateTextColor;
    case ComboState::Middle: return instance->middleStateTextColor;
    case ComboState::Ultra: return instance->ultraStateTextColor;
  }
  return instance->breakStateTextColor;
}

void ComboVisualizer::LateUpdate() {
  if (isActive && playerTransform) transformRef->SetPosition(playerTransform->position());
}
