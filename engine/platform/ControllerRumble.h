// ControllerRumble: the desktop's vibrator, the rumble of connected game controllers.
//
// SDL's game controller layer starts on first use (never in headless runs, which open no
// devices); controllers connected then are opened. SDL's SDL_CONTROLLERDEVICEADDED and
// REMOVED events, seen through an event watch (so the window's event loop needs no
// change), only mark the list stale: the next call on the main thread opens what was
// connected and closes what was pulled out, whichever thread SDL announced it on. A
// vibration rumbles every open controller that has rumble; a pattern is stepped by a
// persistent routine in real time.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/platform/Vibrator.h"

struct _SDL_GameController;
union SDL_Event;

namespace engine {

class ControllerRumble : public Vibrator {
 public:
  ControllerRumble() = default;
  ~ControllerRumble() override;
  ControllerRumble(const ControllerRumble&) = delete;
  ControllerRumble& operator=(const ControllerRumble&) = delete;

  bool IsOnMobile() const override { return false; }
  /// A connected controller that can rumble.
  bool HasVibrator() override;
  void Vibrate(int64_t milliseconds) override;
  void Vibrate(std::span<const int64_t> pattern, int repeat) override;
  void Cancel() override;

  /// Motor strength of a vibration, 0..65535 for both motors.
  static constexpr uint16_t kStrength = 0xC000;

 private:
  struct Pad {
    _SDL_GameController* controller;
    int32_t instanceId;
  };
  /// Starts SDL's controller layer once and opens what is connected; false when it can't.
  bool Start();
  /// Opens newly connected controllers and closes pulled-out ones when SDL said so.
  void Sync();
  void Rumble(uint16_t strength, uint32_t milliseconds);
  static int OnEvent(void* self, SDL_Event* event);
  Routine PlayPattern(std::vector<int64_t> pattern, int repeat);

  bool started_ = false;
  bool available_ = false;
  std::atomic<bool> stale_{false};
  std::vector<Pad> pads_;
  RoutineHandle pattern_;
};

}  // namespace engine
