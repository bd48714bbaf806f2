// ScorePointer: the "BEST" marker standing in the level at the best distance reached.
#pragma once

#include <string>

#include "engine/core/Component.h"

class ScorePointer : public engine::Component {
 public:
  /// Shows the text at x.
  void Initialize(const std::string& text, float x);
  /// Plays the animation of the ball passing the marker.
  void RunPassedAnimation();
  std::string text;
  bool passed = false;
};
