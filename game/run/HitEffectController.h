// HitEffectController: plays the landing effect of the current skin where the ball lands.
// The effect's particle system is held as a child, so moving the controller moves the
// emitter.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine { class ParticleSystem; }

class HitEffectController : public engine::Component {
 public:
  /// The particle system in use.
  engine::ParticleSystem* particle = nullptr;

  /// Uses this particle system (the skin's own or the default one) as the landing effect:
  /// the one held before is detached and deactivated, the new one becomes a child at the
  /// controller's origin and is activated.
  void Init(engine::ParticleSystem* particleRef);
  /// Moves the controller to a world position and plays the effect there.
  void Play(engine::Vector3 position);
  engine::ParticleSystem* effect() const { return particle; }
};
