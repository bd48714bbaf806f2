// Batch2D: records screen-space triangles into runs of one texture and one clip rectangle.
#include "engine/render/Batch2D.h"

#include <algorithm>

#include "engine/render/PackedColor.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace engine {

Batch2D& Batch2D::Get() { return Runtime::Current()->Service<Batch2D>(); }

Batch2D::Batch2D() {
  // Starting capacities only; Clear keeps whatever the vectors have grown to.
  vertices_.reserve(4096);
  commands_.reserve(64);
  clipStack_.reserve(16);
  // The list lives for one frame; emptying it at the frame's end (after the renderer drew
  // it) works the same with and without a renderer. The hook lives as long as the runtime,
  // which also owns this service, so it is never removed.
  if (Runtime* rt = Runtime::Current())
    hookId_ = rt->AddHook(FramePhase::FrameEnd, [this] { Clear(); }, 1000);
}

Batch2D::~Batch2D() = default;

// The clip stack is emptied too, so a push left unmatched in one frame can't clip the next.
void Batch2D::Clear() {
  vertices_.clear();
  commands_.clear();
  clipStack_.clear();
  submissions_ = 0;
}

Rect Batch2D::currentClipRect() const {
  if (!clipStack_.empty()) return clipStack_.back();
  return {0, 0, float(Screen::width()), float(Screen::height())};
}

// Where the rectangles miss each other, a far edge falls before its near edge, and the clamp turns
// that into zero size. {0, 0, 10, 10} with {20, 0, 5, 5} gives x0 = 20 and x1 = 10, so the result
// is {20, 0, 0, 5}.
Rect Batch2D::IntersectClip(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Batch2D::PushClipRect(const Rect& rect) {
  // The top entry is already the overlap of those below it, so intersecting with it alone is
  // enough.
  clipStack_.push_back(clipStack_.empty() ? rect : IntersectClip(clipStack_.back(), rect));
}

void Batch2D::PopClipRect() {
  if (!clipStack_.empty()) clipStack_.pop_back();
}

Batch2D::Command& Batch2D::CommandFor(const Texture* texture) {
  // Done before the comparison below, so null and an explicit White() share one run.
  if (!texture) texture = Texture::White().get();
  const bool clipped = !clipStack_.empty();
  const Rect clip = clipped ? clipStack_.back() : Rect{};
  if (!commands_.empty()) {
    Command& last = commands_.back();
    // Just the last command may be extended: joining an earlier one would change the drawing
    // order.
    if (last.texture == texture && last.clipped == clipped && (!clipped || last.clip == clip))
      return last;
  }
  // The run starts at the present end of vertices_, so Reserve must append to this command before
  // another is opened.
  commands_.push_back(Command{texture, clip, clipped, uint32_t(vertices_.size()), 0});
  return commands_.back();
}

// Expects `cmd` to be the last command, which keeps its vertices contiguous. The returned pointer
// holds until vertices_ next grows, so callers fill it at once.
Batch2D::GpuVertex* Batch2D::Reserve(Command& cmd, int count) {
  const size_t at = vertices_.size();
  vertices_.resize(at + size_t(count));
  cmd.vertexCount += uint32_t(count);
  ++submissions_;
  return vertices_.data() + at;
}

void Batch2D::DrawQuad(const Texture* texture, const Rect& rect, const Rect& uv, Color color) {
  const Vector2 corners[4] = {{rect.xMin(), rect.yMin()},
                              {rect.xMax(), rect.yMin()},
                              {rect.xMax(), rect.yMax()},
                              {rect.xMin(), rect.yMax()}};
  DrawQuad(texture, corners, uv, color);
}

void Batch2D::DrawQuad(const Texture* texture, const Vector2 corners[4], const Rect& uv,
                       Color color) {
  // Leaving before CommandFor means an invisible quad neither splits a run nor counts as a
  // submission.
  if (color.a <= 0.0f) return;
  const uint32_t rgba = PackRGBA8(color);
  const Vector2 uvs[4] = {{uv.xMin(), uv.yMin()},
                          {uv.xMax(), uv.yMin()},
                          {uv.xMax(), uv.yMax()},
                          {uv.xMin(), uv.yMax()}};
  // Two triangles that share the diagonal from corner 0 to corner 2; vertices are repeated because
  // there is no index list.
  static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
  GpuVertex* out = Reserve(CommandFor(texture), 6);
  for (int i = 0; i < 6; ++i) {
    const int k = kOrder[i];
    out[i] = {corners[k].x, corners[k].y, uvs[k].x, uvs[k].y, rgba};
  }
}

void Batch2D::DrawTriangles(const Texture* texture, const Vertex2D* vertices, int count) {
  // A count of 7 becomes 6, while 2 becomes 0 and returns below without opening a command.
  count -= count % 3;
  if (!vertices || count <= 0) return;
  GpuVertex* out = Reserve(CommandFor(texture), count);
  for (int i = 0; i < count; ++i) {
    const Vertex2D& v = vertices[i];
    out[i] = {v.position.x, v.position.y, v.uv.x, v.uv.y, PackRGBA8(v.color)};
  }
}

}  // namespace engine
