// UIController: page registry, show and hide, close callbacks, tablet test, safe area.
#include "game/ui/UIController.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/framework/TypeName.h"

// Keeps the scene's pages in a map by class and drives their opening and closing. Initialise fills
// the map and the shared statics and must run before InitialisePages, which sets up each page and
// turns its canvas off. ShowPage and HidePage start a page's animation, and OnPageClosed finishes
// the close by raising the event and running the single pending callback. The statics outlive any
// one controller, so they are refilled at initialisation and cleared in OnDestroy.
UIController* UIController::uiController = nullptr;
decltype(UIController::pagesLink) UIController::pagesLink;
bool UIController::isTablet = false;
engine::Canvas* UIController::mainCanvas = nullptr;
engine::CanvasScaler* UIController::CanvasScaler = nullptr;
UIPage* UIController::gamePage = nullptr;
engine::Camera* UIController::mainCamera = nullptr;
std::function<void()> UIController::localPageClosedCallback;
UIController::PageEvent UIController::OnPageOpenedEvent;
UIController::PageEvent UIController::OnPageClosedEvent;
void (*UIController::currencyCloudInitialise)(FloatingCloud*) = nullptr;
void (*UIController::currencyCloudClear)() = nullptr;

namespace {

// Does nothing for a null page or one without a raycaster, so callers need not check.
void SetRouter(UIPage* page, bool on) {
  if (page && page->GetGraphicRaycaster()) page->GetGraphicRaycaster()->SetEnabled(on);
}

}  // namespace

void UIController::InitialiseWithGamePage(std::type_index gamePageClass) {
  uiController = this;
  mainCanvas = GetComponent<engine::Canvas>();
  CanvasScaler = GetComponent<engine::CanvasScaler>();

  // Worked out before the scaler line below, which reads it.
  isTablet = GetTabletStage();
  mainCamera = engine::Camera::main();
  if (CanvasScaler) CanvasScaler->matchWidthOrHeight = isTablet ? 1.0f : 0.0f;

  // The map is static, so entries from an earlier scene are dropped before this scene's pages go
  // in.
  pagesLink.clear();
  for (auto& page : pages) {
    if (!page) continue;
    page->CacheComponents();
    // The key is the page's most derived class, so GetPage finds a page by that exact class and
    // not by a base class.
    std::type_index cls(typeid(*page.Get()));
    if (!pagesLink.emplace(cls, page).second)
      engine::Log::Error(fmt::format(
          "[UIController]: Two pages of class {} are listed; the first one is used.",
          TypeName(typeid(*page.Get()))));
  }
  // If the HUD class is not among the pages, gamePage stays null and SetGameUIInputState has no
  // effect.
  auto it = pagesLink.find(gamePageClass);
  gamePage = it == pagesLink.end() ? nullptr : it->second.Get();
}

void UIController::InitialisePages() {
  for (auto& page : pages) {
    if (!page) continue;
    // Initialise comes first and the canvas goes off after it, so whatever a page does to its
    // canvas while initialising, it ends disabled.
    page->Initialise();
    page->DisableCanvas();
  }
  if (currencyCloudInitialise && currencyCloud) currencyCloudInitialise(currencyCloud.Get());
  notchSaveArea.Refresh();
}

void UIController::ShowPage(UIPage* page) {
  // A page already displayed is left alone, so its opening animation does not start over.
  if (!page || page->IsPageDisplayed()) return;
  page->PlayShowAnimation();
  page->EnableCanvas();
  SetRouter(page, true);
}

void UIController::HidePage(UIPage* page, std::function<void()> callback) {
  if (!page || !page->IsPageDisplayed()) {
    if (callback) callback();
    return;
  }
  // Stored before the animation starts, because a page may call OnPageClosed from within
  // PlayHideAnimation and the callback must already be there.
  localPageClosedCallback = std::move(callback);  // replaces one still pending
  SetRouter(page, false);
  page->PlayHideAnimation();
}

void UIController::OnPageOpened(UIPage* page) {
  if (!page) return;
  OnPageOpenedEvent.Invoke(page, std::type_index(typeid(*page)));
}

void UIController::OnPageClosed(UIPage* page) {
  if (!page) return;
  // The canvas goes off before the event and the callback, so both run with the page already
  // hidden.
  page->DisableCanvas();
  OnPageClosedEvent.Invoke(page, std::type_index(typeid(*page)));
  if (localPageClosedCallback) {
    // Taken before the call: the callback may hide another page with a callback of its own.
    std::function<void()> callback = std::move(localPageClosedCallback);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly; otherwise
    // the next close might run it again.
    localPageClosedCallback = nullptr;
    callback();
  }
}

void UIController::SetGameUIInputState(bool state) { SetRouter(gamePage, state); }

float UIController::DiagonalInches(int width, int height, float dpi) {
  // An unknown dpi gives a diagonal of 0, which IsTabletScreen never counts as a tablet.
  if (dpi <= 0.0f) return 0.0f;
  float w = static_cast<float>(width) / dpi;
  float h = static_cast<float>(height) / dpi;
  return std::sqrt(w * w + h * h);
}

bool UIController::IsTabletScreen(int width, int height, float dpi) {
  int shorter = std::min(width, height);
  if (shorter <= 0) return false;
  float aspect = static_cast<float>(std::max(width, height)) / static_cast<float>(shorter);
  return DiagonalInches(width, height, dpi) > 6.5f && aspect < 1.7f;
}

float UIController::GetDeviceDiagonalSizeInInches() {
  return DiagonalInches(engine::Screen::width(), engine::Screen::height(), engine::Screen::dpi());
}

bool UIController::GetTabletStage() {
  return IsTabletScreen(engine::Screen::width(), engine::Screen::height(), engine::Screen::dpi());
}

void UIController::RefreshSafeAreas() { notchSaveArea.Refresh(); }

void UIController::ResetPages() {
  // Unload must not register a page, since an insertion could rehash the map and invalidate this
  // loop's iterator.
  for (auto& [cls, page] : pagesLink)
    if (page && page->IsPageDisplayed()) page->Unload();
}

void UIController::OnDestroy() {
  if (currencyCloudClear) currencyCloudClear();
  // If another controller has registered itself since, the statics belong to it and must stay.
  if (uiController != this) return;
  uiController = nullptr;
  pagesLink.clear();
  gamePage = nullptr;
  mainCanvas = nullptr;
  CanvasScaler = nullptr;
  mainCamera = nullptr;
  localPageClosedCallback = nullptr;
}
