// PoseMath: conversions between a Transform's 3D rotation and a 2D body angle (about z).
// Internal to engine/physics.
#pragma once

#include <cmath>

#include "engine/core/Math.h"

namespace engine {

/// Angle in radians (-pi..pi] of the rotation about z: where the rotated x axis points.
inline float AngleZ(const Quaternion& q) {
  Vector3 r = q * Vector3::right();
  return std::atan2(r.y, r.x);
}

/// The rotation q turned about world z so that its angle about z becomes `radians`; the
/// tilt about the other axes is kept.
inline Quaternion WithAngleZ(const Quaternion& q, float radians) {
  float delta = radians - AngleZ(q);
  return (Quaternion::AngleAxis(delta * Mathf::Rad2Deg, Vector3::forward()) * q).normalized();
}

/// The turn by `radians` about z.
inline Quaternion TurnZ(float radians) {
  return Quaternion(0.0f, 0.0f, std::sin(0.5f * radians), std::cos(0.5f * radians));
}

/// Normalised linear blend of two turns (close to slerp for the small turns of one step).
inline Quaternion BlendTurns(const Quaternion& a, Quaternion b, float t) {
  if (Quaternion::Dot(a, b) < 0) b = Quaternion(-b.x, -b.y, -b.z, -b.w);
  Quaternion q(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t);
  return q.normalized();
}

/// a - b wrapped into (-pi, pi].
inline float AngleDelta(float a, float b) {
  float d = std::remainder(a - b, 2.0f * Mathf::PI);
  return d;
}

}  // namespace engine
