// UIStorePage: the skin store page: the tabs, a grid of the selected tab's skins, a large
// preview of the selected skin, the coin balance, the buy button with its price, the
// skin's ability text and a button that grants coins for a rewarded video.
//
// Flow: the menu's store button hides the menu and calls StoreController::OpenStore,
// which lays the tabs out (InitTabs) and shows the page. The panel with the tabs and the
// grid slides up from below the screen while the preview fades in. A tap on a cell
// selects that skin at once, owned or not (the ball wears it as a preview); the buy
// button buys the selected skin after a confirmation. Closing slides the panel away,
// returns to the menu and, when the skin shown is not owned, puts the tab's first skin
// back on the ball.
//
// Every purchase and every coin grant starts the save routine at once, so what the
// player got is on disk before anything else can happen.
//
// Keys: Escape (the back key) closes the store; the arrows move the selection in the
// grid; Enter presses the buy button.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RecyclingAllocator.h"
#include "game/framework/TweenCase.h"
#include "game/store/Currency.h"
#include "game/store/TabData.h"
#include "game/store/VideoCoins.h"
#include "game/ui/UIPage.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RawImage;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine
class BannerClearance;
class Pool;
class ProductData;
class StorePreview3D;
class UIStoreItemsGrid;
class UIStoreTab;

class UIStorePage : public UIPage {
 public:
  /// The panel's anchored y while it is out of sight below the screen.
  static constexpr float PANEL_BOTTOM_OFFSET_Y = -2000;
  static constexpr const char* STORE_ITEM_POOL_NAME = "StoreItem";
  /// A tab with more products than this scrolls.
  static constexpr int kProductsWithoutScroll = 6;
  /// Elements of the coin cloud a rewarded video pays with.
  static constexpr int kCloudElements = VideoCoins::kCloudElements;

  std::vector<engine::Handle<UIStoreTab>, engine::RecyclingAllocator<engine::Handle<UIStoreTab>>> tabs;  // recycled: made with every scene
  std::unordered_map<TabData*, engine::Handle<UIStoreTab>> tabsDictionary;
  engine::Handle<engine::RectTransform> storeAnimatedPanelRect;
  /// Holds every widget but the blocker clear of a banner ad.
  engine::Handle<BannerClearance> bannerClearance;
  engine::Handle<engine::Image> storePanelBackground;
  engine::Handle<engine::ScrollRect> productsScroll;
  engine::Handle<engine::GameObject> scrollbarVertical;
  engine::Handle<engine::Image> scrollFadeImage;
  engine::Template storeItemPrefab;
  engine::Handle<engine::CanvasGroup> previewCanvasGroup;
  engine::Handle<engine::Image> backgroundImage;
  engine::Handle<engine::Image> previewImage;
  engine::Handle<engine::RawImage> previewRawImage;
  /// The raw image with its frame: what Enable/DisablePreviewRawImage switch.
  engine::Handle<engine::GameObject> previewRawSurface;
  engine::Handle<engine::Button> closeButton;
  engine::Handle<engine::RectTransform> coinsPanel;
  engine::Handle<engine::Text> coinsText;
  engine::Handle<engine::Image> coinsPanelCurrencyImage;
  engine::Handle<engine::Text> coinsForAdsText;
  engine::Handle<engine::Image> coinsForAdsCurrencyImage;
  engine::Handle<engine::Button> buyButton;
  engine::Handle<engine::Text> coinsForBuyText;
  engine::Handle<UIStoreItemsGrid> storeGrid;
  engine::Handle<engine::ScrollRect> scrollView;
  engine::Handle<engine::Text> abilityText;
  /// The page's own additions: the selected skin's name over the preview, the icon on the
  /// buy button (the currency, or a video for a video skin), the button of the coins for
  /// a video and the one that opens the energy shop.
  engine::Handle<engine::Text> productNameText;
  engine::Handle<engine::Image> buyButtonCurrencyImage;
  engine::Handle<engine::Button> coinsForAdsButton;
  engine::Handle<engine::Button> inAppStoreButton;
  /// Where the buy button stands, for a skin the player owns: "Equipped" with a tick.
  engine::Handle<engine::GameObject> equippedLabel;

