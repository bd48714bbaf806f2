// Texture: an RGBA8 image that the renderer and Batch2D draw, and render-target textures
// that a Camera renders into (the UI shows them with a raw image).
//
// A texture is a CPU object first: its pixels live in memory and are uploaded to GL
// lazily, the first time a draw needs them after a change. That keeps textures creatable
// and updatable in headless runs with no GL context at all; glId() is 0 there.
//
// Conventions, the same for every texture, render targets included:
//   * pixel rows are given top row first, 4 bytes per pixel (R, G, B, A), not premultiplied;
//   * an alpha-only texture (text glyphs, which are white) stores only the A byte, a quarter
//     of the memory on both sides, and draws exactly as white with that alpha;
//   * texture coordinates (u, v) = (0, 0) at the top-left corner and (1, 1) at the
//     bottom-right;
//   * sampling clamps to the edge.
// Textures are shared through std::shared_ptr and must be used on the main thread. A
// texture may outlive the renderer: its GL name is simply forgotten when the context that
// made it is gone.
//
// A texture that nothing reads back (an atlas page) may keep only the GL copy: once it is
// uploaded its CPU pixels are freed, and later updates wait as small pending rectangles
// until the next draw uploads them. That takes effect only after the application allows
// it (AllowGpuOnly), because a texture without its CPU copy can't be uploaded to a later
// context: the game allows it when it opens its one window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TextureFilter : uint8_t { Linear, Nearest };
/// Rgba8: 4 bytes per pixel. Alpha8: 1 byte, sampled as (1, 1, 1, alpha).
enum class TextureFormat : uint8_t { Rgba8, Alpha8 };

class Texture {
 public:
  /// A width x height RGBA8 texture. `rgba` holds width*height*4 bytes, top row first;
  /// null gives transparent black. Sizes below 1 are raised to 1.
  static std::shared_ptr<Texture> Create(int width, int height, const uint8_t* rgba = nullptr,
                                         TextureFilter filter = TextureFilter::Linear);
  /// A w x h alpha-only texture, transparent at first. Update still takes RGBA pixels and
  /// keeps their alpha; draws see white with that alpha.
  static std::shared_ptr<Texture> CreateAlpha(int width, int height,
                                              TextureFilter filter = TextureFilter::Linear);
  /// A texture that a Camera renders into (Camera::targetTexture), with its own depth
  /// buffer of `depthBits` (16 or 24; 0 for none); drawn like any other texture. Holds no
  /// CPU pixels.
  static std::shared_ptr<Texture> CreateRenderTarget(int width, int height, int depthBits = 24);
  /// A shared 1x1 opaque white texture; Batch2D draws untextured quads with it.
  static const std::shared_ptr<Texture>& White();

  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  int width() const { return width_; }
  int height() const { return height_; }
  Vector2 size() const { return {float(width_), float(height_)}; }
  bool isRenderTarget() const { return renderTarget_; }
  /// Bits of a render target's depth buffer (0 for other textures).
  int depthBits() const { return depthBits_; }
  TextureFilter filter() const { return filter_; }
  TextureFormat format() const { return format_; }
  /// Bytes per pixel of pixels(): 4, or 1 for Alpha8.
  int bytesPerPixel() const { return format_ == TextureFormat::Alpha8 ? 1 : 4; }
  void SetFilter(TextureFilter filter);

  /// Replaces a sub-rectangle whose top-left pixel is (x, y). `rgba` rows are
  /// `rowStrideBytes` apart (0 means w * 4). The part outside the texture is clipped.
  /// Ignored for render targets. Takes effect at the next draw.
  void Update(int x, int y, int w, int h, const uint8_t* rgba, int rowStrideBytes = 0);
  /// Changes the size; the contents become transparent black.
  void Resize(int width, int height);
  /// Marks the texture as read by nothing but draws: once uploaded to a live context its
  /// CPU copy is freed (when AllowGpuOnly is on); see the file comment.
  void KeepOnlyOnGpu() { gpuOnly_ = true; }
  /// True once the GL texture holds the only copy of the pixels.
  bool cpuCopyReleased() const { return released_; }
  /// Lets textures marked KeepOnlyOnGpu free their CPU copies after upload, for the whole
  /// process. Off by default: only an application with a single GL context for its whole
  /// life turns it on (a released texture shows transparent in a later context).
  static void AllowGpuOnly(bool allow);

  /// The CPU copy of the pixels, top row first, bytesPerPixel() each (empty for render
  /// targets and once the copy is released to the GL texture).
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Increases whenever the contents change on the CPU side.
  uint64_t version() const { return version_; }

  /// The GL texture name, uploading pending changes first; 0 when no GL context is live.
  /// Renderer-side; call only on the main thread.
  uint32_t glId();
  /// The GL framebuffer of a render target (0 otherwise or when no GL context is live).
  uint32_t glFramebuffer();
  /// Reads what cameras drew into a render target: RGBA, top row first. False for other
  /// textures, with no GL context, or before the target was first drawn into.
  bool ReadPixels(std::vector<uint8_t>& rgba);

 private:
  Texture() = default;
  void ReleaseGl();
  void Upload();
  // Copies a clipped source rectangle into the pending list (released textures).
  void QueuePending(int x0, int y0, int x1, int y1, const uint8_t* rgba, int x, int y,
                    int rowStrideBytes);

  int width_ = 1, height_ = 1;
  bool renderTarget_ = false;
  int depthBits_ = 0;
  TextureFilter filter_ = TextureFilter::Linear;
  TextureFormat format_ = TextureFormat::Rgba8;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;

  // GL side (valid only while glContext_ matches the live context's id).
  uint64_t glContext_ = 0;
  uint32_t tex_ = 0, fbo_ = 0, depth_ = 0;
  uint64_t uploadedVersion_ = 0;
  bool filterDirty_ = true;
  bool sizeDirty_ = true;
  // Dirty rows since the last upload, for partial uploads of large atlases.
  int dirtyTop_ = 0, dirtyBottom_ = 0;

  // GPU-only textures: once released, updates since the last upload, each rectangle's
  // pixels packed tightly (bytesPerPixel() each) at `offset` in pendingPixels_.
  struct PendingRect {
    int x, y, w, h;
    size_t offset;
  };
  bool gpuOnly_ = false;
  bool released_ = false;
  std::vector<PendingRect> pending_;
  std::vector<uint8_t> pendingPixels_;
};

}  // namespace engine
