// UIBusyOverlay: the counted show and hide, and the layer's widgets, spin, fade and input.
#include "game/ui/UIBusyOverlay.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UISystem.h"
#include "game/ui/LocalizedText.h"

using namespace engine;

namespace {
int shown = 0;
UIBusyLayer* live = nullptr;
const char* messageKey = UIBusyOverlay::kCloudMessage;

// The live layer's line shows the latest Show's key (a key that is already shown is not
// set again, so a save per run costs nothing here).
void ApplyMessage() {
  if (!live) return;
  Text* text = live->label.Get();
  LocalizedText* bound = text ? text->gameObject()->GetComponent<LocalizedText>() : nullptr;
  if (bound && bound->key() != messageKey) bound->SetKey(messageKey);
}

void ApplyToLayer() {
  if (live) live->Apply(shown > 0);
}
}  // namespace

namespace UIBusyOverlay {

void Show(const char* key) {
  ++shown;
  if (key) messageKey = key;
  ApplyMessage();
  ApplyToLayer();
}
void Hide() {
  if (shown > 0) --shown;
  ApplyToLayer();
}
bool IsShown() { return shown > 0; }
void Reset() {
  shown = 0;
  messageKey = kCloudMessage;
  ApplyMessage();
  ApplyToLayer();
}

}  // namespace UIBusyOverlay

// --- the layer -------------------------------------------------------------------------------

UIBusyLayer* UIBusyLayer::Live() { return live; }

void UIBusyLayer::Awake() {
  live = this;
  if (Runtime* rt = Runtime::Current()) {
    beforeHook_ = rt->AddHook(FramePhase::Input, [this] { BeforeUIInput(); }, UISystem::kInputOrder - 1);
    afterHook_ = rt->AddHook(FramePhase::Input, [this] { AfterUIInput(); }, UISystem::kInputOrder + 1);
  }
  Apply(UIBusyOverlay::IsShown());
}

void UIBusyLayer::OnDestroy() {
  if (live == this) live = nullptr;
  if (Runtime* rt = Runtime::Current()) {
    if (beforeHook_) rt->RemoveHook(beforeHook_);
    if (afterHook_) rt->RemoveHook(afterHook_);
  }
  beforeHook_ = afterHook_ = 0;
}

void UIBusyLayer::Apply(bool on) {
  if (on == shown_) return;
  shown_ = on;
  upTime_ = 0;
  SetVisibility(0);
  if (Canvas* c = canvas.Get()) c->SetEnabled(on);
}

void UIBusyLayer::SetVisibility(float v) {
  visibility_ = v;
  if (Image* s = shade.Get()) s->color.a = kShadeAlpha * v;
  if (Image* a = arc.Get()) a->color.a = v;
  if (Image* t = track.Get()) t->color.a = 0.22f * v;
  if (Text* l = label.Get()) l->color.a = 0.95f * v;
  if (Image* p = pill.Get()) p->color.a = 0.85f * v;
}

void UIBusyLayer::Update() {
  if (!shown_) return;
  const float dt = Time::unscaledDeltaTime();
  upTime_ += dt;
  angle_ -= kTurnSpeed * dt;  // negative about z: clockwise on screen
  if (angle_ <= -360) angle_ += 360;
  if (RectTransform* s = spinner.Get()) s->SetLocalRotation(Quaternion::Euler(0, 0, angle_));
  const float v = std::clamp((upTime_ - kShowDelay) / kFadeTime, 0.0f, 1.0f);
  if (v != visibility_) SetVisibility(v);
}

void UIBusyLayer::BeforeUIInput() {
  // No key reaches the pages or the game beneath (Enter would press a default button,
  // the back key would open the quit prompt).
  if (shown_) Input::ConsumeKeys();
}

void UIBusyLayer::AfterUIInput() {
  // The shade has caught the taps; none may reach game code that reads the pointer.
  if (shown_) Input::ConsumePointer();
}

UIBusyLayer* UIBusyLayer::Build(Transform* parent) {
  BuildScope scope;  // the layer wakes (and applies the count) once its fields are in place
  Canvas* c = UIFactory::CreateCanvas("BusyOverlay", kSortingOrder);
  if (parent) c->transform()->SetParent(parent, false);
  Transform* root = c->transform();
  Image* shadeImage = UIFactory::CreateImage(root, "Shade", Color(0.01f, 0.01f, 0.05f, 0), {}, true);

  // A dark pill low on the screen, so the circle and its line read over anything (the
  // studio logo at start-up, the menu) without covering what is in the middle.
  Image* pill = UIFactory::CreateImage(root, "Pill", Color(0.04f, 0.05f, 0.12f, 0), Sprite::RoundedRect(38));
  pill->raycastTarget = false;
  auto* pillRect = static_cast<RectTransform*>(pill->transform());
  pillRect->SetAnchors({0.5f, 0}, {0.5f, 0});
  pillRect->SetSizeDelta({470, 76});
  pillRect->SetAnchoredPosition({0, 110});

  GameObject* spin = UIFactory::CreateObject("Spinner", pill->transform());
  auto* spinRect = static_cast<RectTransform*>(spin->transform());
  spinRect->SetSizeDelta({50, 50});
  spinRect->SetAnchoredPosition({-235 + 48, 0});
  Image* trackImage = UIFactory::CreateImage(spin->transform(), "Track", Color(1, 1, 1, 0),
                                             Sprite::FromIcon(Icon::Ring), true);
  trackImage->raycastTarget = false;
  Image* arcImage = UIFactory::CreateImage(spin->transform(), "Arc", Color(1, 0.81f, 0.28f, 0),
                                           Sprite::FromIcon(Icon::Ring), true);
  arcImage->raycastTarget = false;
  arcImage->type = Image::Type::Filled;
  arcImage->fillMethod = Image::FillMethod::Radial360;
  arcImage->fillOrigin = Image::kRadialTop;
  arcImage->SetFillAmount(0.7f);

  Text* text = UIFactory::CreateText(pill->transform(), "Label", "", 28, Color(1, 1, 1, 0), TextAnchor::MiddleLeft);
  LocalizedText::Bind(text, messageKey)->ShrinkToFit();
  text->SetFontStyle(FontStyle::Bold);
  auto* textRect = static_cast<RectTransform*>(text->transform());
  textRect->SetSizeDelta({360, 44});
  textRect->SetAnchoredPosition({-235 + 90 + 180, 0});

  auto* layer = c->gameObject()->AddComponent<UIBusyLayer>();
  layer->canvas = c;
  layer->shade = shadeImage;
  layer->spinner = spinRect;
  layer->arc = arcImage;
  layer->track = trackImage;
  layer->label = text;
  layer->pill = pill;
  layer->shown_ = true;  // so the first Apply (in Awake) switches the canvas either way
  return layer;
}
