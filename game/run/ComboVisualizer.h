// ComboVisualizer: the glow that follows the ball in a combo tier. Tier changes arrive
// through OnNewState; the glow's particles come with the combo visuals.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/run/RunTypes.h"

class ComboVisualizer : public engine::Component {
 public:
  static inline ComboVisualizer* instance = nullptr;
  engine::Color basicStateColor{0.4f, 0.9f, 1.0f, 1};
  engine::Color middleStateColor{1.0f, 0.75f, 0.2f, 1};
  engine::Color ultraStateColor{1.0f, 0.3f, 0.6f, 1};
  engine::Color normalStateTextColor{1, 1, 1, 1};
  engine::Color basicStateTextColor{0.4f, 0.9f, 1.0f, 1};
  engine::Color middleStateTextColor{1.0f, 0.75f, 0.2f, 1};
  engine::Color ultraStateTextColor{1.0f, 0.3f, 0.6f, 1};
  engine::Color breakStateTextColor{1.0f, 0.25f, 0.25f, 1};
  bool isActive = false;
  ComboState shownState = ComboState::None;

  void OnNewState(ComboState state) {
    shownState = state;
    isActive = state != ComboState::None;
  }
  void HideGraphics() { isActive = false; }
  void ShowGraphics() { isActive = true; }
  engine::Color GetStateColor(ComboState state) const {
    switch (state) {
      case ComboState::None: return normalStateTextColor;
      case ComboState::Basic: return basicStateTextColor;
      case ComboState::Middle: return middleStateTextColor;
      case ComboState::Ultra: return ultraStateTextColor;
    }
    return breakStateTextColor;
  }
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};
