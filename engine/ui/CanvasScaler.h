// CanvasScaler: how a screen-space canvas maps its units to screen pixels.
//
// With ScaleWithScreenSize the canvas is laid out for a reference resolution and scaled
// to the screen; matchWidthOrHeight blends between fitting the width (0) and the height
// (1), geometrically, so a blend of 0.5 on a screen twice as wide as the reference and
// equally tall scales by sqrt(2); Expand takes whichever of the two is smaller, so the whole
// reference rectangle stays on any screen shape. ConstantPixelSize uses scaleFactor as is.
#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  Vector2 referenceResolution{1280, 720};
  /// With MatchWidthOrHeight: 0 = match width, 1 = match height.
  float matchWidthOrHeight = 0;
  /// Scale used by ConstantPixelSize.
  float scaleFactor = 1;

  /// Canvas units to screen pixels for a screen of the given size.
  float ComputeScaleFactor(Vector2 screenSize) const;
};

}  // namespace engine
