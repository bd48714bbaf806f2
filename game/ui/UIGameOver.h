// UIGameOver: the game-over page: the score, the best score, and a tap to play again.
// The coin payout, the revive offer with its countdown and the buttons come with the full
// game-over page.
//
// The coins collected in the run were credited as they were picked up; here they fly as
// a coin cloud from the run's coin figure to the balance counter, which counts up to the
// balance as they land.
#pragma once

#include "engine/core/Object.h"
#include "game/ui/UIPage.h"

namespace engine { class Text; }
class CurrencyUIPanelSimple;

class UIGameOver : public UIPage {
 public:
  engine::Handle<engine::Text> titleText, scoreText, bestText, hintText;
  int lastScore = 0, lastHighScore = 0;
  bool lastNewHighScore = false, lastEnableRevive = false;
  int shownCount = 0;
  /// The coin balance (the cloud's target) and the run's coins (where the cloud starts).
  engine::Handle<CurrencyUIPanelSimple> currencyPanel, runCoinsPanel;
  /// Most elements of one coin cloud.
  static constexpr int maxCloudElements = 15;

  void ShowGameOverPanel(int score, int highScore, bool newHighScore, bool enableRevive);

  void Initialise() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  void Update() override;

  static UIGameOver* Build();

 private:
  /// Flies the run's coins not shown yet to the balance counter.
  void PresentRunCoins();
  float shownAt_ = 0;
  /// The run's coins already flown on this page (a revive brings a second game-over).
  int coinsPresented_ = 0;
};
