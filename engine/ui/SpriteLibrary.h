// SpriteLibrary: icons and rounded rectangles rasterised into a shared atlas, one entry
// per (shape, pixel size), made on first use and kept for the process.
//
// Sizes are rounded up to buckets (powers of two, and halfway steps above 64 pixels) so
// an image that grows and shrinks (a punch animation) reuses a few bitmaps instead of
// making one per frame. Preload draws the whole icon set at start-up.
#pragma once

#include <unordered_map>

#include "engine/ui/Icons.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureAtlas.h"

namespace engine {

class SpriteLibrary {
 public:
  static SpriteLibrary& Get();

  /// The icon rasterised at the bucket at or above pixelSize.
  Sprite Icon(engine::Icon icon, float pixelSize = 128);
  /// A rounded rectangle sprite for slicing, with the given corner radius in pixels
  /// (bucketed); its borders are the radius plus a pixel.
  Sprite RoundedRect(float radiusPixels);
  /// Draws every icon at the given size now (start-up), so the first frames don't.
  void Preload(float pixelSize = 128);

  /// Bucket for a requested size: 16, 32, 64, 96, 128, 192, 256, 384, 512 (largest).
  static int Bucket(float pixelSize);
  /// Bitmaps drawn so far.
  int rasterizeCount() const { return rasterized_; }
  TextureAtlas& atlas() { return atlas_; }

 private:
  SpriteLibrary() = default;
  // Adds the side x side bitmap in scratch_ to the atlas, fills in the texture, uv and size
  // of `s` and caches it under `key`.
  Sprite Store(uint32_t key, int side, Sprite s);
  TextureAtlas atlas_{1024, 512};  // the game's icons fill one or two 512 pages
  std::unordered_map<uint32_t, Sprite> cache_;
  std::vector<uint8_t> scratch_;
  int rasterized_ = 0;
};

}  // namespace engine
