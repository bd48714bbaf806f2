// BoxCollider2D: a rectangle of `size` centred on `offset`, turned with its object.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  /// Width and height in the object's local units (scaled with the object).
  Vector2 size() const { return size_; }
  void SetSize(Vector2 size);

 protected:
  const b2Shape* BuildShape(ShapeBuffer& buf, const ShapeFrame& frame) const override;

 private:
  Vector2 size_{1, 1};
};

}  // namespace engine
