// CircleCollider2D: a circle of `radius` centred on `offset`; the radius scales with the
// larger of the object's x and y scale.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  const b2Shape* BuildShape(ShapeBuffer& buf, const ShapeFrame& frame) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
