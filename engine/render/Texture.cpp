// Texture: CPU pixels with a lazily created GL texture (see Texture.h).
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace engine {

namespace {
// Keeps an image's pixels in memory and mirrors them to GL on demand. Update and Resize change the
// CPU side and raise version_, and glId compares that with uploadedVersion_ to decide whether
// Upload must run before a draw. Once a texture has dropped its CPU pixels, updates queue as
// pending rectangles instead, until a resize gives it a CPU copy again. Render targets hold no
// pixels and get their storage and framebuffer in Upload. GL names belong to one context, so a
// change of context makes Upload build them anew.
bool gAllowGpuOnly = false;
// Pending updates of a GPU-only texture keep at most this much memory between uploads.
constexpr size_t kPendingKeepBytes = 64 * 1024;
}  // namespace

void Texture::AllowGpuOnly(bool allow) { gAllowGpuOnly = allow; }

// The source is copied only when both requested sizes are at least 1. A width of 0 is raised to 1,
// and the caller's buffer would then be shorter than the byte count computed here.
std::shared_ptr<Texture> Texture::Create(int width, int height, const uint8_t* rgba,
                                         TextureFilter filter) {
  std::shared_ptr<Texture> t(new Texture());
  t->width_ = std::max(1, width);
  t->height_ = std::max(1, height);
  t->filter_ = filter;
  const size_t bytes = size_t(t->width_) * size_t(t->height_) * 4;
  t->pixels_.assign(bytes, 0);
  if (rgba && width >= 1 && height >= 1) std::memcpy(t->pixels_.data(), rgba, bytes);
  t->dirtyTop_ = 0;
  t->dirtyBottom_ = t->height_;
  return t;
}

std::shared_ptr<Texture> Texture::CreateAlpha(int width, int height, TextureFilter filter) {
  std::shared_ptr<Texture> t(new Texture());
  t->width_ = std::max(1, width);
  t->height_ = std::max(1, height);
  t->filter_ = filter;
  t->format_ = TextureFormat::Alpha8;
  t->pixels_.assign(size_t(t->width_) * size_t(t->height_), 0);
  t->dirtyTop_ = 0;
  t->dirtyBottom_ = t->height_;
  return t;
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(int width, int height, int depthBits) {
  std::shared_ptr<Texture> t(new Texture());
  t->width_ = std::max(1, width);
  t->height_ = std::max(1, height);
  t->renderTarget_ = true;
  // Depth is rounded to a supported size: 1 to 16 become 16, anything larger becomes 24, and zero
  // or less means no depth buffer.
  t->depthBits_ = depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24);
  return t;
}

const std::shared_ptr<Texture>& Texture::White() {
  static const uint8_t kWhite[4] = {255, 255, 255, 255};
  static std::shared_ptr<Texture> white = Create(1, 1, kWhite, TextureFilter::Nearest);
  return white;
}

Texture::~Texture() { ReleaseGl(); }

// The version stays as it is because the pixels did not change; glId tests filterDirty_
// separately, so the next draw still applies the new filter.
void Texture::SetFilter(TextureFilter filter) {
  if (filter_ == filter) return;
  filter_ = filter;
  filterDirty_ = true;
}

// Clips the rectangle, then either queues it (CPU copy released) or writes it into pixels_ and
// widens the dirty row range. The source is RGBA even for an Alpha8 texture.
void Texture::Update(int x, int y, int w, int h, const uint8_t* rgba, int rowStrideBytes) {
  if (renderTarget_ || !rgba || w <= 0 || h <= 0) return;
  if (rowStrideBytes <= 0) rowStrideBytes = w * 4;
  // Clip to the texture, remembering where the source rectangle starts.
  int x0 = std::max(0, x), y0 = std::max(0, y);
  int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
  if (x0 >= x1 || y0 >= y1) return;
  if (released_) {
    QueuePending(x0, y0, x1, y1, rgba, x, y, rowStrideBytes);
    ++version_;
    return;
  }
  const size_t bpp = size_t(bytesPerPixel());
  const size_t rowPixels = size_t(x1 - x0);
  for (int row = y0; row < y1; ++row) {
    // Skips the clipped part of the source: with x = -2, x0 is 0 and each row starts 2 pixels, or
    // 8 bytes, in.
    const uint8_t* src = rgba + size_t(row - y) * size_t(rowStrideBytes) + size_t(x0 - x) * 4;
    uint8_t* dst = pixels_.data() + (size_t(row) * size_t(width_) + size_t(x0)) * bpp;
    if (bpp == 4) {
      std::memcpy(dst, src, rowPixels * 4);
    } else {
      for (size_t i = 0; i < rowPixels; ++i) dst[i] = src[i * 4 + 3];
    }
  }
  // After an upload the dirty range is reset to 0..0, so it must be replaced, not merged: merging
  // rows 100..110 with it would give 0..110. With changes still waiting, the union keeps them all.
  if (uploadedVersion_ == version_) {
    dirtyTop_ = y0;
    dirtyBottom_ = y1;
  } else {
    dirtyTop_ = std::min(dirtyTop_, y0);
    dirtyBottom_ = std::max(dirtyBottom_, y1);
  }
  ++version_;
}

void Texture::QueuePending(int x0, int y0, int x1, int y1, const uint8_t* rgba, int x, int y,
                           int rowStrideBytes) {
  const size_t bpp = size_t(bytesPerPixel());
  const size_t rowPixels = size_t(x1 - x0);
  // The rectangle stores an offset instead of a pointer because a later resize of pendingPixels_
  // may move the buffer.
  const size_t offset = pendingPixels_.size();
  pendingPixels_.resize(offset + rowPixels * size_t(y1 - y0) * bpp);
  uint8_t* dst = pendingPixels_.data() + offset;
  for (int row = y0; row < y1; ++row, dst += rowPixels * bpp) {
    const uint8_t* src = rgba + size_t(row - y) * size_t(rowStrideBytes) + size_t(x0 - x) * 4;
    if (bpp == 4) {
      std::memcpy(dst, src, rowPixels * 4);
    } else {
      for (size_t i = 0; i < rowPixels; ++i) dst[i] = src[i * 4 + 3];
    }
  }
  pending_.push_back(PendingRect{x0, y0, x1 - x0, y1 - y0, offset});
}

void Texture::Resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // An unchanged size keeps the pixels, the version and the GL storage.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  if (!renderTarget_) pixels_.assign(size_t(width_) * size_t(height_) * size_t(bytesPerPixel()), 0);
  // New contents: the CPU copy is whole again until the next upload.
  released_ = false;
  pending_.clear();
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<uint8_t>().swap(pendingPixels_);
  dirtyTop_ = 0;
  dirtyBottom_ = height_;
  sizeDirty_ = true;
  ++version_;
}

