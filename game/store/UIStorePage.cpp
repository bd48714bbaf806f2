// UIStorePage: the skin store: tabs, grid, preview, balance, buying and coins for videos.
#include "game/store/UIStorePage.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/RecycledCallable.h"
#include "engine/render/Texture.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/PoolManager.h"
#include "game/framework/PoolSettings.h"
#include "game/framework/Tween.h"
#include "game/framework/TweenExtensions.h"
#include "game/run/CameraController.h"
#include "game/shell/AdsManager.h"
#include "game/store/CurrenciesController.h"
#include "game/store/FloatingCloud.h"
#include "game/store/ProductData.h"
#include "game/store/StoreController.h"
#include "game/store/StorePreview3D.h"
#include "game/ui/BannerClearance.h"
#include "game/store/StoreSave.h"
#include "game/store/UIInAppStore.h"
#include "game/store/UIStoreItem.h"
#include "game/store/UIStoreItemsGrid.h"
#include "game/store/UIStoreScrollbar.h"
#include "game/store/UIStoreTab.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;

namespace {

RectTransform* RectOf(Component* c) { return c ? static_cast<RectTransform*>(c->transform()) : nullptr; }

const Color kAffordable = Color(1, 1, 1, 1);
const Color kUnaffordable = Color(1, 0, 0, 1);
// The buy button in the colour of what it costs: green for coins, the video purple.
const Color kCoinsButton = Color::FromRGBA8(46, 196, 110);
const Color kVideoButton = Color::FromRGBA8(150, 52, 190);

// "GET\n50": the coins a video pays, in the player's language.
void BindGetCoinsText(Text* text) {
  LocalizedText::BindFormatInto(text, "Store_GetCoins", [](LocalizedText::Args& args) {
    args.resize(1);
    args[0] = std::to_string(StoreController::CoinsForAdsAmount());
  });
}

}  // namespace

// --- lifetime --------------------------------------------------------------------------------

void UIStorePage::Awake() { instance = this; }

void UIStorePage::OnEnable() {
  if (productSelectedSubscription_) return;
  Handle<UIStorePage> self(this);
  // Recycled: the page subscribes again with every scene.
  productSelectedSubscription_ = StoreController::Subscribe(Recycled([self](TabType tab, ProductData* product) {
    if (UIStorePage* page = self.Get()) page->OnProductSelected(tab, product);
  }));
}

void UIStorePage::OnDisable() {
  if (productSelectedSubscription_) StoreController::Unsubscribe(productSelectedSubscription_);
  productSelectedSubscription_ = 0;
}

void UIStorePage::OnDestroy() {
  if (instance == this) instance = nullptr;
  // The currency goes with this scene; nothing to unsubscribe from once it has.
  if (subscribedCurrency_ && CurrenciesController::Find(subscribedCurrency_->CurrencyType()) == subscribedCurrency_)
    subscribedCurrency_->OnCurrencyChanged.RemoveListener(currencySubscription_);
  subscribedCurrency_ = nullptr;
  currencySubscription_ = 0;
  storeItemPool = nullptr;
}

void UIStorePage::Update() {
  if (!isPageDisplayed) return;
  if (!showing_) {
    // On its way out: a back key now is this page's, not a quit request for the menu.
    if (Input::GetBackKeyDown()) Input::ConsumeKeys();
    return;
  }
  // The energy shop above the store reads the keys itself.
  if (const UIPage* shop = UIController::GetPage<UIInAppStore>(); shop && shop->IsPageDisplayed()) return;
  UISystemPopup* popup = UIController::GetPage<UISystemPopup>();
  const bool asking = popup && popup->IsPageDisplayed();
  // The back key closes what is on top: the store's question, else the store. The keys
  // of the frame are taken either way, so the menu beneath does not ask to quit.
  if (Input::GetBackKeyDown()) {
    Input::ConsumeKeys();
    if (asking) popup->ClosePopup(PopupButtonType::CANCEL);
    else CloseButton();
    return;
  }
  if (asking) return;
  if (Input::GetKeyDown(Key::Left)) MoveSelection(-1);
  else if (Input::GetKeyDown(Key::Right)) MoveSelection(1);
  else if (Input::GetKeyDown(Key::Up)) MoveSelection(-UIStoreItemsGrid::kColumns);
  else if (Input::GetKeyDown(Key::Down)) MoveSelection(UIStoreItemsGrid::kColumns);
}

// --- set-up -------------------------------------------------------------------------------

void UIStorePage::Initialise() {
  if (RectTransform* panel = storeAnimatedPanelRect.Get()) startedStorePanelRectPositionY = panel->anchoredPosition().y;
  storeItemPool = PoolManager::AddPool(PoolSettings(STORE_ITEM_POOL_NAME, storeItemPrefab, 10, true, nullptr));
  BindGetCoinsText(coinsForAdsText.Get());
  rewardForAdsCurrency = CurrenciesController::Find(StoreController::CoinsForAdsCurrency());

  if (Button* b = closeButton.Get()) b->onClick.AddListener([this] { CloseButton(); });
  if (Button* b = buyButton.Get()) b->onClick.AddListener([this] { OnClickBuySkinButton(); });
  if (Button* b = coinsForAdsButton.Get()) b->onClick.AddListener([this] { GetCoinsForAdsButton(); });
  if (Button* b = inAppStoreButton.Get()) b->onClick.AddListener([this] { OnClickInAppStoreButton(); });
  if (RectTransform* panel = storeAnimatedPanelRect.Get()) panel->SetAnchoredPosition({panel->anchoredPosition().x, PANEL_BOTTOM_OFFSET_Y});
}

