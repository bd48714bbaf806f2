// PopupPanel: the shared frame of the services' pages.
#include "game/ui/PopupPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/AudioController.h"
#include "game/ui/UIController.h"

using namespace engine;

namespace {
// Builds the common pop-up frame and drives the page shown in it. PopupPanel::Build creates the
// canvas, shade, panel, title and close button and returns plain pointers to them. A page hands
// these to AttachFrame, which gives the show and hide animations their panel and wires the button.
// The close button and the back key both end in CloseButton, which asks UIController to hide the
// page. UIController is told that the page is closed only from the callback of the hide animation.
RectTransform* RectOf(Component* c) { return static_cast<RectTransform*>(c->transform()); }
const Color kInk = Color(0.03f, 0.03f, 0.08f, 0.9f);
}  // namespace

void TitleIconBeside::LateUpdate() {
  Text* t = title.Get();
  if (t && t->preferredWidth() != placedWidth_) Place();
}

void TitleIconBeside::Place() {
  Text* t = title.Get();
  if (!t) return;
  placedWidth_ = t->preferredWidth();
  const Vector2 at = RectOf(t)->anchoredPosition();
  // With the title at x = 0, a text 200 wide and a gap of 40, the icon's centre lands at -140. The
  // frame's icon is 48 wide, which leaves 16 clear before the text.
  RectOf(this)->SetAnchoredPosition({at.x - placedWidth_ * 0.5f - gap, at.y});
}

Text* PanelLabel(Transform* parent, std::string_view name, std::string_view text, int size, Vector2 pos, Vector2 box,
                 Color color, int anchor, bool bold) {
  Text* t = UIFactory::CreateText(parent, name, text, size, color, TextAnchor(anchor));
  // The outline comes only with bold; a label that is not bold gets neither.
  if (bold) {
    t->SetFontStyle(FontStyle::Bold);
    t->SetOutlineSize(2);
    t->outlineColor = kInk;
  }
  RectOf(t)->SetSizeDelta(box);
  RectOf(t)->SetAnchoredPosition(pos);
  return t;
}

PopupPanelBody PopupPanelBody::Build(Transform* parent, Vector2 size) {
  PopupPanelBody b;
  GameObject* panelObj = UIFactory::CreateObject("Panel", parent);
  b.panel = RectOf(panelObj->transform());
  b.panel->SetSizeDelta(size);
  // The rim is created first so that the background, added after it, covers all but its edge.
  Image* rim = UIFactory::CreateImage(panelObj->transform(), "Rim", Color::FromRGBA8(255, 206, 72, 170),
                                      Sprite::RoundedRect(33));
  RectOf(rim)->SetSizeDelta({size.x + 8, size.y + 8});
  Image* back = UIFactory::CreateImage(panelObj->transform(), "Background", Color::FromRGBA8(34, 40, 84, 255),
                                       Sprite::RoundedRect(30));
  RectOf(back)->SetSizeDelta(size);
  // The background is a child of the panel, so whatever is placed on it scales with the panel.
  b.content = back->transform();
  return b;
}

PopupPanel PopupPanel::Build(std::string_view name, int sortingOrder, Vector2 size, std::string_view title, Icon icon) {
  PopupPanel f;
  f.canvas = UIFactory::CreateCanvas(name, sortingOrder);
  if (auto* scaler = f.canvas->gameObject()->GetComponent<CanvasScaler>())
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  Transform* root = f.canvas->transform();
  f.shade = UIFactory::CreateImage(root, "Shade", Color(0.01f, 0.01f, 0.05f, 0.6f), {}, true);

  const PopupPanelBody body = PopupPanelBody::Build(root, size);
  f.panel = body.panel;
  f.content = body.content;

  // Positions count from the panel's centre, so this is 48 below its top edge: a panel 800 high
  // gives 352. The title, its icon and the close button share this height.
  const float top = size.y * 0.5f - 48;
  f.title = PanelLabel(f.content, "Title", title, 46, {0, top}, {560, 64}, Color::white(), int(TextAnchor::MiddleCenter));
  Image* glyph = UIFactory::CreateImage(f.content, "TitleIcon", Color::FromRGBA8(255, 206, 72), Sprite::FromIcon(icon));
  glyph->raycastTarget = false;
  glyph->preserveAspect = true;
  RectOf(glyph)->SetSizeDelta({48, 48});
  auto* beside = glyph->gameObject()->AddComponent<TitleIconBeside>();
  beside->title = f.title;
  // Placed now so that the icon is right before the first LateUpdate, which follows later changes
  // of width.
  beside->Place();

  Button* close = UIFactory::CreateButton(f.content, "CloseButton", "", {72, 72}, Color::FromRGBA8(220, 70, 80));
  // A radius of 36 is half the button's 72, which makes it a circle.
  if (auto* bg = close->gameObject()->GetComponent<Image>()) bg->sprite = Sprite::RoundedRect(36);
  RectOf(close)->SetAnchoredPosition({size.x * 0.5f - 56, top});
  Image* cross = UIFactory::CreateImage(close->transform(), "Icon", Color::white(), Sprite::FromIcon(Icon::Close));
  // The cross lies over the button and would otherwise catch presses meant for it.
  cross->raycastTarget = false;
  cross->preserveAspect = true;
  RectOf(cross)->SetSizeDelta({38, 38});
  f.closeButton = close;
  return f;
}

// Call it once per frame object, since each call adds another listener. The listener keeps a plain
// pointer to the page, so the page must live as long as the button can be pressed. The sound is
// skipped while audio is not initialised, but the page closes either way.
void UIPopupPage::AttachFrame(const PopupPanel& frame) {
  panelScalable.rect = frame.panel;
  closeButton = frame.closeButton;
  frame.closeButton->onClick.AddListener([this] {
    if (AudioController::IsInitialised()) AudioController::PlaySound(AudioController::GetSounds().buttonSound, 1, 1);
    CloseButton();
  });
}

// Hiding first makes the pop start from the hidden state, even if the panel was left shown. The
// page is reported open as the pop starts, not when it ends.
void UIPopupPage::PlayShowAnimation() {
  panelScalable.Hide(true);
  panelScalable.Show(false, 1.06f, 0.35f);
  UIController::OnPageOpened(this);
}

// The page may be destroyed while the panel is still animating out, so the callback holds a handle
// and does nothing once the page is gone.
void UIPopupPage::PlayHideAnimation() {
  Handle<UIPopupPage> self(this);
  panelScalable.Hide(false, 1.06f, 0.25f, [self] {
    if (UIPopupPage* page = self.Get()) UIController::OnPageClosed(page);
  });
}

void UIPopupPage::CloseButton() { UIController::HidePage(this, nullptr); }

// A page without a raycaster counts as taking input as long as it is displayed.
bool UIPopupPage::TakingInput() const {
  if (!isPageDisplayed) return false;
  const GraphicRaycaster* touch = graphicRaycaster.Get();
  return !touch || touch->enabled();
}

// Does not check TakingInput itself; a caller has to, or a page that is not displayed would
// swallow the key.
void UIPopupPage::CloseOnBackKey() {
  if (!Input::GetBackKeyDown()) return;
  Input::ConsumeKeys();
  CloseButton();
}
