// NotchSaveArea: keeps the given panels inside the screen's safe area (clear of notches
// and rounded corners) by setting their anchors to the safe rectangle, as fractions of
// the screen, whenever the safe area, the screen size or the orientation changes.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

enum class ScreenOrientation : int { Portrait = 0, Landscape = 1 };

struct NotchSaveArea {
  /// Rectangles that must stay inside the safe area (anchored to their full-screen parent).
  std::vector<engine::Handle<engine::RectTransform>> safePanels;
  /// Whether the panels follow the safe area across (x) and up and down (y).
  bool ConformX = true;
  bool ConformY = true;
  /// The state last applied, in pixels with the origin at the bottom-left, y up.
  engine::Rect lastSafeArea{};
  int lastScreenSize[2] = {0, 0};
  ScreenOrientation lastOrientation = ScreenOrientation::Landscape;

  /// Applies the safe area if it, the screen size or the orientation changed.
  void Refresh();
  /// Applies a safe area (bottom-left origin) for a screen of the given size.
  void ApplySafeArea(engine::Rect area, int screenWidth, int screenHeight);

 private:
  bool applied_ = false;
};
