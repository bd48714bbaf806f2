// Disabler: a trigger zone that follows the camera, behind the view, and sends back to
// their pools the objects it passes over (platforms through their own recycling). Either
// axis can be frozen at the value it had when the freeze was set.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Rigidbody2D;
class Transform;
}  // namespace engine

class Disabler : public engine::Component {
 public:
  engine::Rigidbody2D* rigidbodyRef = nullptr;
  engine::Transform* cameraTransform = nullptr;
  engine::Vector3 cameraOffset{};
  bool freezeX = false, freezeY = false;
  float freezeValueX = 0, freezeValueY = 0;

  bool FreezeX() const { return freezeX; }
  bool FreezeY() const { return freezeY; }
  /// Setting a freeze captures the current value of that axis.
  void SetFreezeX(bool value);
  void SetFreezeY(bool value);

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  /// Where the zone goes this step.
  engine::Vector2 TargetPosition() const;
};
