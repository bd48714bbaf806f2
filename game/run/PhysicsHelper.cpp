/*
 * Function-local statics put off each name lookup until the first call, then reuse its result.
 */
#include "game/run/PhysicsHelper.h"

#include "engine/physics/Layers.h"

int PhysicsHelper::LayerDefault() {
  static const int layer = engine::LayerMask::NameToLayer("Default");
  return layer;
}

int PhysicsHelper::LayerPlayer() {
  static const int layer = engine::LayerMask::NameToLayer("Player");
  return layer;
}
