// GDPRPanel: the consent panel's template, its links and its one answer.
#include "game/shell/GDPRPanel.h"

#include <algorithm>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/platform/UrlOpener.h"
#include "game/shell/AdsData.h"
#include "game/shell/AdsManager.h"
#include "game/shell/GDPRLoadingTask.h"
#include "game/ui/CanvasTemplate.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/TextUtils.h"

using namespace engine;

namespace {

// Over the loading screen, which it is shown on.
constexpr int kConsentSortingOrder = 1100;
constexpr float kCardWidth = 860, kCardHeight = 600;

const Color kCard = Color::FromRGBA8(34, 40, 84);
const Color kRim = Color::FromRGBA8(120, 140, 255, 150);
const Color kBody = Color::FromRGBA8(220, 224, 245);
const Color kNote = Color::FromRGBA8(160, 168, 210);
const Color kLink = Color::FromRGBA8(130, 190, 255);

Text* Label(Transform* parent, std::string_view name, std::string_view text, int size, Color color, Vector2 box,
            Vector2 pos) {
  Text* t = UIFactory::CreateText(parent, name, text, size, color);
  t->raycastTarget = false;
  t->SetHorizontalOverflow(Text::Overflow::Wrap);
  RectOf(t->gameObject())->SetSizeDelta(box);
  RectOf(t->gameObject())->SetAnchoredPosition(pos);
  return t;
}

// A link: underlined text that catches the tap over its whole line.
Button* Link(Transform* parent, std::string_view name, std::string_view key, Vector2 pos) {
  Image* hit = UIFactory::CreateImage(parent, name, Color(0, 0, 0, 0), {});
  RectOf(hit->gameObject())->SetSizeDelta({300, 56});
  RectOf(hit->gameObject())->SetAnchoredPosition(pos);
  auto* button = hit->gameObject()->AddComponent<Button>();
  button->targetGraphic = hit;
  Text* label = UIFactory::CreateText(hit->transform(), "Label", "", 28, kLink);
  label->raycastTarget = false;
  RectOf(label->gameObject())->Stretch();
  LocalizedText::Bind(label, key);
  Image* line = UIFactory::CreateImage(hit->transform(), "Underline", kLink, {});
  line->raycastTarget = false;
  RectOf(line->gameObject())->SetAnchoredPosition({0, -16});
  // The underline spans the words, in whatever language they are.
  auto fit = [label = Handle<Text>(label), line = Handle<Image>(line)] {
    if (!label || !line) return;
    const float width = label->preferredSize().x;
    RectOf(line->gameObject())->SetSizeDelta({width > 0 ? width : 200, 2});
  };
  fit();
  LanguageChangeListener::Attach(hit->gameObject(), fit);
  return button;
}

}  // namespace

