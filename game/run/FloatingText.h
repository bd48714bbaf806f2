// FloatingText: a combo text near the ball ("COMBO X7", the tier texts, "MISS"). Init
// shows a text in one of the looks; the float-away animation comes with the HUD.
#pragma once

#include <string>

#include "engine/core/Component.h"

class FloatingText : public engine::Component {
 public:
  enum class TextStyle : int { Normal = 0, BasicState = 1, MiddleState = 2, UltraState = 3, ComboBreak = 4 };

  static inline FloatingText* instance = nullptr;
  static inline bool hideNormalText = false;
  float movingSpeed = 100;
  float visibleTime = 1;
  TextStyle currentStyle = TextStyle::Normal;
  bool axcelerateFade = false;

  /// Shows the text in the style's look; the last two arguments are ignored.
  void Init(const std::string& textToDisplay, TextStyle style, float movingSpeed = 0, float visibleTime = 0);
  void AxcelerateFade() { axcelerateFade = true; }
  /// The text shown last (what a player reads), and how many times Init ran.
  const std::string& lastText() const { return lastText_; }
  int shownCount() const { return shownCount_; }

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

 private:
  std::string lastText_;
  int shownCount_ = 0;
};