void UIStorePage::InitTabs(TabData::SimpleTabDelegate onTabClicked) {
  tabsDictionary.clear();
  const int tabCount = StoreController::TabsCount();
  if (int(tabs.size()) < tabCount) Log::Error("[Store Module] Not enough tabs in store page ui");
  const int used = std::min(int(tabs.size()), tabCount);
  for (int i = 0; i < int(tabs.size()); ++i) {
    UIStoreTab* tab = tabs[size_t(i)].Get();
    if (!tab) continue;
    if (i >= used) {
      tab->gameObject()->SetActive(false);
      continue;
    }
    tab->gameObject()->SetActive(true);
    TabData* data = StoreController::GetTab(i);
    tab->Init(data, onTabClicked);
    tabsDictionary[data] = tab;
  }
}

void UIStorePage::SetSelectedTab(TabData* tabData) {
  for (const Handle<UIStoreTab>& t : tabs)
    if (UIStoreTab* tab = t.Get()) tab->SetSelectedStatus(tab->Data == tabData);
  InitStoreUI(true);
}

// --- page contents ------------------------------------------------------------------------

void UIStorePage::InitStoreUI(bool resetScroll) {
  if (UIStoreItemsGrid* grid = storeGrid.Get()) grid->ReturnItems();
  TabData* tab = StoreController::SelectedTabData;
  SelectedProductData = StoreController::GetSelectedProductData(tab);
  OnProductSelected(TabType::Skin, SelectedProductData);

  // A video skin's count moved since its video was asked for: keep the progress.
  if (!awaitedVideoProduct_.empty()) {
    const StoreDatabase::ProductList* list = nullptr;
    for (int i = 0; i < StoreController::TabsCount(); ++i) {
      list = StoreController::GetProducts(StoreController::GetTab(i));
      if (!list) continue;
      for (ProductData* p : *list)
        if (p->UniqueId() == awaitedVideoProduct_ && p->RewardedVideoWatchedAmount() != awaitedVideoCount_) {
          awaitedVideoProduct_.clear();
          StoreSave::Now();
          break;
        }
      if (awaitedVideoProduct_.empty()) break;
    }
  }

  if (tab) {
    // The 3D preview lives only while the page is on screen: a redraw while it is closed
    // (a selection made on the way out) must not frame the camera for the store again.
    if (showing_) ApplyPreview(tab);
    if (Image* preview = previewImage.Get()) {
      const Sprite* sprite = SelectedProductData ? &SelectedProductData->Preview2DSprite() : nullptr;
      preview->sprite = sprite && *sprite ? *sprite : Sprite::FromIcon(Icon::Circle);
    }
    if (Image* back = backgroundImage.Get()) back->color = tab->BackgroundColor();
  }
  InitPage(resetScroll);
  UpdateCurrentPage(true);
  for (const Handle<UIStoreTab>& t : tabs)
    if (UIStoreTab* tabButton = t.Get()) tabButton->SetSelectedStatus(tabButton->Data == tab);
}

void UIStorePage::ApplyPreview(TabData* tab) {
  if (tab->GetPreviewType() != PreviewType::Preview_3D) {
    DestroyPreview();
    DisablePreviewRawImage();
    if (Image* back = backgroundImage.Get()) back->gameObject()->SetActive(true);
    if (Image* preview = previewImage.Get()) preview->gameObject()->SetActive(true);
    return;
  }
  EnablePreviewRawImage();
  if (Image* back = backgroundImage.Get()) back->gameObject()->SetActive(false);
  if (Image* preview = previewImage.Get()) preview->gameObject()->SetActive(false);
  DestroyPreview();
  GameObject* go = Instantiate(tab->PreviewPrefab());
  StorePreview3D* preview = go ? go->GetComponent<StorePreview3D>() : nullptr;
  if (!preview) {
    if (go) {
      Log::Error("[Store Module] The preview template of tab " + tab->UniqueId() + " has no 3D preview");
      GameObject::Destroy(go);
    }
    DisablePreviewRawImage();
    return;
  }
  storePreview3D = preview;
  if (RawImage* raw = previewRawImage.Get()) {
    const RectTransform* r = RectOf(raw);
    if (r && r->rect().height > 0) preview->textureAspect = r->rect().width / r->rect().height;
  }
  preview->Init();
  preview->SpawnProduct(SelectedProductData);
  if (RawImage* raw = previewRawImage.Get()) raw->texture = preview->Texture;
}

