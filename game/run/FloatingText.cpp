// FloatingText: styles, the float routine and the scaled appearance of the combo texts.
#include "game/run/FloatingText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/TweenExtensions.h"
#include "game/run/ComboVisualizer.h"
#include "game/run/PlayerController.h"

using namespace engine;

RectTransform* FloatingText::rect() const {
  return textRef ? RectOf(textRef->gameObject()) : nullptr;
}

void FloatingText::Awake() {
  instance = this;
  if (!textRef) textRef = GetComponent<Text>();
  if (textRef) textRef->color.a = 0;
  if (RectTransform* r = rect()) startPosition = r->anchoredPosition();
  InitStyle(TextStyle::Normal);
}

void FloatingText::OnDisable() {
  ReleaseHideNormalText();
  floating_ = false;
}

void FloatingText::OnDestroy() {
  ReleaseHideNormalText();
  if (instance == this) instance = nullptr;
}

// A tier text that goes away before its appearance ends (the scene unloads) must not leave
// the count texts suppressed for good: the flag is static and outlives the scene.
void FloatingText::ReleaseHideNormalText() {
  if (!holdsHideNormalText_) return;
  holdsHideNormalText_ = false;
  hideNormalText = false;
}

const FloatingText::TextLookSettings& FloatingText::GetLookSettings(TextStyle style) const {
  switch (style) {
    case TextStyle::Normal: return normalLook;
    case TextStyle::BasicState: return basicStateLook;
    case TextStyle::MiddleState: return middleStateLook;
    case TextStyle::UltraState: return ultraStateLook;
    default: return comboBreakLook;
  }
}

void FloatingText::InitStyle(TextStyle style) {
  currentStyle = style;
  const TextLookSettings& look = GetLookSettings(style);
  vertDirectionCoef = look.vertMoveCoef;
  if (textRef) {
    textRef->SetFontSize(look.fontSize);
    textRef->SetOutlineSize(look.outlineSize);
  }
}

void FloatingText::InitColor() {
  if (!textRef) return;
  const ComboVisualizer* visualizer = comboVisualizer ? comboVisualizer : ComboVisualizer::instance;
  textRef->color = visualizer ? visualizer->GetStateColor(PlayerController::GetComboState())
                              : Color::white();
}

void FloatingText::KillAppearance() {
  KillActive(appearTween_.get());
  KillActive(fadeTween_.get());
  appearTween_ = nullptr;
  fadeTween_ = nullptr;
}

void FloatingText::Init(std::string_view textToDisplay, TextStyle style, float, float) {
  axcelerateFade = false;
  gameObject()->SetActive(true);
  if (textRef) textRef->SetText(textToDisplay);
  lastText_ = textToDisplay;
  ++shownCount_;

  if (style != currentStyle || reinitStyle) {
    reinitStyle = false;
    InitStyle(style);
  }
  InitColor();
  floating_ = false;
  KillAppearance();

  if (style == TextStyle::Normal || style == TextStyle::ComboBreak) {
    if (RectTransform* r = rect()) {
      r->SetLocalScale({1, 1, 1});
      r->SetLocalEulerAngles({0, 0, 0});
    }
    if (hideNormalText) {
      gameObject()->SetActive(false);
    } else if (gameObject()->activeInHierarchy()) {
      StartFloat();
    }
  } else {
    reinitStyle = true;
    StartScaledAppearance();
  }
}

// Back to the start position, then every frame: rise, fade from the alpha it started with,
// and count the visible time down (four times as fast once hurried). At the end the alpha
// is restored for the next showing and the text goes.
void FloatingText::StartFloat() {
  if (RectTransform* r = rect()) r->SetAnchoredPosition(startPosition);
  floatTimer_ = visibleTime;
  floatAlpha_ = textRef ? textRef->color.a : 1.0f;
  floating_ = true;
  StepFloat(Time::deltaTime());
}

