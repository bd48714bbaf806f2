// UIStoreTab: a tab button of the store page.
#include "game/store/UIStoreTab.h"

#include "engine/core/GameObject.h"
#include "engine/core/RecycledCallable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/ui/LocalizedText.h"

using namespace engine;

namespace {
RectTransform* RectOf(Component* c) { return static_cast<RectTransform*>(c->transform()); }
}  // namespace

// Can be called again to give the button another tab. Null data still replaces the tab and the
// callback, but leaves the old label and colour in place.
void UIStoreTab::Init(TabData* data, TabData::SimpleTabDelegate onSelected) {
  Data = data;
  onTabSelected = std::move(onSelected);
  if (!data) return;
  LocalizedText::Bind(text.Get(), data->Name());
  if (Image* back = backImage.Get()) back->color = data->BackgroundColor();
}

// One flag drives both masks, so exactly one look is on, and it also blocks a second press of the
// selected tab. Build sets neither mask's state, so a new tab needs this call before it looks
// right.
void UIStoreTab::SetSelectedStatus(bool isSelected) {
  IsSelected = isSelected;
  if (GameObject* on = enabledMask.Get()) on->SetActive(isSelected);
  if (GameObject* off = disabledMask.Get()) off->SetActive(!isSelected);
  if (Button* b = button.Get()) b->interactable = !isSelected;
  if (Text* t = text.Get()) t->color = isSelected ? Color::white() : Color(1, 1, 1, 0.6f);
}

// Passes the tab held at the moment of the press, so a later Init takes effect without a new
// listener. Before Init the callback is empty and a press does nothing.
void UIStoreTab::OnButtonClick() {
  if (onTabSelected) onTabSelected(Data);
}

UIStoreTab* UIStoreTab::Build(Transform* parent, const char* name, Vector2 size) {
  GameObject* root = UIFactory::CreateObject(name, parent);
  RectOf(root)->SetSizeDelta(size);
  auto* tab = root->AddComponent<UIStoreTab>();

  // Half the height rounds the ends fully: a tab 100 high gets a radius of 50.
  const float radius = size.y * 0.5f;
  Image* back = UIFactory::CreateImage(root->transform(), "Back", Color::white(), Sprite::RoundedRect(radius), true);
  tab->backImage = back;
  auto* button = root->AddComponent<Button>();
  button->targetGraphic = back;
  // The selected tab is not pressable, but must not look greyed out for it.
  button->colors.disabledColor = Color::white();
  tab->button = button;
  // The listener holds a handle rather than the bare pointer, so a click that outlives the tab
  // finds null and is dropped.
  Handle<UIStoreTab> self(tab);
  button->onClick.AddListener(Recycled([self] {  // recycled: tabs are made with every scene
    if (UIStoreTab* t = self.Get()) t->OnButtonClick();
  }));

  // Lit: a light rim and a bright bar under the label. Dimmed: a dark veil.
  GameObject* lit = UIFactory::CreateObject("EnabledMask", root->transform());
  RectOf(lit)->Stretch();
  Image* rim = UIFactory::CreateImage(lit->transform(), "Rim", Color(1, 1, 1, 0.16f), Sprite::RoundedRect(radius), true);
  rim->raycastTarget = false;
  Image* bar = UIFactory::CreateImage(lit->transform(), "Bar", Color::FromRGBA8(255, 214, 90), Sprite::RoundedRect(4));
  bar->raycastTarget = false;
  // Anchored to the middle of the bottom edge, the bar keeps its place there at any tab size. A
  // tab 200 wide gets a bar 84 wide.
  RectOf(bar)->SetAnchors({0.5f, 0}, {0.5f, 0});
  RectOf(bar)->SetSizeDelta({size.x * 0.42f, 8});
  RectOf(bar)->SetAnchoredPosition({0, 12});
  tab->enabledMask = lit;

  Image* veil = UIFactory::CreateImage(root->transform(), "DisabledMask", Color(0.02f, 0.02f, 0.06f, 0.45f),
                                       Sprite::RoundedRect(radius), true);
  // The veil covers the whole button, so it must let presses through to the back image.
  veil->raycastTarget = false;
  tab->disabledMask = veil->gameObject();

  // Created last, so the label is drawn over the rim and the veil and is not darkened by them.
  Text* label = UIFactory::CreateText(root->transform(), "Label", "", int(size.y * 0.42f), Color::white());
  label->SetFontStyle(FontStyle::Bold);
  label->raycastTarget = false;
  RectOf(label)->Stretch();
  tab->text = label;
  return tab;
}