void UIStorePage::DestroyPreview() {
  if (RawImage* raw = previewRawImage.Get()) raw->texture.reset();
  if (StorePreview3D* preview = storePreview3D.Get()) GameObject::Destroy(preview->gameObject());
  storePreview3D = {};
}

void UIStorePage::InitPage(bool resetScroll) {
  TabData* tab = StoreController::SelectedTabData;
  const StoreDatabase::ProductList* products = StoreController::GetProducts(tab);
  if (UIStoreItemsGrid* grid = storeGrid.Get()) {
    static const StoreDatabase::ProductList kNone;
    grid->Init(products ? *products : kNone, SelectedProductData ? std::string_view(SelectedProductData->UniqueId())
                                                                 : std::string_view{});
  }
  if (resetScroll)
    if (ScrollRect* s = scrollView.Get()) {
      s->StopMovement();
      s->SetNormalizedPosition({0, 1});
    }
}

void UIStorePage::UpdateCurrentPage(bool redrawStorePage) {
  TabData* tab = StoreController::SelectedTabData;
  currentPageProducts.clear();
  lockedPageProducts.clear();
  if (const StoreDatabase::ProductList* products = StoreController::GetProducts(tab))
    for (ProductData* p : *products) {
      currentPageProducts.push_back(p);
      if (!p->IsUnlocked() && !p->IsDummy()) lockedPageProducts.push_back(p);
    }
  if (redrawStorePage)
    if (UIStoreItemsGrid* grid = storeGrid.Get())
      grid->UpdateItems(SelectedProductData ? std::string_view(SelectedProductData->UniqueId()) : std::string_view{});
  if (tab) {
    if (Image* back = storePanelBackground.Get()) back->color = tab->BackgroundColor();
    if (Image* fade = scrollFadeImage.Get()) {
      const Color c = tab->BackgroundColor();
      fade->color = Color(c.r, c.g, c.b, fade->color.a);
    }
  }
  const bool scrolling = int(currentPageProducts.size()) > kProductsWithoutScroll;
  if (ScrollRect* s = productsScroll.Get()) {
    if (!scrolling) {
      s->StopMovement();
      s->SetNormalizedPosition({0, 1});
    }
    s->SetEnabled(scrolling);
  }
  if (GameObject* bar = scrollbarVertical.Get()) bar->SetActive(scrolling);
  if (Image* fade = scrollFadeImage.Get()) fade->gameObject()->SetActive(scrolling);
}

// --- the selected product -------------------------------------------------------------------

void UIStorePage::OnProductSelected(TabType, ProductData* product) {
  Button* buy = buyButton.Get();
  // The name is a text key ("Skin_Sunny"): the label follows the language.
  if (Text* name = productNameText.Get()) {
    LocalizedText::Bind(name, product ? std::string_view(product->Name()) : std::string_view{});
    if (!product) name->SetText({});
  }
  if (GameObject* equipped = equippedLabel.Get()) equipped->SetActive(product && product->IsUnlocked());
  if (buy) {
    if (!product || product->IsUnlocked() || product->Cost() <= 0) {
      buy->gameObject()->SetActive(false);
    } else {
      buy->gameObject()->SetActive(true);
      Text* price = coinsForBuyText.Get();
      Image* icon = buyButtonCurrencyImage.Get();
      Image* back = buy->gameObject()->GetComponent<Image>();
      if (product->PurchType() == ProductData::PurchaseType::RewardedVideo) {
        // Bought by watching: the button always takes the tap and tells the progress.
        buy->interactable = true;
        if (back) back->color = kVideoButton;
        if (price) {
          price->color = kAffordable;
          price->SetText(UIStoreItem::VideoProgress(product->RewardedVideoWatchedAmount(), product->Cost()));
        }
        if (icon) icon->sprite = Sprite::FromIcon(Icon::Video);
      } else {
        const bool affordable = CurrenciesController::Find(product->GetCurrency()) &&
                                CurrenciesController::HasAmount(product->GetCurrency(), product->Cost());
        buy->interactable = affordable;
        if (back) back->color = kCoinsButton;
        if (price) {
          price->color = affordable ? kAffordable : kUnaffordable;
          price->SetText(UIStoreItem::FormatCost(product->Cost()));
        }
        if (icon) {
          const Currency* currency = CurrenciesController::Find(product->GetCurrency());
          icon->sprite = currency && currency->Icon() ? currency->Icon() : Sprite::FromIcon(Icon::Coin);
        }
      }
    }
  }
  if (Text* ability = abilityText.Get()) {
    if (!product || product->GetAbility01().empty()) {
      ability->gameObject()->SetActive(false);
    } else {
      ability->gameObject()->SetActive(true);
      LocalizedText::Bind(ability, product->GetAbility01())->ShrinkToFit();
    }
  }
}

void UIStorePage::OnCurrencyAmountChanged(Currency& currency, int) {
  if (Text* t = coinsText.Get()) t->SetText(currency.AmountFormatted());
  // The prices follow the balance too (coins spent in the energy shop above the store,
  // coins just earned): the buy button and the cells' price colours.
  OnProductSelected(TabType::Skin, SelectedProductData);
  if (UIStoreItemsGrid* grid = storeGrid.Get())
    grid->UpdateItems(SelectedProductData ? std::string_view(SelectedProductData->UniqueId()) : std::string_view{});
}

