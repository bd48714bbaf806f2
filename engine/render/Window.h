// Window: the game's SDL window with its OpenGL context (OpenGL ES 3.0 requested, desktop
// GL 3.3 core as the fallback), event pumping into Input, and presenting frames.
#pragma once

#include <string>

#include "engine/core/HeapTrim.h"
#include "engine/core/Math.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  std::string title = "Pogovale";
  bool vsync = true;
  bool resizable = true;
  bool fullscreen = false;
  /// Ask for OpenGL ES 3.0 first (false: desktop GL 3.3 core first); the other is the fallback.
  bool preferGLES = true;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens the window and its GL context; false with error filled when it can't.
  bool Open(const WindowOptions& options, std::string& error);
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  /// Reads pending events into Input; returns false once the window was asked to close.
  bool PumpEvents();
  /// Shows the frame drawn since the last call, keeping at most one frame queued in the
  /// driver. With vsync asked for, frames are also held to the display's refresh rate
  /// when the driver does not do it (virtual displays, drivers that ignore the swap
  /// interval), so the pace stays steady; that wait sleeps and spins only its last
  /// fraction of a millisecond.
  void Present();
  /// Whether Present is pacing frames itself (vsync asked for but not effective).
  bool softwarePacing() const { return softPacing_; }
  /// Seconds per frame Present paces to (from the display's refresh rate, 60 Hz if unknown).
  double frameInterval() const { return interval_; }
  void ToggleFullscreen();
  /// Called by the renderer when the frame being drawn shows something (a draw, or a
  /// clear to a colour other than black); the next Present counts it as shown.
  void MarkContentDrawn() { contentDrawn_ = true; }
  /// Milliseconds from process start to the end of the first Present that showed drawn
  /// content; negative until then.
  double firstFrameMilliseconds() const { return firstFrameMs_; }

  /// Drawable size in pixels (differs from the window size on high-DPI screens).
  int drawableWidth() const { return drawableW_; }
  int drawableHeight() const { return drawableH_; }
  /// Width over height of the drawable area.
  float aspect() const { return drawableH_ > 0 ? float(drawableW_) / float(drawableH_) : 16.f / 9.f; }
  /// True when the GL context is OpenGL ES (shaders use "#version 300 es").
  bool isGLES() const { return gles_; }
  /// True while the window is minimised (nothing needs drawing).
  bool isMinimized() const { return minimized_; }
  /// The window currently open, or null (one window per process).
  static Window* Current() { return current_; }
  SDL_Window* sdlWindow() const { return window_; }

 private:
  void RefreshSize();
  /// Hands the frame's commands to the driver and waits for the previous frame's.
  void FinishFrameInDriver();
  /// Returns at `deadline` (performance-counter seconds), sleeping most of the wait.
  void WaitUntil(double deadline);
  static Window* current_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int drawableW_ = 0, drawableH_ = 0;
  bool gles_ = false;
  bool minimized_ = false;
  bool vsync_ = false;
  bool softPacing_ = false;
  HeapTrim heapTrim_;  // gives free heap pages back while the pacing waits
  double interval_ = 1.0 / 60.0;
  double lastPresent_ = 0;  // seconds (performance counter)
  double nextDeadline_ = 0;
  int fastFrames_ = 0;      // consecutive frames shown well before the refresh interval
  void* frameFence_ = nullptr;  // GLsync of the frame last shown
  double oversleep_ = 0.0002;   // how late sleeps wake, seconds (running mean)
  double sleepMargin_ = 0.0003; // the wait spins this last part instead of sleeping
  bool contentDrawn_ = false;
  double firstFrameMs_ = -1;
};

}  // namespace engine
