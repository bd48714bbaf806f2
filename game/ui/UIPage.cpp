// UIPage: the canvas switching shared by every page.
#include "game/ui/UIPage.h"

#include "game/ui/UIController.h"

void UIPage::SetCanvasEnabled(bool on) {
  if (canvas) canvas->SetEnabled(on);
}

// Unlike DisableCanvas, this leaves the HUD's input state as it was.
void UIPage::Unload() {
  isPageDisplayed = false;
  SetCanvasEnabled(false);
}

// SetCanvasEnabled skips a canvas that is not set, so until this has found one, EnableCanvas
// changes only the flag.
void UIPage::CacheComponents() {
  canvas = GetComponent<engine::Canvas>();
  graphicRaycaster = GetComponent<engine::GraphicRaycaster>();
}

void UIPage::EnableCanvas() {
  isPageDisplayed = true;
  SetCanvasEnabled(true);
}

void UIPage::DisableCanvas() {
  isPageDisplayed = false;
  SetCanvasEnabled(false);
  UIController::SetGameUIInputState(true);
}