void UIStorePage::MoveSelection(int step) {
  if (currentPageProducts.empty()) return;
  auto it = std::find(currentPageProducts.begin(), currentPageProducts.end(), SelectedProductData);
  int index = it == currentPageProducts.end() ? 0 : int(it - currentPageProducts.begin()) + step;
  if (it == currentPageProducts.end() || index < 0 || index >= int(currentPageProducts.size())) {
    if (it != currentPageProducts.end()) return;  // at an edge of the grid
    index = 0;
  }
  // A placeholder can't be chosen (its cell takes no tap): the keys pass over it too.
  const int move = it == currentPageProducts.end() ? 1 : step;
  while (currentPageProducts[size_t(index)]->IsDummy()) {
    index += move;
    if (index < 0 || index >= int(currentPageProducts.size())) return;
  }
  StoreController::SelectProduct(currentPageProducts[size_t(index)]);
  // Keep the new cell in view: the grid's rows are equally tall.
  ScrollRect* s = scrollView.Get();
  if (s && s->enabled()) {
    const int rows = (int(currentPageProducts.size()) + UIStoreItemsGrid::kColumns - 1) / UIStoreItemsGrid::kColumns;
    const int row = index / UIStoreItemsGrid::kColumns;
    if (rows > 1) s->SetVerticalNormalizedPosition(1 - float(row) / float(rows - 1));
  }
}

// --- buying ---------------------------------------------------------------------------------

void UIStorePage::OnClickBuySkinButton() {
  Handle<UIStorePage> self(this);
  UISystemPopup::ShowPopup(PopupType::CONFIRM_CANCEL, "PopupMsg_Buy", "PopupButton_OK", "PopupButton_Cancel", [self] {
    if (UIStorePage* page = self.Get()) page->BuySkinItem();
  });
}

void UIStorePage::BuySkinItem() {
  ProductData* product = StoreController::GetSelectedProductData(TabType::Skin);
  if (!product || product->IsUnlocked()) return;
  if (product->PurchType() == ProductData::PurchaseType::RewardedVideo) {
    // One more video; the store counts it when it has been watched, and the progress is
    // saved when the page redraws with the new count.
    awaitedVideoProduct_ = product->UniqueId();
    awaitedVideoCount_ = product->RewardedVideoWatchedAmount();
    StoreController::BuyProduct(product, true, product->Cost() <= 0);
    return;
  }
  if (!CurrenciesController::Find(product->GetCurrency()) ||
      !CurrenciesController::HasAmount(product->GetCurrency(), product->Cost())) {
    // Called from the confirmation's button, which closes the pop-up right after: the
    // notice follows in the next frame, so it is not closed with the question.
    Tween::NextFrame([] {
      UISystemPopup::ShowPopup(PopupType::CONFIRM_ONLY, "PopupMsg_EnoughGold", "PopupButton_OK", "PopupButton_Cancel");
    }, 1, true);
    return;
  }
  StoreController::BuyProduct(product, true, product->Cost() <= 0);
  StoreSave::Now();
}

void UIStorePage::GetCoinsForAdsButton() { videoCoins_.Request(this, coinsForAdsText, coinsText); }

void UIStorePage::CreditAdsCoins(int coins) {
  const Currency::Type type = StoreController::CoinsForAdsCurrency();
  if (!CurrenciesController::Find(type)) return;
  CurrenciesController::Add(type, coins);
  UpdateCurrentPage(true);
  StoreSave::Now();
}

void UIStorePage::OnClickInAppStoreButton() { UIController::ShowPage<UIInAppStore>(); }

// --- closing --------------------------------------------------------------------------------

void UIStorePage::CloseButton() {
  if (!showing_) return;
  UIController::HidePage<UIStorePage>([] {
    UIController::ShowPage<UIMainMenu>();
    AdsManager::HideBanner();
  });
  CameraController::OnMenuOpened();
  ProductData* shown = StoreController::GetSelectedProductData(TabType::Skin);
  if (shown && !shown->IsUnlocked()) {
    StoreController::SetDefaultSelect();
    // The tab's first skin may be for sale as well: the ball then goes back to the first
    // skin the player owns, never leaving the store wearing one that is not bought.
    ProductData* now = StoreController::GetSelectedProductData(TabType::Skin);
    if (now && !now->IsUnlocked()) {
      for (int i = 0; i < StoreController::TabsCount(); ++i) {
        TabData* t = StoreController::GetTab(i);
        const StoreDatabase::ProductList* list = t && t->Type() == TabType::Skin ? StoreController::GetProducts(t) : nullptr;
        if (!list) continue;
        auto owned = std::find_if(list->begin(), list->end(), [](ProductData* p) { return p->IsUnlocked(); });
        if (owned != list->end()) {
          StoreController::SelectProduct(*owned);
          break;
        }
      }
    }
  }
}