void GDPRPanel::RegisterTemplate() {
  Templates::Register("GDPRPanel", [](Transform* parent) -> GameObject* {
    auto* panel = NewCanvasTemplate<GDPRPanel>("GDPRPanel", kConsentSortingOrder, parent);
    GameObject* root = panel->gameObject();
    Transform* t = root->transform();

    // The dimmed screen takes every tap: the question is answered before anything else.
    UIFactory::CreateImage(t, "Shade", Color(0.01f, 0.01f, 0.05f, 0.7f), {}, true);
    GameObject* win = UIFactory::CreateObject("Window", t);
    RectOf(win)->SetSizeDelta({kCardWidth + 6, kCardHeight + 6});
    panel->window = RectOf(win);
    Image* rim = UIFactory::CreateImage(win->transform(), "Rim", kRim, Sprite::RoundedRect(31));
    RectOf(rim->gameObject())->SetSizeDelta({kCardWidth + 6, kCardHeight + 6});
    Image* card = UIFactory::CreateImage(win->transform(), "Panel", kCard, Sprite::RoundedRect(28));
    RectOf(card->gameObject())->SetSizeDelta({kCardWidth, kCardHeight});
    Transform* c = card->transform();

    Text* title = Label(c, "Title", "", 44, Color::white(), {760, 64}, {0, 240});
    title->SetFontStyle(FontStyle::Bold);
    LocalizedText::Bind(title, "GDPR_Title");
    LocalizedText::Bind(Label(c, "Explanation", "", 28, kBody, {760, 150}, {0, 120}), "GDPR_Text")->ShrinkToFit();
    panel->trackingText = Label(c, "Tracking", "", 24, kNote, {760, 80}, {0, 10});

    panel->termsOfUseObject = Link(c, "TermsOfUse", "GDPR_TermsOfUse", {-170, -80});
    panel->privacyPolicyObject = Link(c, "PrivacyPolicy", "GDPR_PrivacyPolicy", {170, -80});

    Button* accept = UIFactory::CreateButton(c, "Accept", TextUtils::LocalizeTextView("GDPR_Accept"), {360, 88}, Color::FromRGBA8(64, 190, 110));
    LocalizedText::BindLabel(accept, "GDPR_Accept");
    accept->isDefault = true;  // Enter accepts
    if (Text* label = accept->gameObject()->GetComponentInChildren<Text>(true)) {
      label->SetFontSize(34);
      label->SetFontStyle(FontStyle::Bold);
    }
    RectOf(accept->gameObject())->SetAnchoredPosition({0, -210});
    panel->acceptButton = accept;
    root->SetActive(false);  // shown by Initialise
    return root;
  });
}

void GDPRPanel::Initialise(const std::shared_ptr<GDPRLoadingTask>& task) {
  gdprLoadingTask = task;
  answered_ = false;
  if (!bound_) {
    bound_ = true;
    if (Button* b = termsOfUseObject.Get()) b->onClick.AddListener([this] { OpenTermsOfUse(); });
    if (Button* b = privacyPolicyObject.Get()) b->onClick.AddListener([this] { OpenPrivacyPolicy(); });
    if (Button* b = acceptButton.Get()) b->onClick.AddListener([this] { SetGDPRStateButton(false); });
  }
  if (Text* t = trackingText.Get()) {
    // The shipped sentence is in the string table, so it reads in the player's language; a
    // deployment's own sentence is shown as it is written.
    if (trackingDescription == AdsData{}.trackingDescription) {
      LocalizedText::Bind(t, "GDPR_Tracking")->ShrinkToFit();
    } else {
      if (auto* localized = t->GetComponent<LocalizedText>()) localized->SetKey({});
      t->SetText(trackingDescription);
    }
  }
  gameObject()->SetActive(true);
  FitToScreen();
}

void GDPRPanel::Update() { FitToScreen(); }  // the window may be resized or turned

void GDPRPanel::FitToScreen() {
  // The canvas is 1280 units wide; on a wide phone it is shorter than the window.
  RectTransform* root = RectOf(gameObject());
  RectTransform* w = window.Get();
  if (!root || !w) return;
  const float height = root->size().y;
  if (height <= 0) return;
  const float s = std::clamp((height - 24) / (kCardHeight + 6), 0.1f, 1.0f);
  if (w->localScale().x != s) w->SetLocalScale({s, s, 1});
}

void GDPRPanel::OpenTermsOfUse() { OpenURL(termsOfUseLink); }

void GDPRPanel::OpenPrivacyPolicy() { OpenURL(privacyLink); }

void GDPRPanel::SetGDPRStateButton(bool state) {
  // One answer: a second tap (or Enter in the same frame) must not finish the task twice.
  if (answered_) return;
  answered_ = true;
  AdsManager::SetGDPR(state);
  gameObject()->SetActive(false);
  if (std::shared_ptr<GDPRLoadingTask> task = gdprLoadingTask.lock()) task->CompleteTask();
}

bool GDPRPanel::IsShown() const { return gameObject()->activeSelf(); }
