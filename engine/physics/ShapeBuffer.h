// ShapeBuffer: storage for the Box2D shape a collider builds before it becomes a fixture
// (Box2D copies it), and world-space bounds of such a shape. Internal to engine/physics.
#pragma once

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/physics/Bounds2D.h"

namespace engine {

struct ShapeBuffer {
  b2PolygonShape polygon;
  b2CircleShape circle;
};

/// Tight world bounds of a box or circle shape placed by xf (the polygon skin excluded).
Bounds2D ShapeBounds(const b2Shape& shape, const b2Transform& xf);

}  // namespace engine
