/*
 * Turns vibration requests into rumble on the open game controllers. The Vibrate calls and
 * HasVibrator go through Start, which brings up SDL's controller layer on demand, and Sync then
 * brings pads_ up to date when OnEvent has marked it stale. A single length is handed to SDL as
 * one timed rumble, while a pattern runs as a routine, and starting either one stops the pattern
 * before it.
 */
#include "engine/platform/ControllerRumble.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

ControllerRumble::~ControllerRumble() {
  // The order matters: the routine uses pads_, SDL would call OnEvent on a dead object if the
  // watch stayed, and controllers must be closed before their subsystem quits.
  Routines::Stop(pattern_);
  if (!available_) return;
  SDL_DelEventWatch(&ControllerRumble::OnEvent, this);
  for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
  pads_.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool ControllerRumble::Start() {
  if (started_) return available_;
  Runtime* rt = Runtime::Current();
  if (!rt || rt->headless()) return false;  // headless runs open no devices; try again in a window
  // Set before the attempt, so a failure is remembered and not tried again.
  started_ = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("[Vibration]: game controllers are unavailable: ") + SDL_GetError());
    return false;
  }
  available_ = true;
  // The watch goes in before the first scan, so a controller connected during the scan marks the
  // list stale again.
  SDL_AddEventWatch(&ControllerRumble::OnEvent, this);
  stale_ = true;
  Sync();
  return true;
}

void ControllerRumble::Sync() {
  // The flag is cleared before the scan, not after, so an event arriving meanwhile is kept for the
  // next call.
  if (!stale_.exchange(false)) return;
  std::erase_if(pads_, [](const Pad& p) {
    if (SDL_GameControllerGetAttached(p.controller)) return false;
    SDL_GameControllerClose(p.controller);
    return true;
  });
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // Pads are matched by instance id because a device index shifts when another device goes.
    const int32_t id = SDL_JoystickGetDeviceInstanceID(i);
    if (std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.instanceId == id; })) continue;
    if (SDL_GameController* c = SDL_GameControllerOpen(i)) pads_.push_back({c, id});
  }
}

int ControllerRumble::OnEvent(void* self, SDL_Event* event) {
  if (event->type == SDL_CONTROLLERDEVICEADDED || event->type == SDL_CONTROLLERDEVICEREMOVED)
    static_cast<ControllerRumble*>(self)->stale_ = true;
  return 1;
}

bool ControllerRumble::HasVibrator() {
  if (!Start()) return false;
  Sync();
  return std::any_of(pads_.begin(), pads_.end(),
                     [](const Pad& p) { return SDL_GameControllerHasRumble(p.controller) == SDL_TRUE; });
}

void ControllerRumble::Rumble(uint16_t strength, uint32_t milliseconds) {
  Sync();
  for (Pad& p : pads_)
    if (SDL_GameControllerHasRumble(p.controller)) SDL_GameControllerRumble(p.controller, strength, strength, milliseconds);
}

void ControllerRumble::Vibrate(int64_t milliseconds) {
  if (milliseconds <= 0 || !Start()) return;
  Routines::Stop(pattern_);
  // Capped before the cast, which would otherwise wrap: 4294967296 ms would become 0.
  Rumble(kStrength, uint32_t(std::min<int64_t>(milliseconds, UINT32_MAX)));
}

// The pattern is taken by value, as the routine outlives the caller's span.
Routine ControllerRumble::PlayPattern(std::vector<int64_t> pattern, int repeat) {
  size_t i = 0;
  while (i < pattern.size()) {
    const bool on = i % 2 == 1;  // even entries pause, odd ones vibrate
    const uint32_t ms = uint32_t(std::clamp<int64_t>(pattern[i], 0, UINT32_MAX));
    Rumble(on ? kStrength : 0, on ? ms : 0);
    if (ms > 0) co_await WaitForSecondsRealtime(float(ms) / 1000.0f);
    // With {100, 200} and repeat 0 it pauses 100 ms, rumbles 200 ms and returns to entry 0; with
    // repeat -1 it ends after entry 1.
    if (++i == pattern.size() && repeat >= 0) i = size_t(repeat);
  }
  Rumble(0, 0);
}

void ControllerRumble::Vibrate(std::span<const int64_t> pattern, int repeat) {
  int64_t total = 0;
  for (int64_t ms : pattern) total += std::max<int64_t>(ms, 0);
  if (total <= 0 || !Start()) return;  // a pattern of no length would never wait
  Routines::Stop(pattern_);
  pattern_ = Routines::StartPersistent(PlayPattern({pattern.begin(), pattern.end()}, repeat));
}

void ControllerRumble::Cancel() {
  // A stopped routine doesn't reach its closing Rumble(0, 0), so the motors are switched off here.
  Routines::Stop(pattern_);
  if (available_) Rumble(0, 0);
}

}  // namespace engine
