// InputState: the runtime's queued and current input (engine-internal; use Input).
#pragma once

#include <array>
#include <vector>

#include "engine/core/Input.h"

namespace engine {

struct InputState {
  // Queued since the last input step.
  std::vector<PointerEvent> pending;
  std::array<int, static_cast<size_t>(Key::Count)> pendingKeyDowns{};
  std::array<int, static_cast<size_t>(Key::Count)> pendingKeyUps{};
  float pendingScroll = 0;

  // This frame.
  std::vector<PointerEvent> events;
  int downCount = 0;
  int upCount = 0;
  bool held = false;
  Vector2 position{};
  std::array<bool, static_cast<size_t>(Key::Count)> keyDown{};
  std::array<bool, static_cast<size_t>(Key::Count)> keyHeld{};
  float scroll = 0;
  bool usedByUI = false;

  InputState() {
    pending.reserve(32);
    events.reserve(32);
  }
  /// Makes the queued input this frame's input.
  void BeginFrame();
};

}  // namespace engine
