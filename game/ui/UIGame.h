// UIGame: the in-run HUD page: the animated score at the top of the screen with its "+N"
// labels (ScoreAnimationController). The page appears with the score fading in and goes
// at once, without an exit animation. A coin counter at the top left shows the coins
// collected in this run, pulsing as each one comes in.
#pragma once

#include "engine/core/Object.h"
#include "game/ui/UIPage.h"

namespace engine { class Text; }
class ScoreAnimationController;
class CurrencyUIPanelSimple;

class UIGame : public UIPage {
 public:
  ScoreAnimationController* scoreAnimation = nullptr;
  /// The score label (also reachable through scoreAnimation).
  engine::Handle<engine::Text> scoreText;
  /// The run's coins (not the balance: that is on the game-over page).
  engine::Handle<CurrencyUIPanelSimple> coinsPanel;

  /// Forwards a new total and the points just added (0 only refreshes) to the display.
  void UpdateScoreText(int newScore, int addedPoints, float scale);
  void ShowScoreText();
  void HideScoreText();

  void Initialise() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  void OnDestroy() override;

  /// Shows the run's coin count; with pulse the counter also bounces once.
  void ShowRunCoins(bool pulse);

  /// The HUD page: its canvas, the score label and the two "+N" labels.
  static UIGame* Build();

 private:
  int coinsSubscription_ = 0;
};
