// ParticleSetuper: colour and emission of an effect's particle systems.
#include "game/level/ParticleSetuper.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/ColorsController.h"
#include "game/run/ComboVisualizer.h"
#include "game/run/GameController.h"
#include "game/run/PlayerController.h"
#include "game/run/SkinBehaviour.h"

using namespace engine;

void ParticleSetuper::Awake() {
  // The search runs only when both lists are empty: filling just one beforehand leaves the other
  // empty.
  if (particlesWithChangableColor.empty() && particlesWithChangableEmission.empty()) {
    gameObject()->GetComponentsInChildren<ParticleSystem>(particlesWithChangableColor, true);
    particlesWithChangableEmission = particlesWithChangableColor;
  }
}

// The first activation is the pool making its copy: nothing to colour yet.
void ParticleSetuper::OnEnable() {
  if (isFirstEnable) {
    isFirstEnable = false;
    return;
  }
  // Chosen anew on each later activation, so a reused copy follows the preset and combo tier of
  // that moment.
  if (autoColorSetup && !particlesWithChangableColor.empty()) SetColor(GetColorByType());
}

Color ParticleSetuper::GetColorByType() const {
  const ColorsPreset* preset = ColorsController::CurrentPreset();
  switch (type) {
    case ObjectType::Portal:
      return preset ? preset->portalColor : Color::white();
    case ObjectType::PowerUp: {
      // The combo colour needs the option on, a running combo and a visualizer; failing any of
      // these, the preset's colour is used, or white without a preset.
      ComboState state = PlayerController::GetComboState();
      if (autoComboColorSetup && state != ComboState::None && ComboVisualizer::instance)
        return ComboVisualizer::instance->GetStateColor(state);
      return preset ? preset->powerUpsMainColor : Color::white();
    }
    // These kinds leave the switch for the character's hit colour below, which is white while
    // there is no controller or character.
    case ObjectType::RelaxZonePortal:
    case ObjectType::PlayerTrail:
      break;
  }
  const GameController* gc = GameController::instance;
  return gc && gc->CurentCharacter() ? gc->CurentCharacter()->HitEffectColor() : Color::white();
}

void ParticleSetuper::SetColor(Color c) {
  color = c;
  for (ParticleSystem* ps : particlesWithChangableColor) {
    if (!ps) continue;
    ps->main.startColor = c;
    if (!ps->colorOverLifetime.enabled) continue;
    Gradient& g = ps->colorOverLifetime.color;
    // The keys are rebuilt in local arrays and set together. A gradient with colour keys at 0 and
    // 1 and alpha going from 1 to 0 gets c on both colour keys and still fades out.
    std::array<GradientColorKey, Gradient::kMaxKeys> colorKeys;
    std::array<GradientAlphaKey, Gradient::kMaxKeys> alphaKeys;
    for (int i = 0; i < g.colorKeyCount(); ++i) colorKeys[size_t(i)] = {c, g.colorKey(i).time};
    for (int i = 0; i < g.alphaKeyCount(); ++i) alphaKeys[size_t(i)] = g.alphaKey(i);
    g.SetKeys(colorKeys.data(), g.colorKeyCount(), alphaKeys.data(), g.alphaKeyCount());
  }
}

void ParticleSetuper::SetEmissionRate(float rate) {
  emissionRate = rate;
  for (ParticleSystem* ps : particlesWithChangableEmission)
    if (ps) ps->emission.rateOverTime = rate;
}
