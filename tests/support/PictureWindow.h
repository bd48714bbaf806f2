// Test helper for tests that draw a picture: opens a window without vsync (SDL's offscreen
// driver when there is no display) beside a drawing runtime, sets up a fogged main camera,
// names files beside the test binary, counts the colours a picture holds and takes a
// picture of the screen into a PNG there.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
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

/// A drawing runtime and its window. The runtime is declared first so it outlives the window.
struct PictureRun {
  std::unique_ptr<engine::Runtime> rt;
  engine::Window window;
  std::string error;

  /// Starts a drawing runtime and opens the window at w x h; false (the runtime shut down
  /// again, the reason in `error`) when no display can be had.
  bool Open(const char* title, int w, int h) {
    engine::RuntimeOptions o;
    o.headless = false;
    rt = std::make_unique<engine::Runtime>(std::move(o));
    if (OpenPictureWindow(window, title, w, h, error)) return true;
    rt.reset();
    return false;
  }
  /// Runs `frames` frames, presenting each.
  void Draw(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      rt->Frame();
      window.Present();
    }
  }
};

/// Night-blue fog from 12 units out to `fogEnd`, and the main camera at `at` clearing to
/// the fog colour with a far plane at 200.
inline engine::Camera* FoggedMainCamera(engine::Vector3 at, float fogEnd) {
  engine::RenderSettings& rs = engine::RenderSettings::Get();
  rs.fog = true;
  rs.fogColor = engine::Color::FromRGBA8(38, 52, 92);
  rs.fogStartDistance = 12;
  rs.fogEndDistance = fogEnd;
  engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
  camGo->tag = "MainCamera";
  camGo->transform()->SetPosition(at);
  auto* cam = camGo->AddComponent<engine::Camera>();
  cam->backgroundColor = rs.fogColor;
  cam->farClipPlane = 200;
  return cam;
}

/// Distinct colours at 4 bits a channel over every fourth pixel of RGBA8 `px`: a blank
/// or flat screen gives a handful, a drawn scene many.
inline size_t CoarseColourCount(const std::vector<uint8_t>& px) {
  std::set<int> colours;
  for (size_t i = 0; i + 3 < px.size(); i += 16)
    colours.insert((px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4));
  return colours.size();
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

/// Draws one frame of `pic` into the PNG `name` beside the test binary, handing its pixels
/// back, and fails the test when the file can't be written or the picture is blank (30
/// coarse colours or fewer).
inline void ShootScreen(PictureRun& pic, const char* name, std::vector<uint8_t>& px, int& w, int& h) {
  engine::Renderer& r = engine::Renderer::Install(pic.window, PathBesideTestBinary(name));
  pic.Draw(1);
  ASSERT_TRUE(r.ReadPixels(px, w, h));
  ASSERT_TRUE(engine::Renderer::WriteScreenshot()) << name;
  EXPECT_GT(CoarseColourCount(px), 30u) << name << ": a picture, not a blank screen";
}
inline void ShootScreen(PictureRun& pic, const char* name) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ShootScreen(pic, name, px, w, h);
}

}  // namespace testutil