// --- show and hide --------------------------------------------------------------------------

void UIStorePage::KillPanelTweens() {
  KillActive(panelTween_.get());
  KillActive(fadeTween_.get());
  KillActive(closeScaleTween_.get());
  KillActive(coinsScaleTween_.get());
}

void UIStorePage::PlayShowAnimation() {
  showing_ = true;
  BindGetCoinsText(coinsForAdsText.Get());
  ++animationSerial_;
  KillPanelTweens();
  if (CanvasGroup* group = previewCanvasGroup.Get()) {
    group->alpha = 0;
    fadeTween_ = DOFade(group, 1, 0.3f);
  }
  InitStoreUI(true);

  Handle<UIStorePage> self(this);
  if (RectTransform* panel = storeAnimatedPanelRect.Get()) {
    panel->SetAnchoredPosition({panel->anchoredPosition().x, PANEL_BOTTOM_OFFSET_Y});
    SlidePanel(panel, startedStorePanelRectPositionY + 100, 0.4f, startedStorePanelRectPositionY, 0.2f,
               &UIController::OnPageOpened);
  } else {
    UIController::OnPageOpened(this);
  }

  if (Button* close = closeButton.Get()) {
    close->transform()->SetLocalScale({0, 0, 1});
    closeScaleTween_ = DOScale(close->transform(), 1, 0.3f)->SetEasing(Ease::Type::SineOut);
  }
  if (RectTransform* coins = coinsPanel.Get()) {
    coins->SetLocalScale({0, 0, 1});
    coinsScaleTween_ = DOScale(coins, 1, 0.3f)->SetEasing(Ease::Type::SineOut);
  }

  // The balance, followed while the page is up.
  rewardForAdsCurrency = CurrenciesController::Find(StoreController::CoinsForAdsCurrency());
  if (Currency* currency = rewardForAdsCurrency) {
    if (!currencySubscription_) {
      currencySubscription_ = currency->OnCurrencyChanged.AddListener([self](Currency& c, int difference) {
        if (UIStorePage* page = self.Get()) page->OnCurrencyAmountChanged(c, difference);
      });
      subscribedCurrency_ = currency;
    }
    if (Text* t = coinsText.Get()) t->SetText(currency->AmountFormatted());
    const Sprite icon = currency->Icon() ? currency->Icon() : Sprite::FromIcon(Icon::Coin);
    if (Image* i = coinsPanelCurrencyImage.Get()) i->sprite = icon;
    if (Image* i = coinsForAdsCurrencyImage.Get()) i->sprite = icon;
  }
  AdsManager::ShowBanner();
}

void UIStorePage::PlayHideAnimation() {
  showing_ = false;
  ++animationSerial_;
  KillPanelTweens();
  if (subscribedCurrency_ && CurrenciesController::Find(subscribedCurrency_->CurrencyType()) == subscribedCurrency_)
    subscribedCurrency_->OnCurrencyChanged.RemoveListener(currencySubscription_);
  subscribedCurrency_ = nullptr;
  currencySubscription_ = 0;

  if (Button* close = closeButton.Get()) closeScaleTween_ = DOScale(close->transform(), 0, 0.3f)->SetEasing(Ease::Type::SineIn);
  if (RectTransform* coins = coinsPanel.Get()) coinsScaleTween_ = DOScale(coins, 0, 0.3f)->SetEasing(Ease::Type::SineIn);
  DestroyPreview();
  if (CanvasGroup* group = previewCanvasGroup.Get()) fadeTween_ = DOFade(group, 0, 0.3f);

  RectTransform* panel = storeAnimatedPanelRect.Get();
  if (!panel) {
    UIController::OnPageClosed(this);
    return;
  }
  SlidePanel(panel, startedStorePanelRectPositionY + 100, 0.2f, PANEL_BOTTOM_OFFSET_Y, 0.4f,
             &UIController::OnPageClosed);
}

void UIStorePage::SlidePanel(RectTransform* panel, float firstY, float firstTime, float lastY, float lastTime,
                             void (*done)(UIPage*)) {
  // The second leg and the report are kept on the page, read only by the animation whose
  // serial is still current, so the completions capture no more than the handle, x and it.
  const unsigned serial = animationSerial_;
  panelLastY_ = lastY;
  panelLastTime_ = lastTime;
  panelDone_ = done;
  Handle<UIStorePage> self(this);
  const float x = panel->anchoredPosition().x;
  panelTween_ = DOAnchoredPosition(panel, Vector2{x, firstY}, firstTime)
                    ->SetEasing(Ease::Type::SineInOut)
                    ->OnComplete([self, x, serial] {
                      UIStorePage* page = self.Get();
                      RectTransform* p = page ? page->storeAnimatedPanelRect.Get() : nullptr;
                      if (!p || serial != page->animationSerial_) return;
                      page->panelTween_ = DOAnchoredPosition(p, Vector2{x, page->panelLastY_}, page->panelLastTime_)
                                              ->SetEasing(Ease::Type::SineInOut)
                                              ->OnComplete([self, serial] {
                                                UIStorePage* pg = self.Get();
                                                if (pg && serial == pg->animationSerial_) pg->panelDone_(pg);
                                              });
                    });
}

