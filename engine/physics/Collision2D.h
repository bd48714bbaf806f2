// Collision2D: what a component learns about a touch in OnCollisionEnter2D, Stay2D and
// Exit2D. Everything is told from the receiver's side: `collider` is the other object's
// collider, `otherCollider` the receiver's own.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

/// One point of a touch.
struct ContactPoint2D {
  /// World position of the point.
  Vector2 point;
  /// Unit normal pointing from the other collider toward the receiver's collider.
  Vector2 normal;
  /// Distance between the surfaces at this point; negative while they overlap.
  float separation = 0;
};

struct Collision2D {
  /// The other collider, its body (null when it has none), object and transform.
  Collider2D* collider = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  /// The receiver's own collider and its body (null when it has none).
  Collider2D* otherCollider = nullptr;
  Rigidbody2D* otherRigidbody = nullptr;
  /// Velocity of the receiver's body relative to the other's (linear, at the centres).
  /// On enter it is the velocity just before the touch was resolved (the impact), on
  /// stay and exit the current one.
  Vector2 relativeVelocity;
  /// Touch points (at most 2 for boxes and circles). On exit these are the last points
  /// the touch had.
  int contactCount = 0;
  ContactPoint2D contacts[2];

  /// The i-th point; a zero point when i is out of range.
  ContactPoint2D GetContact(int i) const {
    return i >= 0 && i < contactCount ? contacts[i] : ContactPoint2D{};
  }
  /// Normal of the first point (zero when there is none).
  Vector2 normal() const { return contactCount > 0 ? contacts[0].normal : Vector2{}; }
};

}  // namespace engine
