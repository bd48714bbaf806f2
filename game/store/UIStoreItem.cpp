// UIStoreItem: a cell of the store's grid, and the "StoreItem" template it is made from.
#include "game/store/UIStoreItem.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/RecycledCallable.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/AudioController.h"
#include "game/framework/Tween.h"
#include "game/store/CurrenciesController.h"
#include "game/store/ProductData.h"
#include "game/store/StoreController.h"
#include "game/ui/LocalizedText.h"

using namespace engine;

namespace {

// Fills, recolours and animates one cell of the store's grid, and builds the template that such
// cells are made from. Init puts a product's picture, name, price badge and selection on the cell;
// UpdatePriceText and SetSelectedStatus later refresh the price and the outline without a refill.
// A tap goes through StoreController, which redraws the grid, so the bounce starts on whichever
// cell shows the product afterwards. Since cells are reused, the running tween is stopped and the
// scale put back before another product moves in.
RectTransform* RectOf(Component* c) { return static_cast<RectTransform*>(c->transform()); }

// A portrait that has not been drawn yet: a plain disc, lighter when owned.
const Color kNeutralDisc = Color::FromRGBA8(200, 204, 220);
const Color kNeutralLockedDisc = Color::FromRGBA8(96, 100, 122);

}  // namespace

void UIStoreItem::Awake() {
  if (!adsIcon) adsIcon = Sprite::FromIcon(Icon::Video);
}

void UIStoreItem::OnDisable() {
  // Back in the pool: a wobble must not keep scaling a cell another product will take.
  StopBounce();
}

// --- showing a product ------------------------------------------------------------------

void UIStoreItem::Init(ProductData* data, bool selected) {
  Data = data;
  // Must come before the reset below: bounce.tween is the only reference to a running wobble, and
  // overwriting it first would leave that tween scaling the cell.
  StopBounce();
  bounce = Bounce{};
  if (!data) return;

  const bool owned = data->IsUnlocked();
  // A dummy is never for sale, so it gets no badge whatever its unlock state; it also shows the
  // locked picture even if it counts as unlocked.
  const bool forSale = !data->IsDummy() && !owned;
  if (Image* picture = productImage.Get()) {
    const Sprite& sprite = owned && !data->IsDummy() ? data->OpenedSprite() : data->LockedSprite();
    if (sprite) {
      picture->sprite = sprite;
      // White removes the disc tint that an earlier product without a picture may have left on
      // this pooled cell.
      picture->color = Color::white();
    } else {
      picture->sprite = Sprite::FromIcon(Icon::Circle);
      picture->color = owned && !data->IsDummy() ? kNeutralDisc : kNeutralLockedDisc;
    }
  }
  // The name is a text key ("Skin_Sunny"): the label follows the language.
  if (Text* name = nameText.Get()) {
    LocalizedText::Bind(name, data->IsDummy() ? std::string_view{} : std::string_view(data->Name()));
    if (data->IsDummy()) name->SetText({});
  }
  if (GameObject* badge = costOutline.Get()) badge->SetActive(forSale);
  // A placeholder stands in the grid for what is to come: nothing to select there.
  if (Button* b = button.Get()) b->interactable = !data->IsDummy();

  if (forSale) {
    if (data->PurchType() == ProductData::PurchaseType::RewardedVideo) {
      if (Image* back = costBackground.Get()) back->color = rewardedPurchaseTypeBackColor;
      if (Image* icon = currencyImage.Get()) icon->sprite = adsIcon;
      if (Text* t = costText.Get()) {
        t->SetText(VideoProgress(data->RewardedVideoWatchedAmount(), data->Cost()));
        t->color = availableCostColor;
      }
    } else {
      if (Image* back = costBackground.Get()) back->color = inGamePurchaseTypeBackColor;
      if (Image* icon = currencyImage.Get()) {
        const Currency* currency = CurrenciesController::Find(data->GetCurrency());
        // Falls back to the coin icon both when the currency is not found and when it has no icon
        // of its own.
        icon->sprite = currency && currency->Icon() ? currency->Icon() : Sprite::FromIcon(Icon::Coin);
      }
      if (Text* t = costText.Get()) t->SetText(FormatCost(data->Cost()));
      // Sets the colour for the current balance; SetText alone would keep the colour of the cell's
      // previous product.
      UpdatePriceText();
    }
  }

  if (Image* mask = productMaskImage.Get())
    if (const TabData* tab = StoreController::SelectedTabData) mask->color = tab->ProductBackgroundColor();
  SetSelectedStatus(selected);
}

