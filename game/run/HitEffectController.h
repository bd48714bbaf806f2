// HitEffectController: plays the landing effect of the current skin where the ball lands.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine { class ParticleSystem; }

class HitEffectController : public engine::Component {
 public:
  /// Uses this particle system (the skin's own or the default one) as the landing effect.
  void Init(engine::ParticleSystem* effect);
  /// Plays the effect at a world position.
  void Play(engine::Vector3 position);
  engine::ParticleSystem* effect() const { return effect_; }
  int playedCount = 0;

 private:
  engine::ParticleSystem* effect_ = nullptr;
};
