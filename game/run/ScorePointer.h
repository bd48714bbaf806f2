// ScorePointer: the "BEST" marker standing in the level at the best distance reached: a
// thin pole with a 3D label and a tall trigger zone the ball flies through. Passing it
// fires the animator's "OnPassed" trigger (the label pops and lifts).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/ObjectName.h"

namespace engine {
class Animator;
class TextMesh;
}  // namespace engine

class ScorePointer : public engine::Component {
 public:
  engine::Animator* animator = nullptr;
  engine::TextMesh* scoreText = nullptr;
  int animationHash = 0;
  /// The text shown (recycled storage: markers are built again at every scene load).
  engine::ObjectName text;

  /// The key of the label a run's best-distance marker shows ("BEST" in English).
  static constexpr const char* kBestKey = "GameOver_Best";

  /// Places the marker at (x, 0, 0) with the text.
  void Initialize(const std::string& textToDisplay, float xPosition);
  /// Places the marker with the text of `key` in the player's language, kept in that
  /// language when it changes.
  void InitializeLocalized(const char* key, float xPosition);
  /// Plays the animation of the ball passing the marker.
  void RunPassedAnimation();

  void Awake() override;

 private:
  // Shows `label` with a font of the label's script (the world text draws with one font).
  void SetLabel(std::string_view label);
  const char* key_ = nullptr;
};

/// Registers the "ScorePointer" template the pool of the same name copies.
void RegisterScorePointerTemplate();
