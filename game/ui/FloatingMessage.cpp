// FloatingMessage: showing, fitting, fading and dismissing the message panel.
#include "game/ui/FloatingMessage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/Tween.h"
#include "game/framework/TweenExtensions.h"
#include "game/ui/CanvasTemplate.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/TextUtils.h"

using namespace engine;

namespace {
// Above the pages and pop-ups, below the loading screen.
constexpr int kMessageSortingOrder = 900;
}  // namespace

// Builds the canvas only when the template is asked for. The window starts inactive while the
// canvas stays active, so the component lives on with nothing on screen until a message is shown.
void FloatingMessage::RegisterTemplate() {
  Templates::Register("FloatingMessageCanvas", [](Transform* parent) -> GameObject* {
    auto* fm = NewCanvasTemplate<FloatingMessage>("FloatingMessageCanvas", kMessageSortingOrder, parent);
    GameObject* go = fm->gameObject();
    GameObject* window = UIFactory::CreateObject("Window", go->transform());
    fm->windowRectTransform = static_cast<RectTransform*>(window->transform());
    fm->windowRectTransform->SetAnchors({0.5f, 0.33f}, {0.5f, 0.33f});  // clear of the menu's "tap to play"
    // A starting size only: FitPanel replaces it once the text of a message has been measured.
    fm->windowRectTransform->SetSizeDelta({600, 80});
    fm->windowCanvasGroup = window->AddComponent<CanvasGroup>();
    fm->panelImage = UIFactory::CreateImage(window->transform(), "Panel", Color(0.06f, 0.07f, 0.1f, 0.88f),
                                            Sprite::RoundedRect(22), true);
    fm->panelImage->gameObject()->AddComponent<Button>();
    fm->floatingText = UIFactory::CreateText(window->transform(), "Text", "", 32, Color::white());
    static_cast<RectTransform*>(fm->floatingText->transform())->Stretch();
    window->SetActive(false);
    return go;
  });
}

// Until this runs both static show methods log an error and return. The subscription id doubles as
// the guard: below zero means not subscribed, so a repeated call does not subscribe to language
// changes twice.
void FloatingMessage::Init() {
  floatingMessage = this;
  // A message shown in the old language is set again by its LocalizedText; the panel then
  // fits the new text.
  if (languageSubscription_ < 0)
    languageSubscription_ = TextUtils::SubscribeLanguageChanged([this] {
      // A hidden panel needs no refit here, because the next Show asks for one anyway.
      if (IsShown()) FitPanelNextFrame();
    });
  if (panelImage)
    if (auto* button = panelImage->gameObject()->GetComponent<Button>())
      button->onClick.AddListener([this] { OnPanelClick(); });
}

// The language callback captures a bare this, so it has to be unsubscribed before the component
// goes. The static pointer is cleared only if it still names this instance, which leaves a newer
// one registered.
void FloatingMessage::OnDestroy() {
  KillActive(animationTweenCase);
  if (languageSubscription_ >= 0) TextUtils::UnsubscribeLanguageChanged(languageSubscription_);
  languageSubscription_ = -1;
  if (floatingMessage == this) floatingMessage = nullptr;
}

void FloatingMessage::ShowMessage(const std::string& message, float timeMultiplier) {
  if (!floatingMessage) {
    Log::Error(
        "[Floating Message]: ShowMessage() method has called, but module isn't initialized! Add "
        "Floating Message module to Project Init Settings.");
    return;
  }
  // A plain message stays as given, whatever the language.
  if (auto* localized = floatingMessage->floatingText ? floatingMessage->floatingText->GetComponent<LocalizedText>() : nullptr)
    localized->SetKey({});
  // Set after the key is cleared, so the text is no longer tied to a string-table entry when the
  // plain message goes in.
  if (floatingMessage->floatingText) floatingMessage->floatingText->SetText(message);
  floatingMessage->Show(message, timeMultiplier);
}

void FloatingMessage::ShowLocalizedMessage(std::string_view key, float timeMultiplier) {
  if (!floatingMessage) {
    Log::Error(
        "[Floating Message]: ShowMessage() method has called, but module isn't initialized! Add "
        "Floating Message module to Project Init Settings.");
    return;
  }
  // Binding puts the text on the label and keeps it tied to the key; the localized string handed
  // to Show is only logged.
  LocalizedText::Bind(floatingMessage->floatingText, key);
  floatingMessage->Show(TextUtils::LocalizeTextView(key), timeMultiplier);
}

// The callback holds a handle rather than this, so a component destroyed before the next frame is
// simply skipped.
void FloatingMessage::FitPanelNextFrame() {
  // The text's size is known once it has been laid out at the canvas's scale.
  Tween::NextFrame([h = Handle<FloatingMessage>(this)] {
    if (auto* self = h.Get()) self->FitPanel();
  }, 1, true);
}

// Callers set the label first; the message is used here only for the log. Killing the running
// tween comes first, since a timer or fade left from the previous message would otherwise hide the
// new one early. With m = 2 the panel stays 3 seconds and then fades over 1 second.
void FloatingMessage::Show(std::string_view message, float m) {
  KillActive(animationTweenCase);
  FitPanelNextFrame();
  if (windowRectTransform) {
    windowRectTransform->gameObject()->SetActive(true);
    windowRectTransform->SetLocalScale({1, 1, 1});
  }
  // An earlier fade may have been cut off partway or have ended at 0, so full opacity is restored
  // each time.
  if (windowCanvasGroup) windowCanvasGroup->alpha = 1;
  Log::Info("[Floating Message]: " + std::string(message));
  animationTweenCase = Tween::DelayedCall(kShowTime * m, [h = Handle<FloatingMessage>(this), m] {
    if (auto* self = h.Get()) self->FadeOut(kFadeTime * m);
  }, true);
}

// The window's two anchors coincide, so the size delta is its actual size. With the default
// padding, a text of 300 x 40 gives a panel of 372 x 80.
void FloatingMessage::FitPanel() {
  if (!floatingText || !windowRectTransform) return;
  const Vector2 text = floatingText->preferredSize();
  windowRectTransform->SetSizeDelta({text.x + panelPadding.x * 2, text.y + panelPadding.y * 2});
}

// Reached from the show timer and from a tap. Killing the current tween lets a tap during the show
// time cancel the pending timer, and a tap during a fade replace that fade with the short one.
void FloatingMessage::FadeOut(float duration) {
  KillActive(animationTweenCase);
  // With no group there is nothing to fade, so the window goes at once.
  if (!windowCanvasGroup) {
    Hide();
    return;
  }
  animationTweenCase = DOFade(windowCanvasGroup, 0, duration, 0, true);
  if (animationTweenCase)
    animationTweenCase->SetEasing(Ease::Type::CircOut)->OnComplete([h = Handle<FloatingMessage>(this)] {
      // The window is deactivated only when the fade completes, so IsShown stays true while it
      // fades.
      if (auto* self = h.Get()) self->Hide();
    });
}

// The tap time is fixed and not scaled by the message's time multiplier.
void FloatingMessage::OnPanelClick() { FadeOut(kTapFadeTime); }

// Only the window is switched off; the canvas and this component stay active for the next message.
void FloatingMessage::Hide() {
  if (windowRectTransform) windowRectTransform->gameObject()->SetActive(false);
}

bool FloatingMessage::IsShown() const {
  return windowRectTransform && windowRectTransform->gameObject()->activeSelf();
}