void FloatingText::Update() {
  if (floating_) StepFloat(Time::deltaTime());
}

void FloatingText::StepFloat(float dt) {
  if (floatTimer_ <= 0) {
    floating_ = false;
    if (textRef) textRef->color.a = floatAlpha_;
    gameObject()->SetActive(false);
    return;
  }
  if (RectTransform* r = rect()) {
    Vector2 p = r->anchoredPosition();
    p.y += vertDirectionCoef * movingSpeed * dt;
    r->SetAnchoredPosition(p);
  }
  if (textRef) textRef->color.a = visibleTime > 0 ? floatTimer_ / visibleTime * floatAlpha_ : 0.0f;
  floatTimer_ -= dt * (axcelerateFade ? 4.0f : 1.0f);
}

void FloatingText::StartScaledAppearance() {
  RectTransform* r = rect();
  if (!r) return;
  r->SetLocalScale({0, 0, 0});
  r->SetLocalEulerAngles({0, 0, Random::Range(-12.0f, 12.0f)});
  hideNormalText = true;
  holdsHideNormalText_ = true;
  appearTween_ = DOPushScale(r, 1.2f, 1.0f, 0.5f, 0.2f, Ease::Type::CircIn, Ease::Type::CircOut)
                     ->OnComplete([this] {
                       ReleaseHideNormalText();
                       fadeTween_ = DOFade(textRef, 0, 0.3f)
                                        ->SetEasing(Ease::Type::CircIn)
                                        ->OnComplete([this] { gameObject()->SetActive(false); });
                     });
}

namespace {

FloatingText* MakeText(Transform* canvas, const char* name, Vector2 anchor, Vector2 size) {
  Text* label = UIFactory::CreateText(canvas, name, "", 60, Color::white());
  label->SetFontStyle(FontStyle::Bold);
  // A solid near-black outline: the light tier colours then read over every level's sky,
  // its background columns and the lightest platforms alike.
  label->outlineColor = Color(0.03f, 0.03f, 0.08f, 1.0f);
  label->SetLineSpacing(0.9f);
  RectTransform* r = RectOf(label->gameObject());
  r->SetAnchors(anchor, anchor);
  r->SetAnchoredPosition({0, 0});
  r->SetSizeDelta(size);
  auto* text = label->gameObject()->AddComponent<FloatingText>();
  text->textRef = label;
  // Count texts rise; "MISS" sinks a little, which reads as a loss at a glance. Both are
  // large with a heavy outline, so a quick glance mid-jump is enough.
  text->normalLook = {64, 1.0f, 5, Color::white()};
  text->comboBreakLook = {66, -0.6f, 5, Color::white()};
  // Tier texts grow with the tier and stand still while they pop.
  text->basicStateLook = {80, 0, 6, Color::white()};
  text->middleStateLook = {88, 0, 6, Color::white()};
  text->ultraStateLook = {96, 0, 7, Color::white()};
  return text;
}

}  // namespace

ComboTexts BuildComboTexts() {
  Canvas* canvas = UIFactory::CreateCanvas("ComboTexts", 4, {1280, 720}, 0.5f);
  // Text only: nothing here may catch a tap meant for the ball.
  if (auto* raycaster = canvas->GetComponent<GraphicRaycaster>()) raycaster->SetEnabled(false);
  ComboTexts texts;
  // Count texts above where the ball peaks on a normal bounce (it flies about a fifth in
  // from the left, so they never cover it); the tier text right of them and below the
  // score, so the three rarely overlap.
  texts.countText1 = MakeText(canvas->transform(), "ComboText1", {0.17f, 0.67f}, {520, 90});
  texts.countText2 = MakeText(canvas->transform(), "ComboText2", {0.17f, 0.67f}, {520, 90});
  texts.stateText = MakeText(canvas->transform(), "ComboStateText", {0.55f, 0.68f}, {1100, 240});
  return texts;
}
