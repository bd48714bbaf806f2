// ScorePointer: the "BEST" marker standing in the level at the best distance reached: a
// thin pole with a 3D label and a tall trigger zone the ball flies through. Passing it
// fires the animator's "OnPassed" trigger (the label pops and lifts).
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Animator;
class TextMesh;
}  // namespace engine

class ScorePointer : public engine::Component {
 public:
  engine::Animator* animator = nullptr;
  engine::TextMesh* scoreText = nullptr;
  int animationHash = 0;
  /// The text shown.
  std::string text;

  /// Places the marker at (x, 0, 0) with the text.
  void Initialize(const std::string& textToDisplay, float xPosition);
  /// Plays the animation of the ball passing the marker.
  void RunPassedAnimation();

  void Awake() override;
};

/// Registers the "ScorePointer" template the pool of the same name copies.
void RegisterScorePointerTemplate();
