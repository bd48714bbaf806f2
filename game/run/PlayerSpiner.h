// PlayerSpiner: a trigger in the level that spins the passing ball, alternately one way
// and the other.
#pragma once

#include "engine/core/Component.h"

class PlayerSpiner : public engine::Component {
 public:
  float sign = 1;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};
