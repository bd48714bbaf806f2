// PhysicsMaterial2D: surface values of a 2D collider. Two touching colliders combine
// their friction as the square root of the product and their bounciness as the larger one.
#pragma once

namespace engine {

struct PhysicsMaterial2D {
  /// Coulomb friction coefficient, usually 0..1.
  float friction = 0.4f;
  /// Restitution: 0 keeps nothing of the approach speed, 1 bounces back at full speed.
  float bounciness = 0.0f;
};

}  // namespace engine
