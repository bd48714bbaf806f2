// Batch2D: screen-space drawing of textured, coloured quads and triangles, for the UI.
//
// Usage, once per frame (the list is emptied at the end of every frame):
//   Batch2D& b = Batch2D::Get();
//   b.PushClipRect({x, y, w, h});                      // optional scissor, intersected
//   b.DrawQuad(texture.get(), {10, 10, 200, 40}, Batch2D::kFullUV, Color::white());
//   b.DrawQuad(nullptr, {10, 60, 200, 4}, Batch2D::kFullUV, {1, 0, 0, 0.5f});  // solid
//   b.PopClipRect();
//
// * Coordinates are drawable pixels (Screen::width() x Screen::height()) with the origin
//   at the top-left corner and y down, the same space as Input's pointer positions.
// * Everything is drawn after the 3D scene, over it, in submission order, with ordinary
//   (non-premultiplied) alpha blending and no depth test. Colours multiply the texture.
// * A null texture draws solid colour (Texture::White()). UVs follow Texture.h:
//   (0, 0) is the top-left of the image.
// * One draw call is made per run of commands that share a texture and a clip rectangle,
//   so group quads by texture (a font atlas, a sprite sheet) where order allows.
// * Submit during the frame before the renderer draws: from Update/LateUpdate, or from a
//   FramePhase::Render hook with an order below kFlushOrder.
// * Textures are referenced, not owned: keep them alive until the end of the frame.
// * Allocation-free in steady state: storage grows to the largest frame seen and is reused.
// * Works headless: commands are recorded and dropped at the end of the frame, with no GL
//   call, so UI code needs no headless special case.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace engine {

class Texture;

/// One vertex for DrawTriangles: pixel position, texture coordinate and colour.
struct Vertex2D {
  Vector2 position;
  Vector2 uv;
  Color color = Color::white();
};

class Batch2D : public RuntimeService {
 public:
  /// Hook order (FramePhase::Render) at which the renderer draws the batch.
  static constexpr int kFlushOrder = 1000;
  /// The whole texture.
  static constexpr Rect kFullUV{0, 0, 1, 1};

  /// The batch of the live runtime (created on first use).
  static Batch2D& Get();

  Batch2D();
  ~Batch2D() override;

  /// An axis-aligned quad: `rect` in pixels, `uv` the source rectangle in texture
  /// coordinates (x, y = top-left corner, width, height).
  void DrawQuad(const Texture* texture, const Rect& rect, const Rect& uv, Color color);
  /// A quad with free corners, for rotated or skewed images: top-left, top-right,
  /// bottom-right, bottom-left; `uv` maps onto them in that order.
  void DrawQuad(const Texture* texture, const Vector2 corners[4], const Rect& uv, Color color);
  /// A triangle list (count a multiple of 3; the remainder is ignored), for filled and
  /// sliced images and other shapes.
  void DrawTriangles(const Texture* texture, const Vertex2D* vertices, int count);

  /// Clips what follows to `rect` intersected with the current clip rectangle.
  void PushClipRect(const Rect& rect);
  /// The overlap of two clip rectangles; zero-sized where they don't meet.
  static Rect IntersectClip(const Rect& a, const Rect& b);
  /// Restores the clip rectangle before the matching PushClipRect.
  void PopClipRect();
  /// The current clip rectangle; the whole screen when none is pushed.
  Rect currentClipRect() const;
  bool hasClipRect() const { return !clipStack_.empty(); }

  // --- renderer side ------------------------------------------------------------------
  struct GpuVertex {
    float x, y, u, v;
    uint32_t rgba;  // 8 bits per channel, R in the lowest byte
  };
  /// A run of triangles sharing one texture and one clip rectangle.
  struct Command {
    const Texture* texture;  // never null (White() stands in)
    Rect clip;               // in pixels, top-left origin
    bool clipped;
    uint32_t firstVertex;
    uint32_t vertexCount;
  };
  const std::vector<GpuVertex>& vertices() const { return vertices_; }
  const std::vector<Command>& commands() const { return commands_; }
  /// Quads and triangle lists submitted this frame.
  int submissionCount() const { return submissions_; }
  /// Drops this frame's commands (called at the end of every frame).
  void Clear();

 private:
  Command& CommandFor(const Texture* texture);
  GpuVertex* Reserve(Command& cmd, int count);

  std::vector<GpuVertex> vertices_;
  std::vector<Command> commands_;
  std::vector<Rect> clipStack_;
  int submissions_ = 0;
  int hookId_ = 0;
};

}  // namespace engine