// Init calls this for coin prices and the grid's UpdateItems calls it for each of its cells,
// including owned ones whose badge is hidden. In the coin case only the colour changes, since the
// amount was written by Init.
void UIStoreItem::UpdatePriceText() {
  if (!Data) return;
  Text* t = costText.Get();
  if (!t) return;
  if (Data->PurchType() == ProductData::PurchaseType::RewardedVideo) {
    t->color = availableCostColor;
    t->SetText(VideoProgress(Data->RewardedVideoWatchedAmount(), Data->Cost()));
    return;
  }
  // The lookup comes first, so an unknown currency counts as not affordable and HasAmount is not
  // asked about it.
  const bool affordable =
      CurrenciesController::Find(Data->GetCurrency()) && CurrenciesController::HasAmount(Data->GetCurrency(), Data->Cost());
  t->color = affordable ? availableCostColor : notAvailableCostColor;
}

void UIStoreItem::SetSelectedStatus(bool isSelected) {
  IsSelected = isSelected;
  if (Image* outline = selectionOutlineImage.Get()) outline->gameObject()->SetActive(isSelected);
}

// --- tapping ------------------------------------------------------------------------------

void UIStoreItem::OnButtonClicked() {
  if (AudioController::IsInitialised()) AudioController::PlaySound(AudioController::GetSounds().buttonSound, 1, 1);
  // Kept in a local because the redraw inside SelectProduct may refill this very cell, after which
  // Data can point to another product.
  ProductData* product = Data;
  // Selecting redraws the grid: every cell goes back to the pool and is filled again,
  // which re-arms its bounce. The bounce is started on the cell that shows the product
  // once the grid stands again.
  StoreController::SelectProduct(product);
  Transform* grid = transform()->parent();
  for (int i = 0; grid && i < grid->childCount(); ++i) {
    auto* cell = grid->GetChild(i)->gameObject()->GetComponent<UIStoreItem>();
    // The active check matters because a cell returned to the pool keeps its old Data pointer and
    // could otherwise match while hidden.
    if (cell && cell->Data == product && cell->gameObject()->activeInHierarchy()) {
      cell->PlayBounce();
      break;
    }
  }
}

void UIStoreItem::PlayBounce() {
  StopBounce();
  if (!bounce.active) return;
  // The tween may outlive the cell, so it holds a handle and does nothing once the cell is gone.
  Handle<UIStoreItem> self(this);
  bounce.tween = Tween::DoFloat(0, 1, kBounceTime, [self](float p) {
    UIStoreItem* item = self.Get();
    if (!item) return;
    item->bounce.value = p;
    // Squash over the first 40 %, then a softer overshoot back to rest.
    const float depth = item->bounce.depth;
    float s = 1;
    // With depth 1, p = 0.2 gives the sine's peak and a scale of 0.88, and p = 0.7 gives 1.06.
    // Both halves are 1 at p = 0.4, so there is no jump where they meet, and the second returns to
    // 1 at p = 1. A smaller depth shrinks both swings alike.
    if (p < 0.4f) s = 1 - depth * (1 - kSquash) * std::sin(Mathf::PI * p / 0.4f);
    else s = 1 + depth * (kOvershoot - 1) * std::sin(Mathf::PI * (p - 0.4f) / 0.6f);
    item->transform()->SetLocalScale({s, s, 1});
  }, 0, true);
}

void UIStoreItem::StopBounce() {
  // The scale is restored only when a running wobble was cut short, as one that finished already
  // ended at 1.
  if (KillActive(bounce.tween.get())) transform()->SetLocalScale({1, 1, 1});
  bounce.tween = {};
  bounce.value = 0;
}

// --- texts --------------------------------------------------------------------------------

std::string UIStoreItem::FormatCost(int cost) {
  // "#,###": digits in groups of three; zero has no digit to show.
  if (cost == 0) return {};
  // Widened before taking the absolute value, because the magnitude of the lowest int does not fit
  // in an int.
  const long long v = std::llabs(static_cast<long long>(cost));
  std::string digits = std::to_string(v);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (cost < 0) out.push_back('-');
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the number of digits left is a multiple of three. For 1234567 that
    // is at i = 1 (six left) and i = 4 (three left), giving 1,234,567. The i > 0 test keeps 100000
    // from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string UIStoreItem::VideoProgress(int watched, int cost) {
  return std::to_string(watched) + "/" + std::to_string(cost);
}

// --- the template -------------------------------------------------------------------------

