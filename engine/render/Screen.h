// Screen: the size of the drawing surface in pixels, read by cameras, the UI scaler and
// anything that converts between screen and world.
//
// With a window the renderer refreshes the size every frame from the drawable (high-DPI
// pixels, not window points). Headless runs keep the default 1280x720, or what a test sets,
// so camera framing and UI layout behave as they would in the default window.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Screen {
 public:
  /// Drawable width in pixels.
  static int width();
  /// Drawable height in pixels.
  static int height();
  /// Width over height (16:9 when the size is unknown or degenerate).
  static float aspect();
  /// The area not covered by notches or rounded corners, in pixels with the origin at the
  /// top-left and y down; the whole surface on desktops.
  static Rect safeArea();
  /// Dots per inch of the display the window is on (96 when unknown or headless).
  static float dpi();

  /// Sets the size (the renderer each frame; tests in headless runs).
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  /// Overrides the safe area (tests, platform layers); an empty rect means the whole surface.
  static void SetSafeArea(const Rect& area);
};

}  // namespace engine
