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

  /// The display's refresh rate as numerator / denominator Hz; both 0 while unknown
  /// (headless runs, before a window opens).
  struct RefreshRate {
    unsigned numerator = 0;
    unsigned denominator = 0;
  };
  static RefreshRate refreshRate();
  static void SetRefreshRate(RefreshRate rate);

  /// Minutes of idleness before the display may dim or start its screen saver; -1
  /// (NeverSleep) keeps it awake. With a window open this switches the desktop's screen
  /// saver off or back on.
  static constexpr int NeverSleep = -1;
  static int sleepTimeout();
  static void SetSleepTimeout(int timeout);

  /// Frames per second the game aims for; -1 (the default) means the display's rate.
  /// A window that paces its own frames never runs faster than this.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace engine
