// Value cases on widgets: fades keep the colour, anchored positions, and the looping
// fade and colour components.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/DoTween.h"
#include "game/framework/TweenExtensions.h"
#include "tests/game/framework/TweenFixture.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using tweentest::TweenFixture;

namespace {

using UITweenTest = TweenFixture;

GameObject* Widget(const char* name) {
  return GameObject::CreateWith(name, nullptr, std::make_unique<RectTransform>());
}

TEST_F(UITweenTest, GraphicFadeKeepsTheColourSetMeanwhile) {
  auto* image = Widget("image")->AddComponent<engine::Image>();
  image->color = Color(1, 0, 0, 1);
  DOFade(image, 0.0f, 1.0f);
  Pass(0.5f);
  image->color.g = 1.0f;  // someone recolours the graphic mid-fade
  Pass(0.25f);
  EXPECT_EQ(image->color, Color(1, 1, 0, 0.25f));
  Pass(0.25f);
  EXPECT_EQ(image->color.a, 0.0f);
}

TEST_F(UITweenTest, GroupFadeColourAndAnchoredPosition) {
  GameObject* go = Widget("panel");
  auto* group = go->AddComponent<engine::CanvasGroup>();
  auto* image = go->AddComponent<engine::Image>();
  auto* rect = engine::RectOf(go);
  rect->SetAnchoredPosition({10, 20});
  DOFade(group, 0.5f, 1.0f, 0.0f, true);  // unscaled
  DOColor(image, Color(0, 0, 1, 0), 1.0f);
  DOAnchoredPosition(rect, Vector2(30, 20), 1.0f);
  DOAnchoredPosition(rect, Vector3(30, 20, 4), 2.0f, 1.0f);  // after the 2D one, with z
  Pass(0.5f);
  EXPECT_FLOAT_EQ(group->alpha, 0.75f);
  EXPECT_EQ(image->color, Color(0.5f, 0.5f, 1, 0.5f));
  EXPECT_EQ(rect->anchoredPosition(), Vector2(20, 20));
  Pass(0.5f);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(30, 20));
  Pass(1.0f);  // the 3D case captured (10, 20, 0) when it was made
  EXPECT_EQ(rect->anchoredPosition(), Vector2(20, 20));
  EXPECT_FLOAT_EQ(rect->localPosition().z, 2.0f);
  Pass(1.0f);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(30, 20));
  EXPECT_FLOAT_EQ(rect->localPosition().z, 4.0f);
}

TEST_F(UITweenTest, LoopingFadeAndColourComponents) {
  GameObject* go = Widget("blink");
  {
    engine::BuildScope scope;
    go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<engine::Image>()->color = Color::white();
    auto* fade = go->AddComponent<DoFadeTween>();
    fade->duration = 0.5f;
    fade->target = 0.0f;
    fade->loopType = LoopType::Yoyo;
    fade->loopAmount = 2;
    auto* tint = go->AddComponent<DoColorTween>();
    tint->duration = 1.0f;
    tint->target = Color(0, 0, 0, 1);
    tint->type = TweenTargetType::From;  // from black to the colour it had
  }
  auto* group = go->GetComponent<engine::CanvasGroup>();
  auto* image = go->GetComponent<engine::Image>();
  EXPECT_EQ(image->color, Color(0, 0, 0, 1));  // a From loop starts at its target
  Pass(0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_EQ(image->color, Color(0.25f, 0.25f, 0.25f, 1));
  Pass(0.25f);  // the first loop ends at 0; the way back starts and gets this step at once
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  Pass(0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  Pass(0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);  // two loops only
  EXPECT_EQ(image->color, Color::white());
}

}  // namespace
