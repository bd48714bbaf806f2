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

/// a - b wrapped into (-pi, pi].
inline float AngleDelta(float a, float b) {
  float d = std::remainder(a - b, 2.0f * Mathf::PI);
  return d;
}

}  // namespace engine
