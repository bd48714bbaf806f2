// InputState: the runtime's queued and current input (engine-internal; use Input).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace engine {

struct InputState {
  // Queued since the last input step.
  std::vector<PointerEvent> pending;
  std::array<int, static_cast<size_t>(Key::Count)> pendingKeyDowns{};
  std::array<int, static_cast<size_t>(Key::Count)> pendingKeyUps{};
  float pendingScroll = 0;
  std::string pendingText;

  // This frame.
  std::vector<PointerEvent> events;
  int downCount = 0;
  int upCount = 0;
  bool held = false;
  Vector2 position{};
  std::array<bool, static_cast<size_t>(Key::Count)> keyDown{};
  std::array<int, static_cast<size_t>(Key::Count)> keyDownCount{};
  std::array<bool, static_cast<size_t>(Key::Count)> keyHeld{};
  float scroll = 0;
  bool usedByUI = false;
  std::string text;
  std::string composition;
  // Text input asked for during the current frame, and during the last one.
  bool textWantedNow = false;
  bool textWanted = false;

  InputState() {
    pending.reserve(32);
    events.reserve(32);
    pendingText.reserve(Input::kMaxFrameText);
    text.reserve(Input::kMaxFrameText);
    composition.reserve(64);
  }
  /// Makes the queued input this frame's input.
  void BeginFrame();
};

}  // namespace engine
