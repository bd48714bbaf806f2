// The floating combo texts: looks per style, the rising and fading count texts (and their
// hurried fade), the tier texts' pop-in that suppresses count texts for 0.7 s, and the
// tier colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/Tween.h"
#include "game/run/ComboVisualizer.h"
#include "game/run/FloatingText.h"
#include "game/run/PlayerController.h"
#include "tests/game/run/TweenedUIFixture.h"

using namespace engine;
using Style = FloatingText::TextStyle;

namespace {

// Fixture for the combo text tests. It builds a visualizer and the game's own set of combo texts
// on top of the tweened UI fixture, and the tests then drive a text through Init and step the
// clock to sample it.
struct FloatingTexts : TweenedUIFixture {
  ComboTexts texts;
  ComboVisualizer* visualizer = nullptr;

  // The scope lasts until the constructor returns, so the visualizer has its two test colours and
  // the texts exist before any test body runs.
  FloatingTexts() {
    BuildScope scope;
    visualizer = GameObject::Create("ComboVisualizer")->AddComponent<ComboVisualizer>();
    visualizer->normalStateTextColor = Color(0.9f, 0.8f, 0.7f, 1);
    visualizer->middleStateTextColor = Color(1.0f, 0.6f, 0.1f, 1);
    texts = BuildComboTexts();
  }

