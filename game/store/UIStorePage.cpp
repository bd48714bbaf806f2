#include "game/store/UIStorePage.h"

#include "game/ui/UIController.h"

void UIStorePage::Initialise() {}

void UIStorePage::PlayShowAnimation() { UIController::OnPageOpened(this); }

void UIStorePage::PlayHideAnimation() { UIController::OnPageClosed(this); }

void UIStorePage::InitTabs(TabData::SimpleTabDelegate) {}

void UIStorePage::SetSelectedTab(TabData*) { InitStoreUI(true); }

void UIStorePage::InitStoreUI(bool) {}

void UIStorePage::GetCoinsForAdsButton() {}

void UIStorePage::EnablePreviewRawImage() {}

void UIStorePage::DisablePreviewRawImage() {}
