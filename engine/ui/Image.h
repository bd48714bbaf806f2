// Image: a sprite (or plain colour) filling the rectangle, drawn simple, sliced (fixed
// corners, stretched middle) or filled: a fill amount cuts it horizontally, vertically
// or radially (a countdown ring that drains clockwise from the top).
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  /// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
  /// Radial360 0 bottom, 1 right, 2 top, 3 left.
  enum Origin { kOriginLeft = 0, kOriginRight = 1, kOriginBottom = 0, kOriginTop = 1 };
  enum Origin360 { kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3 };

  Sprite sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// Keep the sprite's aspect ratio inside the rectangle (simple and filled images).
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  /// Fraction shown, clamped to [0, 1].
  void SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

  /// Sizes the rectangle to the sprite's size.
  void SetNativeSize();

  void Populate(UIDrawContext& ctx) override;

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