void UIStoreItem::RegisterTemplate() {
  if (Templates::Has(kTemplateName)) return;
  // Runs for each cell made. Children are created from back to front, so the order of the blocks
  // below decides what covers what.
  Templates::Register(kTemplateName, [](Transform* parent) {
    GameObject* root = UIFactory::CreateObject("StoreItem", parent);
    RectOf(root)->SetSizeDelta({kCellSize, kCellSize});
    auto* item = root->AddComponent<UIStoreItem>();

    // The selection: a bright frame just outside the cell.
    Image* outline = UIFactory::CreateImage(root->transform(), "SelectionOutline", Color::FromRGBA8(255, 214, 90),
                                            Sprite::RoundedRect(48));
    outline->raycastTarget = false;
    // 20 units larger than the cell, so 10 show on each side; the mask created next covers the
    // rest.
    RectOf(outline)->SetSizeDelta({kCellSize + 20, kCellSize + 20});
    item->selectionOutlineImage = outline;

    Image* back = UIFactory::CreateImage(root->transform(), "Mask", Color::FromRGBA8(52, 64, 122), Sprite::RoundedRect(40));
    RectOf(back)->SetSizeDelta({kCellSize, kCellSize});
    item->productMaskImage = back;
    // A soft sheen over the top half, so the cell reads as a raised tile.
    Image* sheen = UIFactory::CreateImage(back->transform(), "Sheen", Color(1, 1, 1, 0.07f), Sprite::RoundedRect(40));
    sheen->raycastTarget = false;
    // Anchored to the upper half of the mask; with a zero size delta the sheen takes exactly that
    // area.
    RectOf(sheen)->SetAnchors({0, 0.5f}, {1, 1});
    RectOf(sheen)->SetSizeDelta({0, 0});

    auto* button = root->AddComponent<Button>();
    // The mask is the button's graphic. The other images and texts switch raycastTarget off so
    // that they don't catch taps meant for it.
    button->targetGraphic = back;
    item->button = button;
    Handle<UIStoreItem> self(item);
    button->onClick.AddListener(Recycled([self] {  // recycled: cells are made with every scene
      if (UIStoreItem* cell = self.Get()) cell->OnButtonClicked();
    }));

    Image* portrait = UIFactory::CreateImage(root->transform(), "Portrait", Color::white(), Sprite::FromIcon(Icon::Circle));
    portrait->raycastTarget = false;
    portrait->preserveAspect = true;
    RectOf(portrait)->SetSizeDelta({204, 204});
    RectOf(portrait)->SetAnchoredPosition({0, 40});
    item->productImage = portrait;

    Text* name = UIFactory::CreateText(root->transform(), "Name", "", 30, Color::white());
    name->SetFontStyle(FontStyle::Bold);
    name->raycastTarget = false;
    RectOf(name)->SetSizeDelta({kCellSize - 20, 40});
    RectOf(name)->SetAnchoredPosition({0, -66});
    item->nameText = name;

    // The price badge along the bottom edge.
    Image* badge = UIFactory::CreateImage(root->transform(), "CostOutline", Color(0, 0, 0, 0.35f), Sprite::RoundedRect(30));
    badge->raycastTarget = false;
    RectOf(badge)->SetSizeDelta({212, 60});
    RectOf(badge)->SetAnchoredPosition({0, -112});
    // The badge's background, icon and text are all children of this object, so Init shows or
    // hides the whole badge by switching it alone.
    item->costOutline = badge->gameObject();
    Image* badgeBack = UIFactory::CreateImage(badge->transform(), "CostBackground", item->inGamePurchaseTypeBackColor,
                                              Sprite::RoundedRect(26));
    badgeBack->raycastTarget = false;
    // Eight units smaller than the badge each way, leaving a dark rim of 4 units around it.
    RectOf(badgeBack)->SetSizeDelta({204, 52});
    item->costBackground = badgeBack;
    Image* icon = UIFactory::CreateImage(badgeBack->transform(), "CurrencyImage", Color::white(), Sprite::FromIcon(Icon::Coin));
    icon->raycastTarget = false;
    icon->preserveAspect = true;
    RectOf(icon)->SetSizeDelta({40, 40});
    RectOf(icon)->SetAnchoredPosition({-70, 0});
    item->currencyImage = icon;
    Text* cost = UIFactory::CreateText(badgeBack->transform(), "CostText", "", 34, Color::white());
    cost->SetFontStyle(FontStyle::Bold);
    cost->raycastTarget = false;
    RectOf(cost)->SetSizeDelta({140, 48});
    RectOf(cost)->SetAnchoredPosition({18, 0});
    item->costText = cost;

    item->adsIcon = Sprite::FromIcon(Icon::Video);
    return root;
  });
}
