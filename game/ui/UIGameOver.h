// UIGameOver: the game-over page: the score, the best score, and a tap to play again.
// The coin payout, the revive offer with its countdown and the buttons come with the full
// game-over page.
#pragma once

#include "engine/core/Object.h"
#include "game/ui/UIPage.h"

namespace engine { class Text; }

class UIGameOver : public UIPage {
 public:
  engine::Handle<engine::Text> titleText, scoreText, bestText, hintText;
  int lastScore = 0, lastHighScore = 0;
  bool lastNewHighScore = false, lastEnableRevive = false;
  int shownCount = 0;

  void ShowGameOverPanel(int score, int highScore, bool newHighScore, bool enableRevive);

  void Initialise() override {}
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  void Update() override;

  static UIGameOver* Build();

 private:
  float shownAt_ = 0;
};
