// SpriteLibrary: bucketed, cached rasterising of icons and rounded rectangles.
#include "engine/ui/SpriteLibrary.h"

#include <cmath>

namespace engine {

SpriteLibrary& SpriteLibrary::Get() {
  static SpriteLibrary library;
  return library;
}

int SpriteLibrary::Bucket(float px) {
  static constexpr int kBuckets[] = {16, 32, 64, 96, 128, 192, 256, 384, 512};
  for (int b : kBuckets)
    if (px <= float(b)) return b;
  return 512;
}

Sprite SpriteLibrary::Icon(engine::Icon icon, float pixelSize) {
  if (icon == engine::Icon::None || icon >= engine::Icon::Count) return {};
  const int size = Bucket(pixelSize);
  const uint32_t key = (uint32_t(icon) << 16) | uint32_t(size);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  RasterizeIcon(icon, size, scratch_);
  Sprite s;
  s.icon = icon;
  return Store(key, size, s);
}

Sprite SpriteLibrary::RoundedRect(float radiusPixels) {
  int r = int(std::ceil(radiusPixels));
  r = r < 2 ? 2 : (r > 256 ? 256 : r);
  if (r > 16) r = (r + 3) / 4 * 4;  // coarser steps for big radii
  const uint32_t key = 0x80000000u | uint32_t(r);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  // Corners of radius r plus a pixel of edge on each side, and two pixels of middle
  // that stretch.
  const int border = r + 1;
  const int side = border * 2 + 2;
  RasterizeRoundedRect(side, side, float(r), scratch_);
  Sprite s;
  s.border = {float(border), float(border), float(border), float(border)};
  s.pixelsPerUnit = 1;
  return Store(key, side, s);
}

Sprite SpriteLibrary::Store(uint32_t key, int side, Sprite s) {
  ++rasterized_;
  AtlasSlot slot = atlas_.Add(side, side, scratch_.data());
  s.texture = slot.owner;
  s.uv = slot.uv;
  s.size = {float(side), float(side)};
  cache_.emplace(key, s);
  return s;
}

void SpriteLibrary::Preload(float pixelSize) {
  for (int i = 1; i < int(engine::Icon::Count); ++i) Icon(engine::Icon(i), pixelSize);
}

}  // namespace engine
