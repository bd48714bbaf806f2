// UIStorePage: the skin store page: the tabs, a grid of the selected tab's skins, a large
// preview of the selected skin, the coin balance, the buy button with its price, the
// skin's ability text and a button that grants coins for a rewarded video.
#pragma once

#include "game/store/TabData.h"
#include "game/ui/UIPage.h"

class UIStorePage : public UIPage {
 public:
  void Initialise() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;

  /// Lays the database's tabs on the tab buttons; a tap on one calls onTabClicked.
  void InitTabs(TabData::SimpleTabDelegate onTabClicked);
  void SetSelectedTab(TabData* tabData);
  /// Redraws the page for the selected tab and product.
  void InitStoreUI(bool resetScroll);
  /// Asks for a rewarded video; an earned one flies coinsForAdsAmount coins to the balance.
  void GetCoinsForAdsButton();

  /// Switch the raw surface that shows a rendered 3D preview on or off.
  static void EnablePreviewRawImage();
  static void DisablePreviewRawImage();
};
