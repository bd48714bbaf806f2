#include "engine/render/Window.h"

#include <algorithm>

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <thread>
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <immintrin.h>
#endif

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessClock.h"
#include "engine/core/Runtime.h"
#include "engine/core/SdlInput.h"
#include "engine/render/GlContext.h"
#include "engine/render/LibraryPin.h"
#include "engine/render/Screen.h"

namespace engine {

Window* Window::current_ = nullptr;

Window::~Window() { Close(); }

bool Window::Open(const WindowOptions& options, std::string& error) {
  if (window_) return true;
  const LibraryPin driverLibraries;  // leak-checked builds keep the GL driver mapped to exit
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("could not start the video system: ") + SDL_GetError();
    return false;
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  // Per-monitor DPI awareness where the platform has it: real pixels, not scaled ones.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  // The game is landscape only (phones turn the window, never portrait).
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  // Ask for OpenGL ES 3.0 first (phones, Mesa), then desktop GL 3.3 core.
  struct Attempt { int profile, major, minor; bool gles; };
  const Attempt es{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true};
  const Attempt core{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false};
  const Attempt attempts[] = {options.preferGLES ? es : core, options.preferGLES ? core : es};
  for (const Attempt& a : attempts) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window_) continue;
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      gles_ = a.gles;
      break;
    }
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!window_ || !context_) {
    error = std::string("could not open a window with OpenGL: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  driverLibraries.PinNewlyLoaded();
  GlContext::Begin(gles_);
  // Plain vsync (not adaptive), so a late frame waits for the next refresh instead of
  // tearing: a steady pace matters more than the last few milliseconds here.
  vsync_ = options.vsync;
  if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) softPacing_ = true;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  interval_ = 1.0 / 60.0;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 30)
    interval_ = 1.0 / double(mode.refresh_rate);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    Screen::SetRefreshRate({unsigned(mode.refresh_rate), 1});
  Screen::SetSleepTimeout(Screen::sleepTimeout());  // the desktop's screen saver follows the setting
  float ddpi = 0;
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    Screen::SetDpi(ddpi);
  RefreshSize();
  current_ = this;
  Log::Info(std::string("Window opened with ") +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return true;
}

void Window::Close() {
  if (!window_) return;
  if (frameFence_) glDeleteSync(static_cast<GLsync>(frameFence_));
  frameFence_ = nullptr;
  // GPU objects still alive must stop using names of this context before it goes.
  GlContext::End();
  if (context_) SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  context_ = nullptr;
  if (current_ == this) current_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::RefreshSize() {
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
  Screen::SetSize(drawableW_, drawableH_);
}

bool Window::PumpEvents() {
  bool keepOpen = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        keepOpen = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) RefreshSize();
        // A minimised window is the desktop's "in the background"; a focus loss alone is not.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          minimized_ = true;
          if (Runtime* rt = Runtime::Current()) rt->SetApplicationPaused(true);
        }
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
          minimized_ = false;
          if (Runtime* rt = Runtime::Current()) rt->SetApplicationPaused(false);
        }
        break;
      // Phones: the application leaves for the background and comes back.
      case SDL_APP_WILLENTERBACKGROUND:
        if (Runtime* rt = Runtime::Current()) rt->SetApplicationPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (Runtime* rt = Runtime::Current()) rt->SetApplicationPaused(false);
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                              (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
          ToggleFullscreen();
          continue;
        }
        break;
      default:
        break;
    }
    TranslateSdlEvent(e, drawableW_, drawableH_);
  }
  SyncSdlTextInput();
  return keepOpen;
}

void Window::ToggleFullscreen() {
  if (!window_) return;
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  RefreshSize();
}

namespace {

double NowSeconds() {
  return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

// One pause of a busy wait: tells the core we are spinning, without leaving the CPU.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
  _mm_pause();
#elif defined(__aarch64__) || defined(__arm__)
  asm volatile("yield");
#endif
}

}  // namespace

void Window::FinishFrameInDriver() {
  // Some drivers do no work at a swap (EGL pbuffers under SDL's offscreen driver), so each
  // frame's commands would pile up inside the driver without end. A flush hands them
  // over, and waiting for the previous frame's fence keeps at most one frame in flight,
  // as a real swap chain does. Where the swap already did both, this costs nothing.
  glFlush();
  if (frameFence_) {
    GLsync previous = static_cast<GLsync>(frameFence_);
    glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);  // 1 s at most
    glDeleteSync(previous);
  }
  frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void Window::WaitUntil(double deadline) {
  double t = NowSeconds();
  // Sleep until a margin before the deadline, then spin the rest. The margin follows how
  // late sleeps usually wake here (a running mean; a rare late wake-up only makes that
  // frame a little late), so the spin stays a fraction of a millisecond and one sleep
  // per frame is the only context switch.
  while (deadline - t > sleepMargin_) {
    const double want = deadline - t - sleepMargin_;
    std::this_thread::sleep_for(std::chrono::duration<double>(want));
    const double after = NowSeconds();
    const double late = std::max(0.0, (after - t) - want);
    oversleep_ += (std::min(late, 0.004) - oversleep_) * 0.05;
    sleepMargin_ = std::clamp(oversleep_ * 1.25 + 0.00005, 0.00015, 0.002);
    t = after;
  }
  while (t < deadline) {
    CpuRelax();
    t = NowSeconds();
  }
}

void Window::Present() {
  if (!window_) return;
  SDL_GL_SwapWindow(window_);
  FinishFrameInDriver();
  if (contentDrawn_ && firstFrameMs_ < 0) firstFrameMs_ = ProcessClock::SecondsSinceStart() * 1000.0;
  contentDrawn_ = false;
  if (!vsync_) return;
  double t = NowSeconds();
  if (!softPacing_) {
    // Vsync that works holds every swap near the refresh interval; a run of frames well
    // under it means the swap interval is ignored and pacing is ours to do.
    fastFrames_ = (lastPresent_ > 0 && t - lastPresent_ < interval_ * 0.6) ? fastFrames_ + 1 : 0;
    if (fastFrames_ >= 30) {
      softPacing_ = true;
      nextDeadline_ = t + interval_;
    }
    lastPresent_ = t;
    return;
  }
  // Never faster than the game's target frame rate, when it sets one below the display's.
  const int target = Screen::targetFrameRate();
  const double interval = target > 0 ? std::max(interval_, 1.0 / double(target)) : interval_;
  if (nextDeadline_ <= 0) nextDeadline_ = t + interval;
  heapTrim_.TrimIfDue(t, nextDeadline_ - t);  // in time the wait would sleep through
  WaitUntil(nextDeadline_);
  t = NowSeconds();
  // Fixed steps keep the pace even; after a long frame start again from now (no burst).
  nextDeadline_ += interval;
  if (nextDeadline_ < t) nextDeadline_ = t + interval;
  lastPresent_ = t;
}

}  // namespace engine
