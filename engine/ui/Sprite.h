// Sprite: a picture an Image draws, a region of a texture (often an atlas page), with
// optional slice borders for panels that stretch without distorting their corners.
//
// Sprites made from an Icon (or a rounded rectangle with cornerRadius) are drawn again
// at the size they appear on screen, so they stay crisp at any scale.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/ui/Icons.h"

namespace engine {

class Texture;

struct Sprite {
  /// Null draws solid colour.
  std::shared_ptr<Texture> texture;
  /// Region of the texture, top-left origin (Texture.h conventions).
  Rect uv{0, 0, 1, 1};
  /// Size of the region in texture pixels.
  Vector2 size{};
  /// Slice borders in texture pixels: x left, y bottom, z right, w top.
  Vector4 border{};
  /// Texture pixels per canvas unit when sliced borders are drawn.
  float pixelsPerUnit = 1;
  /// Icon sprites are rasterised again at the size they are drawn.
  Icon icon = Icon::None;
  /// Rounded-rectangle sprites (sliced): corner radius in canvas units.
  float cornerRadius = 0;

  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
  explicit operator bool() const { return texture || icon != Icon::None || cornerRadius > 0; }

  /// A sprite showing an icon (drawn at the size needed).
  static Sprite FromIcon(Icon icon) {
    Sprite s;
    s.icon = icon;
    s.size = {128, 128};
    return s;
  }
  /// A sliced rounded rectangle with the given corner radius in canvas units.
  static Sprite RoundedRect(float radius) {
    Sprite s;
    s.cornerRadius = radius > 0 ? radius : 1;
    s.size = {radius * 2, radius * 2};
    return s;
  }
};

}  // namespace engine