  static inline Pool* storeItemPool = nullptr;
  static inline float startedStorePanelRectPositionY = 0;

  ProductData* SelectedProductData = nullptr;
  std::vector<ProductData*> currentPageProducts;
  std::vector<ProductData*> lockedPageProducts;
  Currency* rewardForAdsCurrency = nullptr;
  engine::Handle<StorePreview3D> storePreview3D;

  /// The page of the scene (null when the scene has none).
  static inline UIStorePage* instance = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void Initialise() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;

  /// Lays the database's tabs on the tab buttons; a tap on one calls onTabClicked.
  void InitTabs(TabData::SimpleTabDelegate onTabClicked);
  void SetSelectedTab(TabData* tabData);
  /// Redraws the page for the selected tab and product.
  void InitStoreUI(bool resetScroll);
  /// Fills the grid with the selected tab's products (and scrolls to the top).
  void InitPage(bool resetScroll);
  /// Refreshes the product lists, the colours, the scrolling and (redrawStorePage) the cells.
  void UpdateCurrentPage(bool redrawStorePage);
  /// The buy button and the ability text for `product`.
  void OnProductSelected(TabType tab, ProductData* product);
  void OnCurrencyAmountChanged(Currency& currency, int difference);

  /// The close button: back to the main menu.
  void CloseButton();
  /// The buy button: asks for a confirmation, then BuySkinItem.
  void OnClickBuySkinButton();
  /// Buys the selected skin (with coins, or one more video for a video skin).
  void BuySkinItem();
  /// Asks for a rewarded video; an earned one flies coinsForAdsAmount coins to the balance.
  void GetCoinsForAdsButton();
  /// Shows the energy shop over the store.
  void OnClickInAppStoreButton();
  /// Moves the selection by `step` cells in the grid (the arrow keys).
  void MoveSelection(int step);

  /// Switch the raw surface that shows a rendered 3D preview on or off.
  static void EnablePreviewRawImage();
  static void DisablePreviewRawImage();

  /// Whether the page is on screen or on its way in (not on its way out).
  bool IsShowing() const { return showing_; }

  /// Builds the page's widgets on its own canvas; `storeItemTemplate` is the cell.
  static UIStorePage* Build();

 private:
  void DestroyPreview();
  void ApplyPreview(TabData* tab);
  void KillPanelTweens();
  /// Adds a paid video's coins, refreshes the prices and writes them.
  void CreditAdsCoins(int coins);
  /// The panel's slide in two legs: to `firstY` in `firstTime` seconds, then (unless a
  /// newer show or hide began meanwhile) to `lastY` in `lastTime`, then `done` with the page.
  void SlidePanel(engine::RectTransform* panel, float firstY, float firstTime, float lastY, float lastTime,
                  void (*done)(UIPage*));

  int productSelectedSubscription_ = 0;
  int currencySubscription_ = 0;
  Currency* subscribedCurrency_ = nullptr;
  bool showing_ = false;
  /// The video skin whose next video is awaited, and its count when it was asked for:
  /// when the count moves the progress is saved.
  std::string awaitedVideoProduct_;
  int awaitedVideoCount_ = 0;
  TweenCaseRef panelTween_, fadeTween_, closeScaleTween_, coinsScaleTween_;
  /// Counts shows and hides, so a hide's late completion never closes a newer show.
  unsigned animationSerial_ = 0;
  VideoCoins videoCoins_{[](engine::Component* page, int coins) { static_cast<UIStorePage*>(page)->CreditAdsCoins(coins); }};
  /// The running slide's second leg and its report (SlidePanel).
  float panelLastY_ = 0, panelLastTime_ = 0;
  void (*panelDone_)(UIPage*) = nullptr;
};
