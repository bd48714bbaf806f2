// UIFactory: widget builders.
#include "engine/ui/UIFactory.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"

namespace engine {

// Builds widgets as small trees of objects with their parts already connected. Each builder starts
// from CreateObject, directly or through CreateImage and CreateText, then sets anchors and sizes
// and hands the child parts to the widget's fields. The returned component sits on the root of the
// new tree, so callers position the widget through that object's RectTransform. Anchors are
// fractions of the parent with y up: {0, 0.5} is the middle of its left edge.
GameObject* UIFactory::CreateObject(std::string_view name, Transform* parent) {
  GameObject* go = GameObject::CreateWith(name, parent, std::make_unique<RectTransform>());
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetAnchoredPosition({0, 0});
  return go;
}

Canvas* UIFactory::CreateCanvas(std::string_view name, int sortingOrder, Vector2 reference,
                                float match) {
  GameObject* go = CreateObject(name, nullptr);
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->referenceResolution = reference;
  scaler->matchWidthOrHeight = match;
  go->AddComponent<GraphicRaycaster>();
  auto* canvas = go->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  // Comes last, once the scaler's reference and match and the sorting order hold the caller's
  // values.
  canvas->RefreshLayout();
  return canvas;
}

Image* UIFactory::CreateImage(Transform* parent, std::string_view name, Color color,
                              const Sprite& sprite, bool stretch) {
  GameObject* go = CreateObject(name, parent);
  if (stretch) RectOf(go)->Stretch();
  auto* img = go->AddComponent<Image>();
  img->color = color;
  img->sprite = sprite;
  // A sprite with rounded corners is drawn sliced; others keep the image's default type.
  if (sprite.cornerRadius > 0) img->type = Image::Type::Sliced;
  return img;
}

Text* UIFactory::CreateText(Transform* parent, std::string_view name, std::string_view text,
                            int fontSize, Color color, TextAnchor alignment) {
  GameObject* go = CreateObject(name, parent);
  auto* t = go->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(fontSize);
  t->SetAlignment(alignment);
  t->color = color;
  return t;
}

Button* UIFactory::CreateButton(Transform* parent, std::string_view name, std::string_view label,
                                Vector2 size, Color color) {
  // The radius follows the shorter side: a 200x60 button gets 18, so the two corners on a side
  // take up 60% of it at most.
  Image* bg = CreateImage(parent, name, color, Sprite::RoundedRect(std::min(size.x, size.y) * 0.3f));
  RectOf(bg->gameObject())->SetSizeDelta(size);
  auto* b = bg->gameObject()->AddComponent<Button>();
  b->targetGraphic = bg;
  // An empty label creates no text object. Otherwise the font size is cut to a whole number: a
  // height of 60 gives 25.
  if (!label.empty()) {
    Text* t = CreateText(bg->transform(), "Label", label, int(size.y * 0.42f), Color::white());
    t->SetFontStyle(FontStyle::Bold);
    RectOf(t->gameObject())->Stretch();
  }
  return b;
}

InputField* UIFactory::CreateInputField(Transform* parent, std::string_view name, std::string_view placeholder,
                                        Vector2 size, int fontSize) {
  Image* bg = CreateImage(parent, name, Color::FromRGBA8(16, 20, 44, 235), Sprite::RoundedRect(std::min(size.x, size.y) * 0.25f));
  RectOf(bg->gameObject())->SetSizeDelta(size);
  auto* field = bg->gameObject()->AddComponent<InputField>();
  field->targetGraphic = bg;
  field->colors.pressedColor = Color::white();

  // Fields up to 48 high get the minimum of 12; one 80 high gets 20.
  const float pad = std::max(12.0f, size.y * 0.25f);
  GameObject* area = CreateObject("TextArea", bg->transform());
  // The first pair moves the lower-left corner in and the second the upper-right, hence the
  // negative signs. With a pad of 20 the area is 40 narrower and 12 lower than the field.
  RectOf(area)->Stretch({pad, 6}, {-pad, -6});
  // Clips the text object, which is made far wider than the area below.
  area->AddComponent<RectMask2D>();
  field->textArea = RectOf(area);

  Text* hint = CreateText(area->transform(), "Placeholder", placeholder, fontSize, Color(1, 1, 1, 0.45f),
                          TextAnchor::MiddleLeft);
  RectOf(hint->gameObject())->Stretch({6, 0}, {0, 0});  // clear of the caret at the start
  field->placeholder = hint;

  // Left-anchored and wide: the field moves it left when the text outgrows the area.
  Text* text = CreateText(area->transform(), "Text", "", fontSize, Color::white(), TextAnchor::MiddleLeft);
  RectTransform* tr = RectOf(text->gameObject());
  // Both anchors lie on the left edge but span its full height, so in the size below 4096 is the
  // actual width while 0 means as high as the area.
  tr->SetAnchors({0, 0}, {0, 1});
  tr->SetPivot({0, 0.5f});
  tr->SetSizeDelta({4096, 0});
  field->textComponent = text;

  Image* caret = CreateImage(area->transform(), "Caret", Color::white());
  // The caret takes no pointer hits, so a press on it isn't kept from the field.
  caret->raycastTarget = false;
  RectTransform* cr = RectOf(caret->gameObject());
  cr->SetAnchors({0, 0.5f}, {0, 0.5f});
  cr->SetPivot({0, 0.5f});
  // Slightly taller than the font: size 28 gives a caret of about 32 units, centred on the line by
  // its anchor and pivot.
  cr->SetSizeDelta({3, float(fontSize) * 1.15f});
  // Starts hidden; showing it is left to the field, which receives it next.
  caret->gameObject()->SetActive(false);
  field->caret = caret;
  return field;
}

Toggle* UIFactory::CreateToggle(Transform* parent, std::string_view name, std::string_view label,
                                bool isOn) {
  GameObject* go = CreateObject(name, parent);
  RectOf(go)->SetSizeDelta({320, 60});
  // A clear image over the whole row, so a tap on the label flips the switch too.
  go->AddComponent<Image>()->color = Color::clear();
  auto* toggle = go->AddComponent<Toggle>();
  Image* box = CreateImage(go->transform(), "Background", Color::white(), Sprite::RoundedRect(12));
  RectTransform* boxRt = RectOf(box->gameObject());
  boxRt->SetAnchors({0, 0.5f}, {0, 0.5f});
  boxRt->SetPivot({0, 0.5f});
  // In the 60-high row this leaves 4 units above and below the box.
  boxRt->SetSizeDelta({52, 52});
  Image* check = CreateImage(box->transform(), "Checkmark", Color::FromRGBA8(40, 110, 230),
                             Sprite::FromIcon(Icon::Check));
  // An inset of 8 on each side leaves the mark 36x36 inside the 52-unit box.
  RectOf(check->gameObject())->Stretch({8, 8}, {-8, -8});
  check->raycastTarget = false;
  toggle->targetGraphic = box;
  // Only the check mark fades with the value; the box stays visible as the target graphic.
  toggle->graphic = check;
  if (!label.empty()) {
    Text* t = CreateText(go->transform(), "Label", label, 28, Color::white(), TextAnchor::MiddleLeft);
    // Starts the label 12 units after the 52-unit box.
    RectOf(t->gameObject())->Stretch({64, 0}, {0, 0});
  }
  // Must follow the assignment of graphic, through which the fade is applied. SetIsOn would not do
  // here: for false it returns early, as a new toggle is already off, and the mark would not be
  // faded out; for true it would raise the event.
  toggle->SetIsOnWithoutNotify(isOn);
  return toggle;
}

Dropdown* UIFactory::CreateDropdown(Transform* parent, std::string_view name,
                                    const std::vector<std::string>& options, Vector2 size) {
  Image* bg = CreateImage(parent, name, Color::white(), Sprite::RoundedRect(14));
  RectOf(bg->gameObject())->SetSizeDelta(size);
  auto* d = bg->gameObject()->AddComponent<Dropdown>();
  d->targetGraphic = bg;
  Text* caption = CreateText(bg->transform(), "Label", "", int(size.y * 0.44f),
                             Color::FromRGBA8(40, 40, 48), TextAnchor::MiddleLeft);
  // The right inset of 60 keeps the caption clear of the arrow at usual heights; it doesn't scale
  // with size.y.
  RectOf(caption->gameObject())->Stretch({20, 0}, {-60, 0});
  d->captionText = caption;
  d->itemFontSize = int(size.y * 0.44f);
  Image* arrow = CreateImage(bg->transform(), "Arrow", Color::FromRGBA8(90, 90, 100),
                             Sprite::FromIcon(Icon::Play));
  RectTransform* art = RectOf(arrow->gameObject());
  art->SetAnchors({1, 0.5f}, {1, 0.5f});
  art->SetSizeDelta({size.y * 0.4f, size.y * 0.4f});
  // Measured from the right edge: at a height of 60 the arrow is 24 square and its pivot sits 30
  // units in.
  art->SetAnchoredPosition({-size.y * 0.5f, 0});
  art->SetLocalEulerAngles({0, 0, -90});  // the play triangle, pointing down
  arrow->raycastTarget = false;
  // Runs once the caption and item font size are set, so the dropdown already has them when its
  // options arrive.
  d->AddOptions(options);
  return d;
}

ScrollRect* UIFactory::CreateScrollView(Transform* parent, std::string_view name, Vector2 size,
                                        RectTransform** contentOut) {
  GameObject* go = CreateObject(name, parent);
  RectOf(go)->SetSizeDelta(size);
  auto* scroll = go->AddComponent<ScrollRect>();
  GameObject* viewport = CreateObject("Viewport", go->transform());
  RectOf(viewport)->Stretch();
  viewport->AddComponent<RectMask2D>();
  // A clear image so drags that start between items still reach the scroll area.
  Image* hit = viewport->AddComponent<Image>();
  hit->color = Color::clear();
  GameObject* content = CreateObject("Content", viewport->transform());
  RectTransform* crt = RectOf(content);
  // Anchored along the viewport's top edge with the pivot at the top, so a taller content grows
  // downward and its first items stay in place. A width of 0 in the size below means the
  // viewport's full width.
  crt->SetAnchors({0, 1}, {1, 1});
  crt->SetPivot({0.5f, 1});
  // The content starts as tall as the view; whoever fills it sets the real height.
  crt->SetSizeDelta({0, size.y});
  crt->SetAnchoredPosition({0, 0});
  scroll->viewport = RectOf(viewport);
  scroll->content = crt;
  // Optional: the same transform can be reached through scroll->content.
  if (contentOut) *contentOut = crt;
  return scroll;
}

}  // namespace engine
