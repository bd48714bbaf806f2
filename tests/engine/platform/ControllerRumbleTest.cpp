// Desktop vibrator: SDL virtual game controllers stand in for real ones, so the rumble
// requests that reach a controller's motors can be read back, and hot-plugging is real.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/platform/ControllerRumble.h"

namespace {

using engine::ControllerRumble;

struct Motors {
  std::vector<std::pair<Uint16, Uint16>> calls;
  static int SDLCALL Rumble(void* self, Uint16 low, Uint16 high) {
    static_cast<Motors*>(self)->calls.emplace_back(low, high);
    return 0;
  }
};

struct ControllerRumbleTest : ::testing::Test {
  std::unique_ptr<engine::Runtime> rt;
  bool sdl = false;

  void SetUp() override {
    engine::RuntimeOptions o;
    o.clock = std::make_unique<engine::SteppedClock>(1.0 / 60.0);
    o.headless = false;  // headless runs open no devices
    rt = std::make_unique<engine::Runtime>(std::move(o));
    sdl = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!sdl) GTEST_SKIP() << "SDL's game controller layer is unavailable: " << SDL_GetError();
  }
  void TearDown() override {
    rt.reset();
    if (sdl) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  /// A virtual game controller; with motors, it can rumble. Returns its device index.
  static int Attach(Motors* motors) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = 6;
    d.nbuttons = 15;
    d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    d.name = "test pad";
    d.userdata = motors;
    if (motors) d.Rumble = &Motors::Rumble;
    return SDL_JoystickAttachVirtualEx(&d);
  }
};

TEST_F(ControllerRumbleTest, OnlyAControllerWithRumbleVibratesAndHotPlugIsFollowed) {
  ControllerRumble rumble;
  EXPECT_FALSE(rumble.IsOnMobile());
  EXPECT_FALSE(rumble.HasVibrator());  // nothing connected

  const int still = Attach(nullptr);  // a controller without motors
  ASSERT_GE(still, 0) << SDL_GetError();
  EXPECT_FALSE(rumble.HasVibrator());

  Motors motors;
  const int pad = Attach(&motors);  // connected after the start: seen through SDL's event
  ASSERT_GE(pad, 0) << SDL_GetError();
  EXPECT_TRUE(rumble.HasVibrator());
  rumble.Vibrate(100);
  ASSERT_EQ(motors.calls.size(), 1u);
  EXPECT_EQ(motors.calls[0], std::make_pair(ControllerRumble::kStrength, ControllerRumble::kStrength));
  rumble.Cancel();
  ASSERT_EQ(motors.calls.size(), 2u);
  EXPECT_EQ(motors.calls[1], std::make_pair(Uint16(0), Uint16(0)));
  rumble.Vibrate(0);  // no length: nothing
  EXPECT_EQ(motors.calls.size(), 2u);

  // A pattern: pause 0, buzz 100 ms, pause 50 ms, buzz 100 ms, then still. (SDL passes on
  // only changes, so the opening pause, already still, reaches no motor.)
  const std::vector<int64_t> pattern{0, 100, 50, 100};
  rumble.Vibrate(pattern, -1);
  for (int i = 0; i < 30; ++i) rt->Frame();  // half a second of frames
  std::vector<bool> on;
  for (size_t i = 2; i < motors.calls.size(); ++i) on.push_back(motors.calls[i].first != 0);
  EXPECT_EQ(on, (std::vector<bool>{true, false, true, false}));

  // A repeating pattern goes on until cancelled.
  const std::vector<int64_t> pulse{50, 50};
  rumble.Vibrate(pulse, 0);
  const size_t before = motors.calls.size();
  for (int i = 0; i < 30; ++i) rt->Frame();
  EXPECT_GE(motors.calls.size() - before, 5u);  // several passes, not one
  rumble.Cancel();
  const size_t cancelled = motors.calls.size();
  for (int i = 0; i < 30; ++i) rt->Frame();
  EXPECT_EQ(motors.calls.size(), cancelled);
  EXPECT_EQ(motors.calls.back(), std::make_pair(Uint16(0), Uint16(0)));

  SDL_JoystickDetachVirtual(pad);
  EXPECT_FALSE(rumble.HasVibrator());
  SDL_JoystickDetachVirtual(still);
}

}  // namespace
