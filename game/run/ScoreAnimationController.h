// ScoreAnimationController: the animated score of the HUD. Every score update is queued;
// one display routine works through the queue: it shows the new total, punches the label
// (up to punchScale and back), and for two points or more shows "+N" in one of two
// alternating labels, which stays for waitTime when nothing else is waiting and then
// fades out. A new update cuts a waiting "+N" short.
//
// One routine serves the display: showing the HUD again (after a revive) keeps the
// routine that is already running instead of starting a second one on the same queue.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/framework/TweenCase.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class ScoreAnimationController : public engine::Component {
 public:
  /// One queued update: the total to show and the points just added.
  struct NewScore {
    int newScore = 0;
    int additionalPoints = 0;
  };

  engine::Text* scoreText = nullptr;
  engine::RectTransform* scoreTextRect = nullptr;
  engine::Text* additionalScoreText1 = nullptr;
  engine::Text* additionalScoreText2 = nullptr;
  float appearingTime = 0.25f;
  /// Seconds a "+N" stays when nothing else is queued.
  float waitTime = 0.5f;
  /// Fade-out time of a "+N".
  float hideTime = 0.12f;
  /// Whole punch: 30 % of it up, 70 % back down.
  float punchScaleTime = 0.2f;
  /// Waiting updates, oldest first (a few at most: reserved once, so scoring allocates
  /// nothing).
  std::vector<NewScore, engine::RecyclingAllocator<NewScore>> queue;  // recycled: reserved by every scene build
  engine::Text* currentText = nullptr;
  bool isAnimationActive = false;
  bool objectsToggle = false;
  float timer = 0;
  float punchScale = 1.15f;
  int devScore = 0;

  /// Fades the score in and starts the display (unless it is running already).
  void ShowScoreText();
  /// Fades the score out; later updates are dropped.
  void HideScoreText();
  /// Queues a new total and the points just added (0 or 1: no "+N"); scale is the punch.
  void UpdateScore(int newScore, int additionalPoints, float scale);
  /// Test entry point: adds 1 to 3 random points to a running total.
  void AddScore();

  bool IsDisplayRunning() const;

  void Awake() override;

 private:
  engine::Routine DisplayRoutine();
  void Punch();
  void PlaceBesideScore(engine::Text* label);

  engine::RoutineHandle displayRoutine_;
  TweenCaseRef scoreFade_, punch_, labelFade_[2];
};
