// BoxCollider2D: a box shape from size, offset and the object's scale.
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/physics/ShapeBuffer.h"

namespace engine {

void BoxCollider2D::SetSize(Vector2 size) {
  if (size == size_) return;
  size_ = size;
  ShapeChanged();
}

const b2Shape* BoxCollider2D::BuildShape(ShapeBuffer& buf, const ShapeFrame& f) const {
  // Box2D needs a real area; smaller boxes become the smallest it handles well.
  const float minHalf = 0.5f * b2_linearSlop;
  float hx = std::max(std::fabs(size_.x * f.scale.x) * 0.5f, minHalf);
  float hy = std::max(std::fabs(size_.y * f.scale.y) * 0.5f, minHalf);
  b2Vec2 off(offset().x * f.scale.x, offset().y * f.scale.y);
  b2Vec2 center = b2Vec2(f.position.x, f.position.y) + b2Mul(b2Rot(f.angle), off);
  buf.polygon.SetAsBox(hx, hy, center, f.angle);
  return &buf.polygon;
}

}  // namespace engine