// --- the raw preview surface ----------------------------------------------------------------

void UIStorePage::EnablePreviewRawImage() {
  if (instance)
    if (GameObject* surface = instance->previewRawSurface.Get()) surface->SetActive(true);
}

void UIStorePage::DisablePreviewRawImage() {
  if (instance)
    if (GameObject* surface = instance->previewRawSurface.Get()) surface->SetActive(false);
}

// --- the page's widgets ---------------------------------------------------------------------

namespace {

const Color kInk = Color::FromRGBA8(16, 14, 40);

Text* Label(Transform* parent, const char* name, std::string_view text, int size, Color color, Vector2 pos, Vector2 box) {
  Text* t = UIFactory::CreateText(parent, name, text, size, color);
  t->SetFontStyle(FontStyle::Bold);
  t->raycastTarget = false;
  RectOf(t)->SetAnchoredPosition(pos);
  RectOf(t)->SetSizeDelta(box);
  return t;
}

Image* Picture(Transform* parent, const char* name, const Sprite& sprite, Vector2 pos, float size, Color color = Color::white()) {
  Image* i = UIFactory::CreateImage(parent, name, color, sprite);
  i->raycastTarget = false;
  i->preserveAspect = true;
  RectOf(i)->SetSizeDelta({size, size});
  RectOf(i)->SetAnchoredPosition(pos);
  return i;
}

// A round button at a top corner with an icon.
Button* RoundButton(Transform* parent, const char* name, Icon icon, Vector2 anchor, Vector2 pos, float size, Color color) {
  Button* b = UIFactory::CreateButton(parent, name, "", {size, size}, color);
  RectOf(b)->SetAnchors(anchor, anchor);
  RectOf(b)->SetAnchoredPosition(pos);
  if (auto* bg = b->gameObject()->GetComponent<Image>()) bg->sprite = Sprite::RoundedRect(size * 0.5f);
  Picture(b->transform(), "Icon", Sprite::FromIcon(icon), {0, 0}, size * 0.5f);
  return b;
}

// A vertical ramp from clear (top) to opaque (bottom), tinted by the image colour: the
// fade over the grid's lower edge.
const Sprite& FadeSprite() {
  static const Sprite sprite = [] {
    constexpr int kH = 32;
    uint8_t px[kH * 4];
    for (int y = 0; y < kH; ++y) {
      px[y * 4 + 0] = px[y * 4 + 1] = px[y * 4 + 2] = 255;
      const float t = float(y) / float(kH - 1);
      px[y * 4 + 3] = uint8_t(255.0f * t * t * (3 - 2 * t));
    }
    Sprite s;
    s.texture = Texture::Create(1, kH, px);
    s.size = {1, float(kH)};
    return s;
  }();
  return sprite;
}

}  // namespace

