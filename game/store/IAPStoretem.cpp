// IAPStoretem: the energy shop's offers: what a press does for each kind, the purchase of
// one energy, and the card's widgets.
#include "game/store/IAPStoretem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/AudioController.h"
#include "game/run/GameController.h"
#include "game/store/CurrenciesController.h"
#include "game/store/StoreController.h"
#include "game/store/StoreSave.h"
#include "game/store/UIInAppStore.h"
#include "game/store/UIStorePage.h"
#include "game/ui/UIController.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;

namespace {

constexpr Currency::Type kCoins = Currency::Type::Coins;

RectTransform* RectOf(Component* c) { return static_cast<RectTransform*>(c->transform()); }

}  // namespace

void IAPStoretem::Bind() {
  Button* b = buyButton.Get();
  if (bound_ || !b) return;
  b->onClick.AddListener([this] {
    if (AudioController::IsInitialised()) AudioController::PlaySound(AudioController::GetSounds().buttonSound, 1, 1);
    BuyButton();
  });
  bound_ = true;
}

int IAPStoretem::Price() const { return static_cast<int>(priceAmount); }

void IAPStoretem::BuyButton() {
  switch (itemType) {
    case StoreItemType::BUY_INCURRENCY: {
      if (GameController::EnergyCount() >= GameController::MaxEnergy()) {
        UISystemPopup::ShowPopup(PopupType::CONFIRM_ONLY, "PopupMsg_FullEnergy", "PopupButton_OK",
                                 "PopupButton_Cancel");
        return;
      }
      if (!CurrenciesController::HasAmount(kCoins, Price())) {
        UISystemPopup::ShowPopup(PopupType::CONFIRM_ONLY, "PopupMsg_EnoughGold", "PopupButton_OK",
                                 "PopupButton_Cancel");
        return;
      }
      Handle<IAPStoretem> self(this);
      UISystemPopup::ShowPopup(PopupType::CONFIRM_CANCEL, "PopupMsg_Buy", "PopupButton_OK", "PopupButton_Cancel",
                               [self] {
                                 if (IAPStoretem* item = self.Get()) item->BuyEnergy();
                               });
      return;
    }
    case StoreItemType::ADS_REWARD:
      // The store page's video reward (it also writes the save); the shop's own without one.
      if (UIStorePage* store = StoreController::storeUI) store->GetCoinsForAdsButton();
      else if (UIInAppStore* shop = UIController::GetPage<UIInAppStore>()) shop->GetCoinsForAdsButton();
      return;
    case StoreItemType::NONE:
      return;
  }
}

void IAPStoretem::BuyEnergy() {
  const int price = Price();
  // The question stayed open while the clock ran and clouds landed: check again, so no
  // energy is given for coins the player no longer has.
  if (!CurrenciesController::HasAmount(kCoins, price)) {
    StartRoutine(ShowNoticeNextFrame("PopupMsg_EnoughGold"));
    return;
  }
  // One energy whatever the card says; the recharge clock goes on as it was.
  if (!GameController::AddEnergyCount(1, false)) {
    StartRoutine(ShowNoticeNextFrame("PopupMsg_FullEnergy"));
    return;
  }
  CurrenciesController::Substract(kCoins, price);
  StoreSave::Now();
}

Routine IAPStoretem::ShowNoticeNextFrame(const char* messageKey) {
  // The pop-up whose confirm called us closes right after; a notice shown now would close
  // with it.
  co_await NextFrame();
  UISystemPopup::ShowPopup(PopupType::CONFIRM_ONLY, messageKey, "PopupButton_OK", "PopupButton_Cancel");
}

void IAPStoretem::UpdatePriceText() {
  if (itemType != StoreItemType::BUY_INCURRENCY) return;
  // Short of coins, or with the energy full, the button greys out; it still answers, with
  // the reason. The price turns red only for the coins.
  const bool affordable = CurrenciesController::HasAmount(kCoins, Price());
  const bool full = GameController::EnergyCount() >= GameController::MaxEnergy();
  if (Text* label = priceText.Get()) label->color = affordable ? availableCostColor : notAvailableCostColor;
  if (Button* b = buyButton.Get())
    if (auto* back = b->gameObject()->GetComponent<Image>())
      back->color = affordable && !full ? availableButtonColor : notAvailableButtonColor;
}

