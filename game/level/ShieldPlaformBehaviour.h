// ShieldPlaformBehaviour: a gap-filling platform that only a shielded (or ultra) ball
// bounces on. OnHit reacts to the bounce; its fade comes with the level.
#pragma once

#include "engine/core/Component.h"

class ShieldPlaformBehaviour : public engine::Component {
 public:
  void OnHit() { ++hits; }
  int hits = 0;
};