UIStorePage* UIStorePage::Build() {
  UIStoreItem::RegisterTemplate();
  Canvas* canvas = UIFactory::CreateCanvas("StorePage", 30);
  Transform* root = canvas->transform();
  auto* page = canvas->gameObject()->AddComponent<UIStorePage>();
  // Laid out for 16:9: the scale that keeps the whole layout on screen, so the panel and the
  // preview column both stay whole on every phone shape.
  if (auto* scaler = canvas->gameObject()->GetComponent<CanvasScaler>())
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  page->storeItemPrefab = Templates::Get(UIStoreItem::kTemplateName);

  // Presses that miss every widget stop here, not in the level behind.
  Image* blocker = UIFactory::CreateImage(root, "Blocker", Color(0.02f, 0.02f, 0.08f, 0.18f), {}, true);
  (void)blocker;
  // Everything else stays above (or below) a banner ad while one is shown, scaled about
  // the preview column so the ball framed behind it stays under it sideways.
  page->bannerClearance = BannerClearance::Wrap(root, 0.25f);
  // The buy button (and the in-use label in its place) low in the preview column.
  constexpr Vector2 kBuySize{300, 86};
  constexpr float kBuyY = -292;
  // The buy button's lower edge (the column's centre is the canvas centre) and its shadow.
  page->bannerClearance->reachBelowCentre = -kBuyY + kBuySize.y * 0.5f + 4;
  root = page->bannerClearance->transform();

  // --- the preview, on the left: the skin's name, its picture (or the ball itself behind
  // the page, or a rendered view), its ability and the buy button.
  GameObject* previewGo = UIFactory::CreateObject("Preview", root);
  // Columns anchored at a quarter and three quarters of the width, so on screens wider
  // than 16:9 they spread with the screen (and the ball the game camera frames there).
  RectOf(previewGo)->SetAnchors({0.25f, 0.5f}, {0.25f, 0.5f});
  RectOf(previewGo)->SetAnchoredPosition({-10, 0});
  RectOf(previewGo)->SetSizeDelta({540, 640});
  page->previewCanvasGroup = previewGo->AddComponent<CanvasGroup>();
  Transform* preview = previewGo->transform();

  // The name under the preview, so the ball's whole bounce (or the rendered view) has the
  // column's upper part to itself.
  Text* title = Label(preview, "ProductName", "", 46, Color::white(), {0, -128}, {540, 56});
  title->SetOutlineSize(3);
  title->outlineColor = kInk;
  page->productNameText = title;

  page->backgroundImage = Picture(preview, "Background", Sprite::FromIcon(Icon::Circle), {0, 46}, 330);
  page->previewImage = Picture(preview, "PreviewImage", Sprite::FromIcon(Icon::Circle), {0, 46}, 270);
  // The rendered view sits in a rounded frame of its own (the frame goes with it).
  GameObject* rawGo = UIFactory::CreateObject("PreviewRawImage", preview);
  RectOf(rawGo)->SetSizeDelta({400, 340});
  RectOf(rawGo)->SetAnchoredPosition({0, 78});
  Image* frame = UIFactory::CreateImage(rawGo->transform(), "Frame", Color(1, 1, 1, 0.85f), Sprite::RoundedRect(22));
  frame->raycastTarget = false;
  RectOf(frame)->SetSizeDelta({416, 356});
  GameObject* viewGo = UIFactory::CreateObject("View", rawGo->transform());
  RectOf(viewGo)->Stretch();
  RawImage* raw = viewGo->AddComponent<RawImage>();
  raw->raycastTarget = false;
  page->previewRawImage = raw;
  page->previewRawSurface = rawGo;
  rawGo->SetActive(false);

  Text* ability = Label(preview, "AbilityText", "", 26, Color::FromRGBA8(255, 232, 160), {0, -196}, {540, 76});
  ability->SetOutlineSize(2);
  ability->outlineColor = kInk;
  page->abilityText = ability;

  Button* buy = UIFactory::CreateButton(preview, "BuyButton", "", kBuySize, kCoinsButton);
  RectOf(buy)->SetAnchoredPosition({0, kBuyY});
  if (auto* bg = buy->gameObject()->GetComponent<Image>()) bg->sprite = Sprite::RoundedRect(kBuySize.y * 0.5f);
  buy->isDefault = true;  // Enter buys
  page->buyButtonCurrencyImage = Picture(buy->transform(), "CurrencyImage", Sprite::FromIcon(Icon::Coin), {-86, 0}, 54);
  Text* price = Label(buy->transform(), "Price", "", 44, Color::white(), {28, 0}, {190, 66});
  price->SetOutlineSize(2);
  price->outlineColor = Color(0, 0, 0, 0.35f);
  page->coinsForBuyText = price;
  page->buyButton = buy;

  GameObject* equipped = UIFactory::CreateObject("Equipped", preview);
  RectOf(equipped)->SetAnchoredPosition({0, kBuyY});
  RectOf(equipped)->SetSizeDelta(kBuySize);
  Image* equippedBack = UIFactory::CreateImage(equipped->transform(), "Back", Color(0.03f, 0.03f, 0.1f, 0.45f),
                                               Sprite::RoundedRect(kBuySize.y * 0.5f), true);
  equippedBack->raycastTarget = false;
  Picture(equipped->transform(), "Tick", Sprite::FromIcon(Icon::Check), {-96, 0}, 44, Color::FromRGBA8(120, 230, 150));
  LocalizedText::Bind(Label(equipped->transform(), "Text", "", 36, Color::white(), {22, 0}, {220, 60}), "Store_Equipped");
  equipped->SetActive(false);
  page->equippedLabel = equipped;

  // --- the top bar: balance, coins for a video, the energy shop; close at the right.
  GameObject* coins = UIFactory::CreateObject("CoinsPanel", root);
  RectOf(coins)->SetAnchors({0, 1}, {0, 1});
  RectOf(coins)->SetAnchoredPosition({150, -56});
  RectOf(coins)->SetSizeDelta({236, 72});
  Image* coinsBack = UIFactory::CreateImage(coins->transform(), "Back", Color(0.03f, 0.03f, 0.1f, 0.6f), Sprite::RoundedRect(36), true);
  coinsBack->raycastTarget = false;
  page->coinsPanelCurrencyImage = Picture(coins->transform(), "CurrencyImage", Sprite::FromIcon(Icon::Coin), {-82, 0}, 56);
  Text* balance = Label(coins->transform(), "CoinsText", "0", 40, Color::white(), {26, 0}, {160, 60});
  page->coinsText = balance;
  page->coinsPanel = RectOf(coins);

  Button* get = UIFactory::CreateButton(root, "CoinsForAdsButton", "", {176, 72}, Color::FromRGBA8(150, 52, 190));
  RectOf(get)->SetAnchors({0, 1}, {0, 1});
  RectOf(get)->SetAnchoredPosition({372, -56});
  if (auto* bg = get->gameObject()->GetComponent<Image>()) bg->sprite = Sprite::RoundedRect(36);
  page->coinsForAdsCurrencyImage = Picture(get->transform(), "CurrencyImage", Sprite::FromIcon(Icon::Coin), {-56, 0}, 44);
  Text* getText = Label(get->transform(), "Text", "GET\n0", 24, Color::white(), {22, 0}, {110, 64});
  getText->SetLineSpacing(0.9f);
  page->coinsForAdsText = getText;
  Image* videoBadge = Picture(get->transform(), "VideoBadge", Sprite::FromIcon(Icon::Video), {76, 28}, 36,
                              Color::FromRGBA8(255, 214, 90));
  (void)videoBadge;
  page->coinsForAdsButton = get;

  page->inAppStoreButton = RoundButton(root, "InAppStoreButton", Icon::EnergyBolt, {0, 1}, {512, -56}, 72,
                                       Color::FromRGBA8(255, 160, 40));
  page->closeButton = RoundButton(root, "CloseButton", Icon::Close, {1, 1}, {-66, -56}, 84, Color::FromRGBA8(226, 72, 96));

  // --- the sliding panel on the right: the tabs over the grid.
  constexpr Vector2 kPanel{600, 560};
  GameObject* panelGo = UIFactory::CreateObject("StorePanel", root);
  RectOf(panelGo)->SetAnchors({0.75f, 0.5f}, {0.75f, 0.5f});
  RectOf(panelGo)->SetAnchoredPosition({-20, -30});
  RectOf(panelGo)->SetSizeDelta(kPanel);
  page->storeAnimatedPanelRect = RectOf(panelGo);
  Image* shadow = UIFactory::CreateImage(panelGo->transform(), "Shadow", Color(0, 0, 0, 0.35f), Sprite::RoundedRect(40));
  shadow->raycastTarget = false;
  RectOf(shadow)->SetSizeDelta({kPanel.x + 12, kPanel.y + 12});
  RectOf(shadow)->SetAnchoredPosition({0, -6});
  Image* panelBack = UIFactory::CreateImage(panelGo->transform(), "Background", Color::FromRGBA8(34, 40, 84), Sprite::RoundedRect(36), true);
  page->storePanelBackground = panelBack;
  Transform* panel = panelGo->transform();

  for (int i = 0; i < 2; ++i) {
    UIStoreTab* tab = UIStoreTab::Build(panel, i == 0 ? "Tab0" : "Tab1", {272, 64});
    RectOf(tab)->SetAnchoredPosition({i == 0 ? -140.0f : 140.0f, 236});
    page->tabs.emplace_back(tab);
  }

  // The grid is laid out in cell units (a cell is 280 across) and shown scaled to fit.
  constexpr float kViewWidth = 536, kViewHeight = 452;
  constexpr float kGridWidth = UIStoreItemsGrid::kColumns * UIStoreItem::kCellSize +
                               (UIStoreItemsGrid::kColumns - 1) * UIStoreItemsGrid::kRowSpacing;
  constexpr float kGridScale = kViewWidth / (kGridWidth + 24);
  RectTransform* content = nullptr;
  ScrollRect* scroll = UIFactory::CreateScrollView(panel, "ProductsScroll", {kViewWidth, kViewHeight}, &content);
  RectOf(scroll)->SetAnchoredPosition({-12, -36});
  scroll->decelerationRate = 0.1f;
  content->SetAnchors({0.5f, 1}, {0.5f, 1});
  content->SetPivot({0.5f, 1});
  // A little wider than the cells, so the selection frame of the side columns shows whole.
  content->SetSizeDelta({kGridWidth + 24, UIStoreItemsGrid::GridHeight(0)});
  content->SetAnchoredPosition({0, 0});
  content->SetLocalScale({kGridScale, kGridScale, 1});
  auto* layout = content->gameObject()->AddComponent<GridLayoutGroup>();
  layout->cellSize = {UIStoreItem::kCellSize, UIStoreItem::kCellSize};
  layout->spacing = {UIStoreItemsGrid::kRowSpacing, UIStoreItemsGrid::kRowSpacing};
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = UIStoreItemsGrid::kColumns;
  layout->childAlignment = TextAnchor::UpperCenter;
  layout->padding.top = 12;  // room for the selection frame of the first row
  auto* grid = content->gameObject()->AddComponent<UIStoreItemsGrid>();
  grid->gridLayourGroup = layout;
  page->storeGrid = grid;
  page->productsScroll = scroll;
  page->scrollView = scroll;

  Image* fade = UIFactory::CreateImage(panel, "ScrollFade", Color(1, 1, 1, 1), FadeSprite());
  fade->raycastTarget = false;
  RectOf(fade)->SetSizeDelta({kViewWidth, 56});
  RectOf(fade)->SetAnchoredPosition({-12, -36 - kViewHeight * 0.5f + 28});
  page->scrollFadeImage = fade;

  UIStoreScrollbar* bar = UIStoreScrollbar::Build(panel, scroll, {12, kViewHeight - 16});
  RectOf(bar)->SetAnchoredPosition({kPanel.x * 0.5f - 24, -36});
  page->scrollbarVertical = bar->gameObject();
  return page;
}
