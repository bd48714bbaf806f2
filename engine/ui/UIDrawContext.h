// UIDrawContext: what a graphic needs to submit its quads: the world matrix of its
// rectangle, the alpha of its canvas groups and the canvas scale, with helpers that turn
// local rectangles (canvas units, y up) into Batch2D's screen pixels (y down).
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Batch2D.h"

namespace engine {

class Texture;

struct UIDrawContext {
  Batch2D* batch = nullptr;
  /// Local (rectangle) space to world space (screen pixels, y up).
  Matrix4x4 world;
  /// Product of the canvas groups' alpha above the graphic.
  float alpha = 1;
  /// Screen pixels per canvas unit of the root canvas.
  float scaleFactor = 1;
  float screenHeight = 0;
  std::vector<Vertex2D>* scratch = nullptr;

  /// World point (y up) of a local point.
  Vector2 ToWorld(Vector2 local) const {
    return {world.m[0] * local.x + world.m[4] * local.y + world.m[12],
            world.m[1] * local.x + world.m[5] * local.y + world.m[13]};
  }
  /// Batch2D point (y down) of a local point.
  Vector2 ToScreen(Vector2 local) const {
    const Vector2 w = ToWorld(local);
    return {w.x, screenHeight - w.y};
  }
  /// Screen pixels per local unit along x (ignores skew).
  float pixelScale() const { return std::sqrt(world.m[0] * world.m[0] + world.m[1] * world.m[1]); }
  /// True when local axes map to screen axes without rotation.
  bool axisAligned() const { return world.m[1] == 0 && world.m[4] == 0; }

  /// A textured quad over a local rectangle; uv in texture space (top-left origin).
  void Quad(const Texture* texture, const Rect& local, const Rect& uv, Color color) const {
    const Vector2 c[4] = {ToScreen({local.xMin(), local.yMax()}), ToScreen({local.xMax(), local.yMax()}),
                          ToScreen({local.xMax(), local.yMin()}), ToScreen({local.xMin(), local.yMin()})};
    batch->DrawQuad(texture, c, uv, color);
  }
  /// Triangles whose positions are local; converted in place in the scratch buffer.
  void Triangles(const Texture* texture, const Vertex2D* local, int count) const {
    scratch->resize(size_t(count));
    for (int i = 0; i < count; ++i) {
      (*scratch)[size_t(i)] = local[i];
      (*scratch)[size_t(i)].position = ToScreen(local[i].position);
    }
    batch->DrawTriangles(texture, scratch->data(), count);
  }
};

}  // namespace engine
