// CircleCollider2D: a circle shape from radius, offset and the object's scale.
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/ShapeBuffer.h"

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

const b2Shape* CircleCollider2D::BuildShape(ShapeBuffer& buf, const ShapeFrame& f) const {
  // Signs are dropped for the radius: scale (2, -3) and radius 0.5 give 1.5. The offset keeps
  // them, so a mirrored object mirrors its circle's centre.
  float scale = std::max(std::fabs(f.scale.x), std::fabs(f.scale.y));
  b2Vec2 off(offset().x * f.scale.x, offset().y * f.scale.y);
  buf.circle.m_p = b2Vec2(f.position.x, f.position.y) + b2Mul(b2Rot(f.angle), off);
  // A zero radius or scale still yields a circle of half b2_linearSlop.
  buf.circle.m_radius = std::max(std::fabs(radius_) * scale, 0.5f * b2_linearSlop);
  return &buf.circle;
}

}  // namespace engine
