// UIInAppStore: the energy shop, a panel shown above the main menu (when the player is out
// of energy) or above the skin store. It shows the energy budget (five pips and the
// recharge countdown, kept current while it is open), the coin balance and its offers
// (IAPStoretem: one energy for coins, coins for a rewarded video). The close button or the
// back key (Escape) closes it; the pages beneath stay as they were.
//
// Entrance and exit: the panel pops in and out by scale; the page counts as opened at once
// and as closed when the panel has shrunk away.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/RecyclingAllocator.h"
#include "game/framework/TweenCase.h"
#include "game/store/IAPStoretem.h"
#include "game/store/VideoCoins.h"
#include "game/ui/UIPage.h"
#include "game/ui/UIScalableObject.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class BannerClearance;
class CurrencyUIPanelSimple;

class UIInAppStore : public UIPage {
 public:
  static constexpr int kPips = 5;
  /// Elements of the coin cloud of a paid video.
  static constexpr int kCloudElements = VideoCoins::kCloudElements;
  /// The price of one energy in coins. A run pays about 100 coins on average, so an energy
  /// bought costs about two runs' worth: a way to keep playing, not a way to earn coins.
  static constexpr float kEnergyPrice = 200;
  /// The shade's alpha while the shop is shown.
  static constexpr float kShadeAlpha = 0.6f;

  /// The coin balance label: where the coin cloud lands.
  engine::Handle<engine::Text> coinsText;
  /// Where the coin cloud starts: the video offer's "GET" amount.
  engine::Handle<engine::Text> coinsForAdsText;
  engine::Handle<CurrencyUIPanelSimple> coinsPanel;
  engine::Handle<engine::Button> closeButton;
  engine::Handle<engine::Text> titleText;
  std::array<engine::Handle<engine::GameObject>, kPips> energyGaugeScales;
  /// Beside the pips: the recharge countdown or "Full".
  engine::Handle<engine::Text> energyCountText;
  /// The panel that pops in and out.
  UIScalableObject panelScalable;
  /// The dimmed screen behind the panel; it fades in and out with it.
  engine::Handle<engine::Image> shadeImage;
  /// Holds the panel clear of a banner ad.
  engine::Handle<BannerClearance> bannerClearance;
  /// The offers on the panel.
  std::vector<engine::Handle<IAPStoretem>, engine::RecyclingAllocator<engine::Handle<IAPStoretem>>> items;  // recycled: made with every scene

  void Initialise() override {}
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  /// While shown: follows the energy, the countdown and the balance, and takes the back key.
  void Update() override;

  void CloseButton();
  /// Asks for a rewarded video; an earned one flies a coin cloud from coinsForAdsText to
  /// coinsText, and its first arrival adds the store's coinsForAdsAmount coins and writes
  /// the save.
  void GetCoinsForAdsButton();

  /// Shows the pips and the countdown for the current energy.
  void RefreshEnergy();
  /// Shows the balance and colours the prices for it.
  void RefreshCoins();

  /// Builds the page on its own canvas, above the menu and the skin store.
  static UIInAppStore* Build();

 private:
  /// Adds a paid video's coins and writes them.
  void CreditAdsCoins(int coins);
  /// Fades the shade's alpha to `to` (from `from` unless it is negative).
  void FadeShade(float from, float to);

  int shownEnergy_ = -1;
  int shownCoins_ = 0;
  long long shownSeconds_ = -2;  // the countdown's whole seconds shown (-1: "Full")
  std::string countdown_;
  TweenCaseRef coinsPulse_;
  TweenCaseRef shadeFade_;
  VideoCoins videoCoins_{[](engine::Component* page, int coins) { static_cast<UIInAppStore*>(page)->CreditAdsCoins(coins); }};
};
