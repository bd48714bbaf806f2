// ScoreAnimationController: the queue, the display routine and its tweens.
#include "game/run/ScoreAnimationController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/TweenExtensions.h"

using namespace engine;

void ScoreAnimationController::Awake() { queue.reserve(32); }

void ScoreAnimationController::ShowScoreText() {
  KillActive(scoreFade_.get());
  if (scoreText) scoreFade_ = DOFade(scoreText, 1, 0.7f)->SetEasing(Ease::Type::QuartIn);
  isAnimationActive = true;
  // After a hide, a routine parked on the empty queue is still running, so it is picked up again
  // here; one that has left its loop is replaced.
  if (!IsDisplayRunning()) displayRoutine_ = StartRoutine(DisplayRoutine());
}

void ScoreAnimationController::HideScoreText() {
  KillActive(scoreFade_.get());
  if (scoreText) scoreFade_ = DOFade(scoreText, 0, 2.0f)->SetEasing(Ease::Type::QuartIn);
  isAnimationActive = false;
}

void ScoreAnimationController::UpdateScore(int newScore, int additionalPoints, float scale) {
  // The scale isn't queued with the entry: an entry still waiting punches with the newest one.
  punchScale = scale;
  if (!isAnimationActive) return;
  queue.push_back({newScore, additionalPoints});
  // Ends the wait of the "+N" on show: the routine's timer loop stops at its next check.
  timer = 0;
}

void ScoreAnimationController::AddScore() {
  int amount = Random::Range(1, 4);
  devScore += amount;
  UpdateScore(devScore, amount, 1.15f);
}

bool ScoreAnimationController::IsDisplayRunning() const {
  return displayRoutine_ && Routines::IsRunning(displayRoutine_);
}

void ScoreAnimationController::Punch() {
  if (!scoreTextRect) return;
  KillActive(punch_.get());
  punch_ = DOPushScale(scoreTextRect, punchScale, 1.0f, punchScaleTime * 0.3f, punchScaleTime * 0.7f,
                       Ease::Type::CubicIn, Ease::Type::CubicOut);
}

// The "+N" label starts just right of the number, however many digits it has.
void ScoreAnimationController::PlaceBesideScore(Text* label) {
  RectTransform* rt = RectOf(label->gameObject());
  if (!rt || !scoreText || !scoreTextRect) return;
  Vector2 p = rt->anchoredPosition();
  // Half the width leads from the centre of the number to its right edge: at x 0 and width 80 the
  // label goes to 54. The new total must be set before this measures it.
  p.x = scoreTextRect->anchoredPosition().x + scoreText->preferredWidth() * 0.5f + 14;
  rt->SetAnchoredPosition(p);
}

Routine ScoreAnimationController::DisplayRoutine() {
  while (isAnimationActive) {
    while (queue.empty()) co_await NextFrame();

    // A copy, since updates pushed during the waits below may move the queue's storage.
    const NewScore entry = queue.front();
    if (scoreText) scoreText->SetText(std::to_string(entry.newScore));
    Punch();

    // No wait on this path, so a row of such entries is worked through in one frame.
    if (entry.additionalPoints < 2) {
      queue.erase(queue.begin());
      continue;
    }

    const int slot = objectsToggle ? 1 : 0;
    currentText = objectsToggle ? additionalScoreText2 : additionalScoreText1;
    objectsToggle = !objectsToggle;
    KillActive(labelFade_[slot].get());
    if (currentText) {
      currentText->SetText("+" + std::to_string(entry.additionalPoints));
      currentText->color.a = 0.65f;
      PlaceBesideScore(currentText);
    }
    // The shown entry stays queued until its fade is over, so a size of 1 means nothing else
    // waits. With three queued, the first two go straight to their fade and the last stays 0.5 s.
    timer = queue.size() == 1 ? waitTime : 0.0f;
    while (timer > 0) {
      co_await NextFrame();
      timer -= Time::deltaTime();
    }
    if (currentText) labelFade_[slot] = DOFade(currentText, 0, hideTime)->SetEasing(Ease::Type::CubicIn);
    co_await WaitForSeconds(hideTime);
    queue.erase(queue.begin());
  }
  displayRoutine_ = {};
}
