// UIController: the page controller of the game scene's main canvas. It owns the list of
// pages, finds a page by its class, shows and hides pages, tells a page's owner once its
// close animation has finished (one pending callback), adapts the canvas to tablets and
// keeps panels inside the safe area.
//
// Close sequence: HidePage<T>(callback) -> the page's touch router off -> its
// PlayHideAnimation -> (now or later) OnPageClosed -> canvas off, page hidden, the HUD's
// touch router on -> close event -> the pending callback, once.
#pragma once

#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UIEvent.h"
#include "game/ui/NotchSaveArea.h"
#include "game/ui/UIPage.h"

namespace engine {
class Camera;
class Canvas;
class CanvasScaler;
}  // namespace engine

class UIGame;         // the in-run HUD page
class FloatingCloud;  // the coin-cloud effect of the currency layer

class UIController : public engine::Component {
 public:
  using PageEvent = engine::UIEvent<UIPage*, std::type_index>;

  static UIController* uiController;
  /// The scene's pages, set by the scene builder.
  std::vector<engine::Handle<UIPage>, engine::RecyclingAllocator<engine::Handle<UIPage>>> pages;  // recycled
  engine::Handle<FloatingCloud> currencyCloud;
  NotchSaveArea notchSaveArea;

  // Refilled at every scene start: its nodes are recycled.
  static std::unordered_map<std::type_index, engine::Handle<UIPage>, std::hash<std::type_index>,
                            std::equal_to<std::type_index>,
                            engine::RecyclingAllocator<std::pair<const std::type_index, engine::Handle<UIPage>>>>
      pagesLink;
  static bool isTablet;
  static engine::Canvas* mainCanvas;
  static engine::CanvasScaler* CanvasScaler;
  static UIPage* gamePage;
  static engine::Camera* mainCamera;
  static std::function<void()> localPageClosedCallback;
  static PageEvent OnPageOpenedEvent;
  static PageEvent OnPageClosedEvent;

  /// Set by the currency layer: initialises the coin cloud with the pages, and clears
  /// every running cloud when the controller goes with its scene.
  static void (*currencyCloudInitialise)(FloatingCloud* cloud);
  static void (*currencyCloudClear)();

  static bool IsTablet() { return isTablet; }
  static engine::Canvas* MainCanvas() { return mainCanvas; }
  /// The HUD page as its own class (gamePage holds it as a page): GamePage() is the
  /// UIGame; tests pass their own HUD class.
  template <class T = UIGame>
  static T* GamePage() {
    return dynamic_cast<T*>(gamePage);
  }

  /// Registers the controller and its pages (by class); GamePage is the HUD's class. Call
  /// once, before InitialisePages, where the HUD class is complete.
  template <class GamePage = UIGame>
  void Initialise() {
    InitialiseWithGamePage(typeid(GamePage));
  }
  /// Initialises every page and hides it; afterwards no page is displayed and the HUD's
  /// touch router is on.
  void InitialisePages();

  /// Shows the page of class T unless it is displayed already.
  template <class T>
  static void ShowPage() {
    ShowPage(GetPage<T>());
  }
  /// Hides the page of class T; the callback runs once it has closed (at once when the
  /// page is not displayed). A later HidePage replaces a callback still pending.
  template <class T>
  static void HidePage(std::function<void()> callback = nullptr) {
    HidePage(GetPage<T>(), std::move(callback));
  }
  /// The page registered under class T, or null.
  template <class T>
  static T* GetPage() {
    auto it = pagesLink.find(std::type_index(typeid(T)));
    return it == pagesLink.end() ? nullptr : dynamic_cast<T*>(it->second.Get());
  }

  /// Builds a page of class T after the scene has started (T::Build), sets it up and
  /// hides it as the scene's own pages are at start, and registers it under its class.
  template <class T>
  static T* BuildPage() {
    T* page = T::Build();
    page->CacheComponents();
    page->Initialise();
    page->DisableCanvas();
    pagesLink[std::type_index(typeid(T))] = page;
    return page;
  }

  static void ShowPage(UIPage* page);
  static void HidePage(UIPage* page, std::function<void()> callback);
  /// Raises the page-opened event.
  static void OnPageOpened(UIPage* page);
  /// Hides the page, raises the page-closed event and runs the pending callback.
  static void OnPageClosed(UIPage* page);
  /// Switches the HUD's touch router.
  static void SetGameUIInputState(bool state);

  /// Whether this screen counts as a tablet: diagonal over 6.5 inches and aspect below 1.7.
  static bool GetTabletStage();
  static float GetDeviceDiagonalSizeInInches();
  /// The tablet rule for a screen of w x h pixels at dpi dots per inch.
  static bool IsTabletScreen(int width, int height, float dpi);
  static float DiagonalInches(int width, int height, float dpi);

  /// Re-applies the safe area (when it or the screen changed).
  void RefreshSafeAreas();
  /// Unloads every displayed page.
  static void ResetPages();

  void OnDestroy() override;

 private:
  void InitialiseWithGamePage(std::type_index gamePageClass);
};
