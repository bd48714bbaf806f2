// Looper: a trigger zone that follows the camera and moves every object entering it 50
// units further along x (scenery that wraps around instead of being respawned).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Rigidbody2D;
class Transform;
}  // namespace engine

class Looper : public engine::Component {
 public:
  static constexpr float loopDistance = 50.0f;

  engine::Rigidbody2D* rigidbodyRef = nullptr;
  engine::Transform* cameraTransform = nullptr;
  engine::Vector3 cameraOffset{};

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};
