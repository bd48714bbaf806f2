// UIGameOver: the page shown when a run ends. It shows the run's final score and the best
// score ("NEW BEST" when the run beat it), offers once per run a revive for a rewarded
// video with a ring that drains over the offer's time, and then the navigation: the home
// button, and a cloud of coins flying from the score to the coin counter that pays the
// final score into the balance.
//
// Flow: the run controller hides the HUD, shows this page and calls ShowGameOverPanel.
// With a revive on offer the revive routine runs: the skip button, the revive label and
// the revive button pop in, the ring drains on scaled game time, and when the offer ends
// (timed out, skipped or taken) the controls slide out and the navigation follows. The
// routine keeps running while the page is hidden: after a revive it still slides the
// controls out and pays this game-over's score through its cloud.
//
// Payment: the final score is paid once per game-over, by whichever comes first of the
// cloud's first arrival, the home action and the replay action.
//
// Keys: Enter takes the revive while it is offered, Escape (or the back key) skips it;
// once the home button is up, either goes home.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/framework/TweenCase.h"
#include "game/ui/UIPage.h"
#include "game/ui/UIScalableObject.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class CurrencyUIPanelSimple;

class UIGameOver : public UIPage {
 public:
  /// Seconds the revive offer stays open (the tuning asset's "reviveWaitTime").
  float reviveWaitTime = 5;
  /// The ring around the revive button; its fill is the offer time left.
  engine::Handle<engine::Image> reviveFillImage;
  engine::Handle<engine::Text> highScoreText, highScoreLableText, finalScoreText;
  UIScalableObject finalScoreScalable, highScoreScalabe;
  engine::Handle<engine::Button> skipReviveButton, reviveButton, homeButton;
  UIScalableObject reviveButtonScalable, reviveLableScalabe, skipReviveButtonScalabe, homeButtonScalable;
  /// The coin counter, also where the coin cloud lands.
  engine::Handle<CurrencyUIPanelSimple> currencyPanel;
  /// The revive offer is open.
  bool reviveAvailable = false;
  /// The player skipped the offer, or it ran out.
  bool reviveSkiped = false;
  /// This game-over's coins have been paid.
  bool rewardReceived = false;
  engine::Vector2 skipButtonDeffaultAnchoredPos, reviveButtonDeffaultAnchoredPos,
      reviveButtonLableDeffaultAnchoredPos;
  /// The score shown and paid.
  int finalScore = 0;

  /// Elements of the coin cloud and the kind it is registered under.
  static constexpr int kCloudElements = 15;
  static constexpr const char* kCloudKey = "Coins";

  /// Remembers the controls' positions, binds the buttons, sets up the coin counter.
  void Initialise() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  void Update() override;

  /// The run controller's call after it has shown the page: muffles the music, then
  /// DisplayGameOverPanel.
  void ShowGameOverPanel(int finalScore, int highScore, bool newHighScore, bool enableRevive);
  /// Fills the labels, pops the scores in and starts the revive offer (when enabled and a
  /// video is ready) or the navigation.
  void DisplayGameOverPanel(int finalScore, int highScore, bool newHighScore, bool enableRevive);
  /// Whether a rewarded video of the configured kind is loaded.
  bool IsRewardBasedVideoReady() const;
  /// The revive button: revives while the offer is open, otherwise nothing.
  void ReviveForVideo();
  /// Closes the offer and asks the run controller for the revive video.
  void RevivePlayer();
  /// The run controller's word that the revive video paid: the next showing is a new
  /// game-over. Without it, a showing after a revive request is this one again.
  void OnReviveRewarded();
  /// The skip button: the offer ends in the next frame.
  void SkipRevive();
  /// Pays if unpaid, saves, then reloads the scene to the main menu.
  void HomeButton();
  /// Pays if unpaid, then reloads the scene at once (no save).
  void ReplayButton();
  /// Pops the home button in and flies the coin cloud that pays the final score.
  void ShowNavigationPanel();

  /// Whether the revive routine is still running (tests and the screenshot tool).
  bool IsReviveRoutineRunning() const;
  /// Seconds left on the open offer.
  float ReviveTimeLeft() const { return timer_; }

  static UIGameOver* Build();

 private:
  engine::Routine ReviveRoutine();
  engine::Routine RestartRoutine();
  void StopReviveRoutine();
  void KillSlideTweens();
  /// Credits the final score once for this game-over.
  void PayReward();

  engine::RoutineHandle reviveRoutine_;
  float timer_ = 0;
  TweenCaseRef skipSlide_, reviveSlide_, labelSlide_;
  /// Counts game-overs shown, so a cloud from an earlier one never pays for a later one.
  uint32_t gameOverSerial_ = 0;
  /// The navigation of the current game-over is up (its cloud may be flying).
  bool navigationShown_ = false;
  /// A restart is under way; further home or replay presses are ignored.
  bool restarting_ = false;
  /// A revive video was asked for and has not paid yet.
  bool reviveRequested_ = false;
};
