// The HUD's score display: the queue of score updates, the punch of the number, the two
// alternating "+N" labels and their timings, updates while hidden, and a second showing of
// the page (after a revive) sharing the display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/Tween.h"
#include "game/run/ScoreAnimationController.h"
#include "game/ui/UIGame.h"
#include "tests/game/run/TweenedUIFixture.h"

using namespace engine;

namespace {

struct ScoreDisplay : TweenedUIFixture {
  UIGame* page = nullptr;
  ScoreAnimationController* anim = nullptr;

  ScoreDisplay() {
    BuildScope scope;
    page = UIGame::Build();
    anim = page->scoreAnimation;
  }

  Text* plus(int i) const { return i == 1 ? anim->additionalScoreText1 : anim->additionalScoreText2; }
  float scale() const { return anim->scoreTextRect->localScale().x; }
  // What the player reads in the "+N" slots: "" when a label is invisible.
  std::string Visible(int i) const { return plus(i)->color.a > 0.01f ? plus(i)->text() : ""; }
};

TEST_F(ScoreDisplay, SmallUpdatesShowTheTotalAndPunchWithoutPlusLabel) {
  // The swallowed first landing sends (0, 1); a display refresh sends 0 points.
  for (int points : {1, 0}) {
    anim->ShowScoreText();
    rt.Frame();
    float t0 = Now();
    anim->UpdateScore(42 + points, points, 1.15f);
    float peak = 1;
    while (Now() - t0 < 0.3f) {
      rt.Frame();
      peak = std::max(peak, scale());
      EXPECT_EQ(Visible(1), "");
      EXPECT_EQ(Visible(2), "");
    }
    EXPECT_EQ(anim->scoreText->text(), std::to_string(42 + points));
    // Frames land either side of the 0.06 s peak; the scale never passes the punch scale.
    EXPECT_GT(peak, 1.1f) << points;
    EXPECT_LE(peak, 1.15f + 1e-4f) << points;
    EXPECT_NEAR(scale(), 1.0f, 1e-4f);
    EXPECT_TRUE(anim->queue.empty());
  }
}

TEST_F(ScoreDisplay, QueuedUpdatesAlternateLabelsAndOnlyTheLastWaits) {
  anim->ShowScoreText();
  rt.Frame();
  float t0 = Now();
  anim->UpdateScore(3, 3, 1.15f);
  anim->UpdateScore(7, 4, 1.15f);
  anim->UpdateScore(12, 5, 1.15f);
  // Each entry with others behind it shows for one fade (0.12 s); the last, alone in the
  // queue, waits 0.5 s before its fade.
  struct Sample {
    float at;
    const char* score;
    const char* label1;
    const char* label2;
  };
  const Sample samples[] = {
      {0.05f, "3", "+3", ""},
      {0.19f, "7", "", "+4"},
      {0.32f, "12", "+5", ""},
      {0.70f, "12", "+5", ""},
      {0.95f, "12", "", ""},
  };
  for (const Sample& s : samples) {
    StepTo(t0, s.at);
    EXPECT_EQ(anim->scoreText->text(), s.score) << s.at;
    EXPECT_EQ(Visible(1), s.label1) << s.at;
    EXPECT_EQ(Visible(2), s.label2) << s.at;
  }
  EXPECT_TRUE(anim->queue.empty());
  EXPECT_NEAR(plus(1)->color.a, 0.0f, 1e-4f);
}

TEST_F(ScoreDisplay, PlusLabelIsShownAtSixtyFivePercent) {
  anim->ShowScoreText();
  rt.Frame();
  anim->UpdateScore(5, 5, 1.15f);
  rt.Frame();
  EXPECT_EQ(plus(1)->text(), "+5");
  EXPECT_FLOAT_EQ(plus(1)->color.a, 0.65f);
}

TEST_F(ScoreDisplay, NextUpdateCutsAWaitingPlusLabelShort) {
  anim->ShowScoreText();
  rt.Frame();
  float t0 = Now();
  anim->UpdateScore(5, 5, 1.15f);
  StepTo(t0, 0.2f);
  EXPECT_EQ(Visible(1), "+5");
  anim->UpdateScore(8, 3, 1.15f);
  // The waiting "+5" fades at once: the "+3" follows after one fade, well before the
  // 0.5 s the first one would have stayed.
  StepTo(t0, 0.36f);
  EXPECT_EQ(Visible(1), "");
  EXPECT_EQ(Visible(2), "+3");
  EXPECT_EQ(anim->scoreText->text(), "8");
}

TEST_F(ScoreDisplay, UpdatesWhileHiddenAreDroppedAndTheNumberFadesOut) {
  anim->ShowScoreText();
  StepTo(0, 1.0f);
  EXPECT_NEAR(anim->scoreText->color.a, 1.0f, 1e-4f);
  anim->HideScoreText();
  anim->UpdateScore(9, 9, 1.15f);
  EXPECT_TRUE(anim->queue.empty());
  float t0 = Now();
  StepTo(t0, 1.0f);
  EXPECT_GT(anim->scoreText->color.a, 0.5f);  // QuartIn over 2 s: slow at first
  StepTo(t0, 2.05f);
  EXPECT_NEAR(anim->scoreText->color.a, 0.0f, 1e-4f);
  EXPECT_EQ(anim->scoreText->text(), "0");
}

TEST_F(ScoreDisplay, ShowingThePageAgainKeepsOneDisplayOnTheQueue) {
  // Game over hides nothing of the display; a revive shows the page a second time.
  page->PlayShowAnimation();
  rt.Frame();
  page->PlayHideAnimation();
  page->PlayShowAnimation();
  rt.Frame();
  float t0 = Now();
  anim->UpdateScore(2, 2, 1.15f);
  anim->UpdateScore(5, 3, 1.15f);
  anim->UpdateScore(9, 4, 1.15f);
  // Every "+N" is shown exactly once, in order.
  std::vector<std::string> shown;
  std::string last1, last2;
  while (Now() - t0 < 1.2f) {
    rt.Frame();
    for (int i : {1, 2}) {
      std::string v = Visible(i);
      std::string& last = i == 1 ? last1 : last2;
      if (!v.empty() && v != last) shown.push_back(v);
      last = v;
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"+2", "+3", "+4"}));
  EXPECT_EQ(anim->scoreText->text(), "9");
  EXPECT_TRUE(anim->queue.empty());
}

TEST_F(ScoreDisplay, PageShowFadesTheScoreIn) {
  EXPECT_EQ(anim->scoreText->color.a, 0.0f);
  page->PlayShowAnimation();
  EXPECT_TRUE(anim->isAnimationActive);
  StepTo(0, 0.35f);
  float mid = anim->scoreText->color.a;
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 0.2f);  // QuartIn: a sixteenth at half time
  StepTo(0, 0.75f);
  EXPECT_NEAR(anim->scoreText->color.a, 1.0f, 1e-4f);
  page->UpdateScoreText(4, 4, 1.15f);
  rt.Frame();
  EXPECT_EQ(anim->scoreText->text(), "4");
}

TEST_F(ScoreDisplay, DevEntryPointAddsOneToThreePoints) {
  anim->ShowScoreText();
  int total = 0;
  for (int i = 0; i < 20; ++i) {
    int before = anim->devScore;
    anim->AddScore();
    int added = anim->devScore - before;
    EXPECT_GE(added, 1);
    EXPECT_LE(added, 3);
    total += added;
    EXPECT_EQ(anim->queue.back().newScore, total);
    EXPECT_EQ(anim->queue.back().additionalPoints, added);
  }
}

}  // namespace
