#include "game/level/ParticleSetuper.h"

#include "engine/render/ParticleSystem.h"

void ParticleSetuper::Awake() {
  if (systems.empty()) gameObject()->GetComponentsInChildren<engine::ParticleSystem>(systems, true);
}

void ParticleSetuper::SetEmissionRate(float rate) {
  emissionRate = rate;
  for (auto* ps : systems)
    if (ps) ps->emission.rateOverTime = rate;
}

void ParticleSetuper::SetColor(engine::Color c) {
  color = c;
  for (auto* ps : systems)
    if (ps) ps->main.startColor = c;
}
