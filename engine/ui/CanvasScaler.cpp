// CanvasScaler: reference-resolution scaling with a width-or-height match.
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Turns a screen size into one positive scale, falling back to 1 for unusable sizes.
float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1.0f;
  if (screenMatchMode == ScreenMatchMode::Expand)
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  // Blending logarithms makes opposite ratios cancel: width ratio 2 and height ratio 0.5 give 1
  // and -1, so a match of 0.5 yields scale 1.
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  const float m = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(logW + (logH - logW) * m);
}

}  // namespace engine
