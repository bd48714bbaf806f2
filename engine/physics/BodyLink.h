// BodyLink: what the physics world keeps per Box2D body: the body, the Transform it
// follows, who owns it and the pose last exchanged with that Transform.
#pragma once

#include "engine/core/Math.h"

class b2Body;

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

struct BodyLink {
  b2Body* body = nullptr;
  Transform* transform = nullptr;
  /// Owner: a Rigidbody2D, or a collider with no body of its own (a static body).
  Rigidbody2D* rigidbody = nullptr;
  Collider2D* collider = nullptr;
  /// Slots in the world's lists of bodies in the simulation (0 for a static collider,
  /// which is in no list) and of moving bodies; -1 when not in the simulation.
  int activeSlot = -1;
  int movingSlot = -1;
  /// Pose (radians) last exchanged with the Transform, and the one of the step before
  /// (interpolation). The Transform's own scale the fixtures were built with.
  float x = 0, y = 0, angle = 0;
  float prevX = 0, prevY = 0, prevAngle = 0;
  /// The two angles as turns about z, kept so that writing them needs no trigonometry.
  Quaternion turn, prevTurn;
  Vector3 scale{1, 1, 1};
  /// The Transform currently shows an interpolated pose, not the body's.
  bool showsInterpolated = false;
  /// A static collider's Transform changed and waits for the next step.
  bool queued = false;
};

}  // namespace engine