IAPStoretem* IAPStoretem::Build(Transform* parent, const char* name, StoreItemType type, Vector2 position,
                                Vector2 size, Color accent) {
  Image* card = UIFactory::CreateImage(parent, name, Color::FromRGBA8(48, 56, 112, 255), Sprite::RoundedRect(22));
  card->raycastTarget = false;
  RectOf(card)->SetSizeDelta(size);
  RectOf(card)->SetAnchoredPosition(position);
  auto* item = card->gameObject()->AddComponent<IAPStoretem>();
  item->itemType = type;

  // A soft band of the offer's colour behind its picture.
  Image* band = UIFactory::CreateImage(card->transform(), "Band", Color(accent.r, accent.g, accent.b, 0.22f),
                                       Sprite::RoundedRect(18));
  band->raycastTarget = false;
  RectOf(band)->SetSizeDelta({size.x - 20, 112});
  RectOf(band)->SetAnchoredPosition({0, size.y * 0.5f - 66});
  const Icon pictureIcon = type == StoreItemType::BUY_INCURRENCY ? Icon::EnergyBolt : Icon::Coin;
  const Color pictureColor = type == StoreItemType::BUY_INCURRENCY ? Color::FromRGBA8(255, 206, 72) : Color::white();
  Image* picture = UIFactory::CreateImage(band->transform(), "Picture", pictureColor, Sprite::FromIcon(pictureIcon));
  picture->raycastTarget = false;
  picture->preserveAspect = true;
  RectOf(picture)->SetSizeDelta({84, 84});
  RectOf(picture)->SetAnchoredPosition({-60, 0});
  Text* amount = UIFactory::CreateText(band->transform(), "Amount", "", 38, Color::white(), TextAnchor::MiddleLeft);
  amount->SetFontStyle(FontStyle::Bold);
  amount->SetOutlineSize(3);
  amount->outlineColor = Color(0.03f, 0.03f, 0.1f, 0.8f);
  amount->SetLineSpacing(0.9f);
  RectOf(amount)->SetSizeDelta({150, 100});
  RectOf(amount)->SetAnchoredPosition({60, 0});
  item->amountText = amount;

  Text* title = UIFactory::CreateText(card->transform(), "Title", "", 34, Color::white());
  title->SetFontStyle(FontStyle::Bold);
  title->SetOutlineSize(2);
  title->outlineColor = Color(0.03f, 0.03f, 0.1f, 0.8f);
  RectOf(title)->SetSizeDelta({size.x - 24, 44});
  RectOf(title)->SetAnchoredPosition({0, -2});
  item->titleText = title;

  Text* line = UIFactory::CreateText(card->transform(), "Description", "", 24, Color(0.8f, 0.84f, 1, 1));
  line->SetHorizontalOverflow(Text::Overflow::Wrap);
  RectOf(line)->SetSizeDelta({size.x - 32, 36});
  RectOf(line)->SetAnchoredPosition({0, -38});
  item->descriptionText = line;

  Button* buy = UIFactory::CreateButton(card->transform(), "BuyButton", "", {size.x - 48, 70}, accent);
  RectOf(buy)->SetAnchoredPosition({0, -size.y * 0.5f + 52});
  // The button's own label stays empty; an icon and the price stand side by side instead.
  const Icon glyph = type == StoreItemType::ADS_REWARD ? Icon::Video : Icon::Coin;
  Image* icon = UIFactory::CreateImage(buy->transform(), "Icon", Color::white(), Sprite::FromIcon(glyph));
  icon->raycastTarget = false;
  icon->preserveAspect = true;
  RectOf(icon)->SetSizeDelta({42, 42});
  RectOf(icon)->SetAnchoredPosition({-58, 0});
  Text* price = UIFactory::CreateText(buy->transform(), "Price", "", 34, Color::white(), TextAnchor::MiddleLeft);
  price->SetFontStyle(FontStyle::Bold);
  price->SetOutlineSize(2);
  price->outlineColor = Color(0.03f, 0.03f, 0.1f, 0.7f);
  RectOf(price)->SetSizeDelta({150, 50});
  RectOf(price)->SetAnchoredPosition({48, 0});
  item->priceText = price;
  item->buyButton = buy;
  if (auto* back = buy->gameObject()->GetComponent<Image>()) item->availableButtonColor = back->color;
  item->Bind();
  return item;
}
