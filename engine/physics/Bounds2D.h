// Bounds2D: an axis-aligned rectangle in world space, as a collider reports its extent.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Bounds2D {
  Vector2 min;
  Vector2 max;

  Vector2 center() const { return (min + max) * 0.5f; }
  Vector2 size() const { return max - min; }
  Vector2 extents() const { return (max - min) * 0.5f; }
  /// Whether the point lies inside or on the edge.
  bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  /// Whether the two rectangles overlap (touching edges count).
  bool Intersects(const Bounds2D& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
};

}  // namespace engine