  static RectTransform* Rect(FloatingText* t) { return RectOf(t->gameObject()); }
  // Being active is not enough: a text with an alpha of 0.01 or less counts as hidden too.
  static bool Shown(FloatingText* t) { return t->gameObject()->activeSelf() && t->textRef->color.a > 0.01f; }
};

TEST_F(FloatingTexts, EachStyleTakesItsLook) {
  FloatingText* t = texts.countText1;
  // Each look lists font size, vertical direction, outline size and colour. Sizes and outlines all
  // differ, so a style that picks another style's look is caught.
  t->normalLook = {50, 1.0f, 2, Color::white()};
  t->basicStateLook = {70, 0.0f, 4, Color::white()};
  t->middleStateLook = {80, 0.0f, 5, Color::white()};
  t->ultraStateLook = {90, 0.0f, 6, Color::white()};
  t->comboBreakLook = {60, -0.5f, 3, Color::white()};
  struct Case {
    Style style;
    int fontSize;
    float direction;
    float outline;
  };
  // The same text is restyled in turn, so a value left over from the previous style would fail the
  // next case.
  for (Case c : {Case{Style::BasicState, 70, 0, 4}, Case{Style::ComboBreak, 60, -0.5f, 3},
                 Case{Style::UltraState, 90, 0, 6}, Case{Style::Normal, 50, 1, 2},
                 Case{Style::MiddleState, 80, 0, 5}}) {
    t->InitStyle(c.style);
    EXPECT_EQ(t->currentStyle, c.style);
    EXPECT_EQ(t->textRef->fontSize(), c.fontSize) << int(c.style);
    EXPECT_EQ(t->vertDirectionCoef, c.direction) << int(c.style);
    EXPECT_EQ(t->textRef->outlineSize(), c.outline) << int(c.style);
  }
  // Values past the tiers look like a combo break.
  EXPECT_EQ(&t->GetLookSettings(static_cast<Style>(7)), &t->comboBreakLook);
}

TEST_F(FloatingTexts, CountTextRisesFadesAndGoes) {
  FloatingText* t = texts.countText1;
  rt.Frame();
  // Kept as a copy, so the text's own movement cannot shift the reference point.
  const Vector2 start = t->startPosition;
  float t0 = Now();
  t->Init("COMBO X2", Style::Normal);
  EXPECT_EQ(t->textRef->text(), "COMBO X2");
  StepTo(t0, 0.5f);
  // Halfway through a one-second showing the text has risen half of movingSpeed and its alpha has
  // dropped from 1 to 0.5; the tolerances absorb the frame steps.
  EXPECT_NEAR(Rect(t)->anchoredPosition().y - start.y, 0.5f * t->movingSpeed, 3.0f);
  EXPECT_NEAR(t->textRef->color.a, 0.5f, 0.03f);
  StepTo(t0, 1.05f);
  EXPECT_FALSE(t->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(t->textRef->color.a, 1.0f);  // restored for the next showing
  // The next showing starts from the start position again.
  t->Init("COMBO X3", Style::Normal);
  rt.Frame();
  EXPECT_LT(Rect(t)->anchoredPosition().y - start.y, 5.0f);
}

TEST_F(FloatingTexts, HurriedCountTextFadesFourTimesAsFast) {
  FloatingText* t = texts.countText1;
  float t0 = Now();
  t->Init("COMBO X4", Style::Normal);
  StepTo(t0, 0.2f);
  t->AxcelerateFade();
  // 0.8 s of visible time left, used up four times as fast.
  StepTo(t0, 0.36f);
  // 0.8 / 4 = 0.2 s remain after the call at 0.2 s, so the text goes at about 0.4 s; the checks at
  // 0.36 and 0.43 bracket that moment.
  EXPECT_TRUE(t->gameObject()->activeSelf());
  StepTo(t0, 0.43f);
  EXPECT_FALSE(t->gameObject()->activeSelf());
  // A new Init clears the hurry.
  t->Init("COMBO X5", Style::Normal);
  EXPECT_FALSE(t->axcelerateFade);
}

TEST_F(FloatingTexts, MissTakesTheNoComboColourAndSinks) {
  FloatingText* t = texts.countText2;
  rt.Frame();
  float y0 = t->startPosition.y;
  t->Init("MISS", Style::ComboBreak);
  // No ball exists here, so the colour comes from normalStateTextColor. Alpha is left out because
  // the fade changes it.
  EXPECT_EQ(t->textRef->color.r, 0.9f);
  EXPECT_EQ(t->textRef->color.g, 0.8f);
  EXPECT_EQ(t->textRef->color.b, 0.7f);
  // Measured from time 0, not from Init, which is enough because only the direction of the
  // movement is checked.
  StepTo(0, 0.4f);
  EXPECT_LT(Rect(t)->anchoredPosition().y, y0);
}

TEST_F(FloatingTexts, TextsTakeTheColourOfTheBallsTier) {
  GameObject* ball = GameObject::Create("Player");
  auto* player = ball->AddComponent<PlayerController>();
  // The ball and its tier are set after the texts were built, so the colour has to be chosen when
  // Init runs.
  player->comboState = ComboState::Middle;
  texts.countText1->Init("COMBO X11", Style::Normal);
  EXPECT_EQ(texts.countText1->textRef->color, visualizer->middleStateTextColor);
}

TEST_F(FloatingTexts, TierTextPopsInTiltedHoldsAndFades) {
  FloatingText* t = texts.stateText;
  float t0 = Now();
  t->Init("AMAZING!\nX5", Style::BasicState);
  EXPECT_EQ(Rect(t)->localScale().x, 0.0f);
  float tilt = Rect(t)->localEulerAngles().z;
  // Brings the angle into a signed range: a tilt of -10 read as 350 becomes -10 again, so the
  // limit holds for both directions.
  if (tilt > 180) tilt -= 360;
  EXPECT_LE(std::fabs(tilt), 12.0f + 1e-3f);
  EXPECT_TRUE(FloatingText::reinitStyle);
  float peak = 0;
  // Samples the scale every frame to catch the overshoot, which peaks near 1.2 before settling at
  // 1 by 0.72 s. The small slack keeps float rounding from adding a frame.
  while (Now() - t0 < 0.72f - 1e-4f) {
    rt.Frame();
    peak = std::max(peak, Rect(t)->localScale().x);
  }
  // The lower bound is loose because a frame may step over the exact peak.
  EXPECT_GT(peak, 1.15f);
  EXPECT_LE(peak, 1.2f + 1e-4f);
  EXPECT_NEAR(Rect(t)->localScale().x, 1.0f, 1e-3f);
  EXPECT_TRUE(Shown(t));
  StepTo(t0, 1.05f);
  EXPECT_FALSE(t->gameObject()->activeSelf());
}

TEST_F(FloatingTexts, CountTextsWaitUntilTheTierTextHasPoppedIn) {
  // Requested 0.3 s after the tier text: not shown; 0.8 s after: shown.
  for (float delay : {0.3f, 0.8f}) {
    rt.Frame();
    float t0 = Now();
    texts.stateText->Init("FEVER!\nX10", Style::MiddleState);
    StepTo(t0, delay);
    texts.countText1->Init("COMBO X11", Style::Normal);
    rt.Frame();
    // 0.3 s falls inside the 0.7 s suppression and 0.8 s falls after it.
    EXPECT_EQ(Shown(texts.countText1), delay > 0.7f) << delay;
    // Lets both texts run out, so the second round starts with nothing showing and the shared flag
    // cleared.
    StepTo(t0, 2.0f);
    EXPECT_FALSE(FloatingText::hideNormalText);
  }
}

TEST_F(FloatingTexts, TierTextGoneMidwayLeavesCountTextsShowable) {
  float t0 = Now();
  texts.stateText->Init("ULTRA FEVER!\nX15", Style::UltraState);
  StepTo(t0, 0.2f);
  // The flag is static and outlives the text that raised it; if it stayed set after the text was
  // destroyed, later count texts would remain hidden.
  EXPECT_TRUE(FloatingText::hideNormalText);
  // The scene unloads while the tier text pops in.
  GameObject::Destroy(texts.stateText->gameObject());
  // Gives the destruction a frame to take effect before the flag is read.
  rt.Frame();
  EXPECT_FALSE(FloatingText::hideNormalText);
  texts.countText1->Init("COMBO X16", Style::Normal);
  rt.Frame();
  EXPECT_TRUE(Shown(texts.countText1));
}

TEST_F(FloatingTexts, TextUnderAnInactiveParentOnlyTakesItsText) {
  FloatingText* t = texts.countText1;
  // Only the parent is switched off. Init must still store the words but start no rise or fade.
  t->transform()->parent()->gameObject()->SetActive(false);
  t->Init("COMBO X6", Style::Normal);
  EXPECT_EQ(t->textRef->text(), "COMBO X6");
  EXPECT_FALSE(t->IsFloating());
}

}  // namespace
