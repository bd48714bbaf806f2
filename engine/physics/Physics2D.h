// Physics2D: settings of the 2D physics world of the current runtime: gravity, the layer
// collision matrix and the solver iterations. The world itself is PhysicsWorld.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Physics2D {
 public:
  /// World gravity in units per second squared; (0, -9.81) unless changed.
  static Vector2 gravity();
  static void SetGravity(Vector2 g);

  /// Stops (ignore = true) or restores contacts and trigger calls between two layers.
  /// Touches already in progress between them end in the next step.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  /// Mask of the layers that objects on `layer` touch.
  static uint32_t GetLayerCollisionMask(int layer);

  /// Solver iterations per step (8 velocity, 3 position by default).
  static int velocityIterations();
  static int positionIterations();
  static void SetIterations(int velocity, int position);
};

}  // namespace engine
