// Test helper for tests that draw a picture: opens a window without vsync (SDL's offscreen
// driver when there is no display) and names files beside the test binary.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/render/Window.h"

namespace testutil {

/// Opens `window` at w x h; false with the reason in `error` when no display can be had.
inline bool OpenPictureWindow(engine::Window& window, const char* title, int w, int h,
                              std::string& error) {
  if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::WindowOptions wo;
  wo.width = w;
  wo.height = h;
  wo.vsync = false;
  wo.title = title;
  return window.Open(wo, error);
}

/// `name` in the directory of the running test binary.
inline std::string PathBesideTestBinary(const std::string& name) {
  std::string path = name;
  if (char* base = SDL_GetBasePath()) {
    path = std::string(base) + name;
    SDL_free(base);
  }
  return path;
}

}  // namespace testutil
