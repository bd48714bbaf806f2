// Dropdown: options, selection and the list opened over the page.
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UISystem.h"

namespace engine {

// Keeps the options and the selected index in step with the caption, and builds a temporary list
// over the page on a click. Show puts a blocker and, above it, the list under the root canvas;
// choosing an item hides both and then sets the value, while a tap on the blocker only hides them.
// The handles to blocker, list and item toggles make up the open state, and Hide drops them
// together.
void Dropdown::ClearOptions() {
  options_.clear();
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  // The selected index survives ClearOptions, so refilling the options shows the same index again
  // if it is in range.
  RefreshShownValue();
}

void Dropdown::AddOption(std::string option) {
  options_.push_back(std::move(option));
  RefreshShownValue();
}

void Dropdown::SetValue(int index) {
  const int n = int(options_.size());
  // With three options, 7 becomes 2 and -1 becomes 0; without options the index is 0. The
  // comparison below uses the clamped index, so asking for 7 while 2 is selected raises no event.
  index = n > 0 ? std::clamp(index, 0, n - 1) : 0;
  if (index == value_) return;
  value_ = index;
  RefreshShownValue();
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
  const int n = int(options_.size());
  value_ = n > 0 ? std::clamp(index, 0, n - 1) : 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  Text* caption = captionText.Get();
  if (!caption) return;
  if (value_ >= 0 && value_ < int(options_.size())) {
    caption->SetText(options_[size_t(value_)]);
    // optionLanguages may be shorter than the options; the caption then keeps the language it had.
    if (size_t(value_) < optionLanguages.size()) caption->SetLanguage(optionLanguages[size_t(value_)]);
  } else {
    caption->SetText("");
  }
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  if (isExpanded())
    Hide();
  else
    Show();
}

void Dropdown::Show() {
  if (isExpanded() || !IsInteractable() || options_.empty()) return;
  Canvas* own = GetComponentInParent<Canvas>();
  Canvas* root = own ? own->rootCanvas() : nullptr;
  RectTransform* rootRt = root ? root->rectTransform() : nullptr;
  RectTransform* self = rectTransform();
  if (!rootRt || !self) return;

  // The blocker covers the screen under the list: a tap outside closes the list.
  GameObject* blocker = UIFactory::CreateObject("Blocker", rootRt);
  RectOf(blocker)->Stretch();
  auto* blockerCanvas = blocker->AddComponent<Canvas>();
  blockerCanvas->overrideSorting = true;
  // One below the list, so items win over the blocker where they overlap.
  blockerCanvas->sortingOrder = kListSortingOrder - 1;
  blocker->AddComponent<GraphicRaycaster>();
  auto* blockerImage = blocker->AddComponent<Image>();
  blockerImage->color = Color::clear();
  auto* blockerButton = blocker->AddComponent<Button>();
  blockerButton->onClick.AddListener([this] { Hide(); });
  blocker_ = blocker;

  // Where the drop-down is, in the root canvas's units.
  Vector3 corners[4];
  self->GetWorldCorners(corners);
  Vector2 bl, tr;
  // Corners 0 and 2 are opposite: lower-left and upper-right.
  rootRt->WorldToLocal({corners[0].x, corners[0].y}, bl);
  rootRt->WorldToLocal({corners[2].x, corners[2].y}, tr);
  const Rect rootRect = rootRt->rect();
  const float width = tr.x - bl.x;
  const float contentHeight = float(options_.size()) * itemHeight;
  const float pad = 6;
  const float height = std::min(contentHeight + pad * 2, maxListHeight);
  // Below the drop-down if it fits on screen, otherwise above it.
  const bool below = bl.y - height >= rootRect.yMin();

  GameObject* list = UIFactory::CreateObject("Dropdown List", rootRt);
  RectTransform* lrt = RectOf(list);
  lrt->SetAnchors({0, 0}, {0, 0});
  // The pivot is the edge touching the drop-down, so the list grows away from it: down from its
  // lower edge or up from its upper one.
  lrt->SetPivot({0, below ? 1.0f : 0.0f});
  lrt->SetSizeDelta({width, height});
  // Anchors sit at the root's lower-left corner, while the converted corners are relative to its
  // pivot; subtracting the rectangle's minimum bridges the two. For xMin -640, a left edge at -200
  // becomes 440.
  lrt->SetAnchoredPosition({bl.x - rootRect.xMin(), (below ? bl.y : tr.y) - rootRect.yMin()});
  auto* listCanvas = list->AddComponent<Canvas>();
  listCanvas->overrideSorting = true;
  listCanvas->sortingOrder = kListSortingOrder;
  list->AddComponent<GraphicRaycaster>();
  auto* bg = list->AddComponent<Image>();
  bg->color = listColor;
  bg->sprite = Sprite::RoundedRect(12);
  bg->type = Image::Type::Sliced;
  list_ = list;

  RectTransform* content = nullptr;
  ScrollRect* scroll = UIFactory::CreateScrollView(list->transform(), "Scroll", {width, height}, &content);
  RectOf(scroll->gameObject())->Stretch({pad, pad}, {-pad, -pad});
  content->SetSizeDelta({0, contentHeight});

  items_.clear();
  for (size_t i = 0; i < options_.size(); ++i) {
    GameObject* item = UIFactory::CreateObject("Item " + std::to_string(i), content);
    RectTransform* irt = RectOf(item);
    irt->SetAnchors({0, 1}, {1, 1});
    irt->SetPivot({0.5f, 1});
    irt->SetSizeDelta({0, itemHeight});
    // Items hang from the top of the content, so y runs negative: at a height of 40, item 2 sits
    // at -80.
    irt->SetAnchoredPosition({0, -float(i) * itemHeight});
    auto* itemBg = item->AddComponent<Image>();
    itemBg->color = int(i) == value_ ? selectedItemColor : Color::clear();
    itemBg->sprite = Sprite::RoundedRect(10);
    itemBg->type = Image::Type::Sliced;
    auto* toggle = item->AddComponent<Toggle>();
    toggle->targetGraphic = itemBg;
    Image* check = UIFactory::CreateImage(item->transform(), "Check", checkColor,
                                          Sprite::FromIcon(Icon::Check));
    RectTransform* crt = RectOf(check->gameObject());
    crt->SetAnchors({0, 0.5f}, {0, 0.5f});
    crt->SetSizeDelta({itemHeight * 0.45f, itemHeight * 0.45f});
    crt->SetAnchoredPosition({itemHeight * 0.45f, 0});
    // Keeps the mark from taking the pointer, which belongs to the item beneath it.
    check->raycastTarget = false;
    toggle->graphic = check;
    Text* label = UIFactory::CreateText(item->transform(), "Label", options_[i], itemFontSize,
                                        itemTextColor, TextAnchor::MiddleLeft);
    RectOf(label->gameObject())->Stretch({itemHeight * 0.9f, 0}, {-8, 0});
    if (Text* caption = captionText.Get()) {
      label->SetFontStyle(caption->fontStyle());
      label->SetLanguage(caption->language());
    }
    // Comes after the caption's language so that an option's own language wins.
    if (i < optionLanguages.size()) label->SetLanguage(optionLanguages[i]);
    // Set without notifying, and before the listener is added, so building the list can't count as
    // a choice.
    toggle->SetIsOnWithoutNotify(int(i) == value_);
    const int index = int(i);
    // The toggle's new state is ignored: choosing the item already selected also closes the list,
    // and SetValue then returns without an event.
    toggle->onValueChanged.AddListener([this, index](bool) { OnItemChosen(index); });
    items_.push_back(toggle);
  }
  // Show the selected item.
  if (contentHeight > height - pad * 2 && options_.size() > 1)
    scroll->SetVerticalNormalizedPosition(1.0f - float(value_) / float(options_.size() - 1));
  UISystem::Require().SetExpandedDropdown(this);
}

// Can be called with nothing open: empty handles are skipped, so a disable followed by a destroy
// does the work once.
void Dropdown::Hide() {
  if (GameObject* b = blocker_.Get()) GameObject::Destroy(b);
  if (GameObject* l = list_.Get()) GameObject::Destroy(l);
  blocker_ = nullptr;
  list_ = nullptr;
  items_.clear();
}

void Dropdown::OnItemChosen(int index) {
  // Closes first, so onValueChanged listeners run with the open state already cleared.
  Hide();
  SetValue(index);
}

void Dropdown::OnDisable() {
  // Blocker and list are children of the root canvas, not of the drop-down, so they would stay on
  // screen if it were disabled without this.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::OnDestroy() { Hide(); }

}  // namespace engine