// Resets the upload state along with the names. version_ starts at 1 and only grows, so an
// uploadedVersion_ of 0 forces the next glId to upload.
void Texture::ReleaseGl() {
  // Names from a context that is gone are simply forgotten.
  if (glContext_ != 0 && glContext_ == GlContext::current()) {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (tex_) glDeleteTextures(1, &tex_);
  }
  tex_ = fbo_ = depth_ = 0;
  glContext_ = 0;
  uploadedVersion_ = 0;
  sizeDirty_ = true;
  filterDirty_ = true;
}

// Needs a live context, which glId checks first. Names and sampling state come first, then one of
// three paths: render target storage, pending rectangles, or the CPU pixels.
void Texture::Upload() {
  const uint64_t ctx = GlContext::current();
  if (glContext_ != ctx) {
    ReleaseGl();
    glContext_ = ctx;
    dirtyTop_ = 0;
    dirtyBottom_ = height_;
    if (released_)
      Log::Warning("[Render] a texture that kept only its GL copy was asked for in a new GL "
                   "context; it shows only what was drawn into it since");
  }
  if (!tex_) {
    glGenTextures(1, &tex_);
    sizeDirty_ = true;
    filterDirty_ = true;
  }
  glBindTexture(GL_TEXTURE_2D, tex_);
  if (filterDirty_) {
    const GLint f = filter_ == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (format_ == TextureFormat::Alpha8) {
      // One red byte per pixel, read by every shader as white with that alpha.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    filterDirty_ = false;
  }
  const bool alpha = format_ == TextureFormat::Alpha8;
  const GLenum format = alpha ? GL_RED : GL_RGBA;
  // GL assumes rows padded to 4 bytes by default. Alpha rows are packed, so a 5 pixel wide one
  // would be read as 8 bytes and skew the image without alignment 1.
  glPixelStorei(GL_UNPACK_ALIGNMENT, alpha ? 1 : 4);
  if (renderTarget_) {
    if (sizeDirty_) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
      if (depthBits_ > 0) {
        if (!depth_) glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER,
                              depthBits_ == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                              width_, height_);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
      }
      if (!fbo_) glGenFramebuffers(1, &fbo_);
      // The upload may happen while another framebuffer is being drawn into, so the current
      // binding is saved and restored.
      GLint previous = 0;
      glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
      // With no depth buffer depth_ is 0, which leaves the depth attachment empty.
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
      glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
      sizeDirty_ = false;
    }
    uploadedVersion_ = version_;
    return;
  }
  if (released_) {
    // Only the GL copy is left: a new storage starts transparent, then the pending
    // rectangles go in, each packed tightly.
    if (sizeDirty_) {
      // Resize clears released_, so a released texture gets here with sizeDirty_ set only when its
      // GL name had to be made again.
      glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, width_, height_, 0, format,
                   GL_UNSIGNED_BYTE, nullptr);
      sizeDirty_ = false;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rectangles go in by order of arrival, so where two overlap the later update wins.
    for (const PendingRect& r : pending_)
      glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.w, r.h, format, GL_UNSIGNED_BYTE,
                      pendingPixels_.data() + r.offset);
    pending_.clear();
    // A large burst's buffer is freed, while one of up to 64 KB is kept for reuse by the next
    // updates.
    if (pendingPixels_.capacity() > kPendingKeepBytes) std::vector<uint8_t>().swap(pendingPixels_);
    pendingPixels_.clear();
    dirtyTop_ = dirtyBottom_ = 0;
    uploadedVersion_ = version_;
    return;
  }
  if (sizeDirty_) {
    glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, width_, height_, 0, format,
                 GL_UNSIGNED_BYTE, pixels_.data());
    sizeDirty_ = false;
  } else if (dirtyBottom_ > dirtyTop_) {
    // Whole rows keep the source contiguous (no GL_UNPACK_ROW_LENGTH juggling).
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyTop_, width_, dirtyBottom_ - dirtyTop_, format,
                    GL_UNSIGNED_BYTE,
                    pixels_.data() + size_t(dirtyTop_) * size_t(width_) * size_t(bytesPerPixel()));
  }
  dirtyTop_ = dirtyBottom_ = 0;
  uploadedVersion_ = version_;
  // Must come after the upload, which reads pixels_. From here on Update takes the QueuePending
  // path.
  if (gpuOnly_ && gAllowGpuOnly) {
    std::vector<uint8_t>().swap(pixels_);
    released_ = true;
  }
}

uint32_t Texture::glId() {
  const uint64_t ctx = GlContext::current();
  if (ctx == 0) return 0;
  if (glContext_ != ctx || uploadedVersion_ != version_ || filterDirty_ || sizeDirty_) Upload();
  return tex_;
}

// Calling glId first matters: its upload is what creates fbo_ and attaches the colour texture and
// depth buffer.
uint32_t Texture::glFramebuffer() {
  if (!renderTarget_ || glId() == 0) return 0;
  return fbo_;
}

bool Texture::ReadPixels(std::vector<uint8_t>& rgba) {
  // A target not yet drawn into has no storage of this context to read.
  if (!renderTarget_ || GlContext::current() == 0 || glContext_ != GlContext::current() ||
      !fbo_ || sizeDirty_)
    return false;
  // Reading does not trigger an upload, so a target resized since its last use has already
  // returned false, with rgba untouched.
  rgba.resize(size_t(width_) * size_t(height_) * 4);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Cameras draw into targets upside down (GL's first row is the picture's top row), so
  // the rows come back top first as they are.
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  return true;
}

}  // namespace engine
