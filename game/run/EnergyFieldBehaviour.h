// EnergyFieldBehaviour: the energy-field item. The ball passing through it is launched
// (the ball's pick-up rule); the field stays and shows a flare when touched.
#pragma once

#include "engine/core/Component.h"

class EnergyFieldBehaviour : public engine::Component {
 public:
  /// The idle look of the field.
  engine::GameObject* normalParticleObject = nullptr;
  /// The flare shown when the ball touches the field.
  engine::GameObject* onBecameActiveParticle = nullptr;

  /// Shows the flare (the field itself stays).
  void OnPickedUp();
  /// A field taken from its pool starts without the flare.
  void OnEnable() override;
};
