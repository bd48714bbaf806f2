// The window's event pump turns the desktop's minimise and restore, and a phone's move to
// the background and back, into the application pause; a focus loss alone is no pause.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/PictureWindow.h"

using namespace engine;

namespace {

struct PauseListener : Component {
  std::vector<bool> calls;
  void OnApplicationPause(bool pause) override { calls.push_back(pause); }
};

void PushWindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  SDL_PushEvent(&e);
}

void PushAppEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

TEST(WindowPause, MinimiseAndTheBackgroundPauseAFocusLossDoesNot) {
  testutil::PictureRun run;
  if (!run.Open("pause", 320, 180)) GTEST_SKIP() << "no display: " << run.error;
  auto* listener = GameObject::Create("Listener")->AddComponent<PauseListener>();
  run.window.PumpEvents();
  listener->calls.clear();  // whatever the window manager said while the window opened

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  run.window.PumpEvents();
  EXPECT_TRUE(listener->calls.empty());
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  run.window.PumpEvents();
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  run.window.PumpEvents();
  PushAppEvent(SDL_APP_WILLENTERBACKGROUND);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // both, as some systems send: one pause
  run.window.PumpEvents();
  PushAppEvent(SDL_APP_DIDENTERFOREGROUND);
  run.window.PumpEvents();
  EXPECT_EQ(listener->calls, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
