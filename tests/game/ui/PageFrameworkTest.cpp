// Page framework: showing and hiding pages by class with one pending close callback, the
// system pop-up's buttons and texts, the tablet rule, safe-area anchors and the widget
// animations pages use.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/TextUtils.h"
#include "game/framework/Tween.h"
#include "game/ui/UIController.h"
#include "game/ui/UIFade.h"
#include "game/ui/UIScalableObject.h"
#include "game/ui/UISystemPopup.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector3;

namespace {

using Journal = std::vector<std::string>;

// The HUD: shows and hides at once.
struct TestHud : UIPage {
  void Initialise() override {}
  // Opening and closing are reported inside the call itself, so ShowPage and HidePage on the HUD
  // are finished when they return and no frame has to run.
  void PlayShowAnimation() override { UIController::OnPageOpened(this); }
  void PlayHideAnimation() override { UIController::OnPageClosed(this); }
};

// A page whose exit takes half a second.
struct TestMenu : UIPage {
  // Counts of calls, so a test can tell a page that really animated from one that was left alone
  // or closed without its exit.
  int inits = 0, shows = 0, hides = 0;
  void Initialise() override { ++inits; }
  void PlayShowAnimation() override {
    ++shows;
    UIController::OnPageOpened(this);
  }
  void PlayHideAnimation() override {
    ++hides;
    // Each exit schedules a close of its own and does not cancel an earlier one, so two HidePage
    // calls close the page twice. The page has to live until the delay has passed.
    Tween::DelayedCall(0.5f, [this] { UIController::OnPageClosed(this); });
  }
};

// A page class that is not put in controller->pages, so that a lookup by class has something it
// must answer with null.
struct NotListed : UIPage {
  void Initialise() override {}
  void PlayShowAnimation() override {}
  void PlayHideAnimation() override {}
};

// The object is made with a RectTransform as its transform, which the tests read back through
// engine::RectOf. A null parent gives a root object, as for the canvas, the logo and the veil.
GameObject* Rect(const std::string& name, engine::Transform* parent) {
  return GameObject::CreateWith(name, parent, std::make_unique<RectTransform>());
}

// The canvas and the raycaster go on before the page, so both are already there when P is added.
// CanvasOn and RouterOn read them back through the page.
template <class P>
P* MakePage(const std::string& name, engine::Transform* parent) {
  GameObject* go = Rect(name, parent);
  go->AddComponent<engine::Canvas>();
  go->AddComponent<engine::GraphicRaycaster>();
  return go->AddComponent<P>();
}

// The label is a Text on a child object and is not handed to anyone. The tests read
// popup->confirmButtonText though the fixture does not set it, so the pop-up has to find the label
// under the button.
engine::Button* MakeButton(const std::string& name, engine::Transform* parent) {
  GameObject* go = Rect(name, parent);
  auto* b = go->AddComponent<engine::Button>();
  Rect(name + " label", go->transform())->AddComponent<engine::Text>();
  return b;
}

// The canvas and its three pages are built by hand, without a scene. Building stops short of
// initialising, so a test can still change the screen or add safe panels before it calls Start().
class PageFrameworkTest : public ::testing::Test {
 protected:
  PageFrameworkTest() {
    // TestMenu's exit runs on Tween::DelayedCall, so the tweens are set up before any page exists.
    Tween::Init(300, 30, 0, false);
    GameObject* root = Rect("Canvas", nullptr);
    root->AddComponent<engine::Canvas>();
    scaler = root->AddComponent<engine::CanvasScaler>();
    controller = root->AddComponent<UIController>();
    hud = MakePage<TestHud>("HUD", root->transform());
    menu = MakePage<TestMenu>("Menu", root->transform());
    popup = MakePage<UISystemPopup>("Popup", root->transform());
    GameObject* row = Rect("Buttons", popup->transform());
    popup->okButtonScalable.rect = engine::RectOf(row);
    popup->contentText = Rect("Message", popup->transform())->AddComponent<engine::Text>();
    popup->confirmButton = MakeButton("Confirm", row->transform());
    popup->cancelButton = MakeButton("Cancel", row->transform());
    controller->pages = {hud, menu, popup};
  }
  // The screen's size, density and safe area are static and outlive the fixture. Without this a
  // tablet or notch test would pass its screen on to the next test.
  ~PageFrameworkTest() override {
    engine::Screen::SetSize(1280, 720);
    engine::Screen::SetDpi(96);
    engine::Screen::SetSafeArea({});
  }

  // Initialise names the class that becomes gamePage, then the pages are set up. The tablet rule
  // and the safe-area anchors are applied in here, so the screen has to be set before the call.
  void Start() {
    controller->Initialise<TestHud>();
    controller->InitialisePages();
  }
  // Converts to frames at 60 a second, rounded to the nearest: 0.32 s is 19.2 and runs 19 frames,
  // 0.55 s runs 33. The half keeps a product just below a whole number from losing a frame.
  void Seconds(float s) { rt.RunFrames(static_cast<int>(s * 60.0f + 0.5f)); }
  bool CanvasOn(UIPage* p) { return p->GetCanvas()->enabled(); }
  bool RouterOn(UIPage* p) { return p->GetGraphicRaycaster()->enabled(); }

  // Declared first, so the runtime exists before the constructor body creates objects and is still
  // there while the destructor body runs. The pointers below are plain references that the fixture
  // does not delete.
  engine::Runtime rt;
  engine::CanvasScaler* scaler;
  UIController* controller;
  TestHud* hud;
  TestMenu* menu;
  UISystemPopup* popup;
};

TEST_F(PageFrameworkTest, AfterInitialisationNoPageIsShownAndTheHudTakesTouches) {
  Start();
  EXPECT_EQ(UIController::uiController, controller);
  EXPECT_EQ(UIController::gamePage, hud);
  EXPECT_EQ(UIController::GamePage<TestHud>(), hud);
  EXPECT_EQ(menu->inits, 1);
  for (UIPage* p : {static_cast<UIPage*>(hud), static_cast<UIPage*>(menu), static_cast<UIPage*>(popup)}) {
    EXPECT_FALSE(p->IsPageDisplayed());
    EXPECT_FALSE(CanvasOn(p));
  }
  // On although the HUD's canvas is off: taking touches does not depend on being displayed.
  EXPECT_TRUE(RouterOn(hud));
  EXPECT_EQ(UIController::GetPage<TestMenu>(), menu);
  EXPECT_EQ(UIController::GetPage<NotListed>(), nullptr);
  // At 1280x720 the aspect is 1.78, above the limit of 1.7, so this is no tablet whatever the
  // density.
  EXPECT_FALSE(UIController::IsTablet());
  EXPECT_EQ(scaler->matchWidthOrHeight, 0.0f);  // phones match the width
}

TEST_F(PageFrameworkTest, ShowPageRunsTheEntranceOnceAndOpensThePage) {
  Start();
  std::vector<std::type_index> opened;
  int id = UIController::OnPageOpenedEvent.AddListener(
      [&](UIPage*, std::type_index cls) { opened.push_back(cls); });
  // Switched off beforehand, so the check on RouterOn below proves that ShowPage switches it on.
  menu->GetGraphicRaycaster()->SetEnabled(false);
  UIController::ShowPage<TestMenu>();
  EXPECT_EQ(menu->shows, 1);
  EXPECT_TRUE(menu->IsPageDisplayed());
  EXPECT_TRUE(CanvasOn(menu));
  EXPECT_TRUE(RouterOn(menu));
  UIController::ShowPage<TestMenu>();  // already displayed: nothing
  EXPECT_EQ(menu->shows, 1);
  // One event for two ShowPage calls: the ignored call raises none.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], std::type_index(typeid(TestMenu)));
  UIController::OnPageOpenedEvent.RemoveListener(id);
}

TEST_F(PageFrameworkTest, HidePageWaitsForTheExitAndRunsOnlyTheLastCallback) {
  Start();
  UIController::ShowPage<TestMenu>();
  hud->GetGraphicRaycaster()->SetEnabled(false);  // as a page that blocks the HUD would
  Journal journal;
  int id = UIController::OnPageClosedEvent.AddListener(
      [&](UIPage* p, std::type_index) { journal.push_back("closed " + p->gameObject()->name); });
  UIController::HidePage<TestMenu>([&] { journal.push_back("first"); });
  EXPECT_FALSE(RouterOn(menu));         // touches off at once
  EXPECT_TRUE(menu->IsPageDisplayed());  // still shown while it animates out
  EXPECT_TRUE(CanvasOn(menu));
  Seconds(0.25f);
  UIController::HidePage<TestMenu>([&] {
    journal.push_back("second");
    // The callback already finds the page closed, and the journal shows that the closed event was
    // raised before it.
    EXPECT_FALSE(menu->IsPageDisplayed());
  });
  Seconds(0.3f);  // the first exit ends: the page closes with the second callback
  EXPECT_FALSE(menu->IsPageDisplayed());
  EXPECT_FALSE(CanvasOn(menu));
  EXPECT_TRUE(RouterOn(hud));
  EXPECT_EQ(journal, (Journal{"closed Menu", "second"}));
  Seconds(0.5f);  // the second exit closes again, with no callback left
  EXPECT_EQ(journal, (Journal{"closed Menu", "second", "closed Menu"}));
  UIController::OnPageClosedEvent.RemoveListener(id);

  int atOnce = 0;
  UIController::HidePage<TestMenu>([&] { ++atOnce; });  // not displayed: called at once
  EXPECT_EQ(atOnce, 1);
  // Still the two exits from above: hiding a page that is not displayed plays no animation.
  EXPECT_EQ(menu->hides, 2);
}

TEST_F(PageFrameworkTest, ResetPagesUnloadsWhatIsShown) {
  Start();
  UIController::ShowPage<TestMenu>();
  UIController::ResetPages();
  EXPECT_FALSE(menu->IsPageDisplayed());
  EXPECT_FALSE(CanvasOn(menu));
  // A reset closes the page without its exit, so no delayed close is left to arrive later.
  EXPECT_EQ(menu->hides, 0);
}

TEST_F(PageFrameworkTest, ConfirmOnlyPopupHidesCancelAndClosesOnConfirm) {
  Start();
  UISystemPopup::ShowPopup(PopupType::CONFIRM_ONLY, "PopupMsg_EnoughGold", "PopupButton_OK",
                           "PopupButton_Cancel");
  EXPECT_TRUE(popup->IsPageDisplayed());
  EXPECT_FALSE(popup->cancelButton->gameObject()->activeSelf());
  EXPECT_EQ(popup->contentText->text(), TextUtils::GetLocalizeText("PopupMsg_EnoughGold"));
  EXPECT_EQ(popup->confirmButtonText->text(), TextUtils::GetLocalizeText("PopupButton_OK"));
  popup->confirmButton->Press();
  EXPECT_FALSE(popup->IsPageDisplayed());  // the canvas goes off at once
  EXPECT_FALSE(CanvasOn(popup));

  UISystemPopup::ShowPopup(PopupType::CONFIRM_CANCEL, "PopupMsg_Buy", "PopupButton_OK",
                           "PopupButton_Cancel");
  // The pop-up before this one switched the button off, so this proves that CONFIRM_CANCEL
  // switches it on again.
  EXPECT_TRUE(popup->cancelButton->gameObject()->activeSelf());
  EXPECT_EQ(popup->cancelButtonText->text(), TextUtils::GetLocalizeText("PopupButton_Cancel"));
}

TEST_F(PageFrameworkTest, AButtonsCallbackRunsBeforeThePopupCloses) {
  Start();
  Journal journal;
  UISystemPopup::ShowPopup(
      PopupType::CONFIRM_CANCEL, "PopupMsg_QuitGame", "PopupButton_OK", "PopupButton_Cancel",
      [&] { journal.push_back("confirm"); },
      [&] {
        // The state is written down inside the callback, because by the time Press returns the
        // page has closed.
        journal.push_back(std::string("cancel, shown ") + (popup->IsPageDisplayed() ? "yes" : "no") +
                          ", canvas " + (CanvasOn(popup) ? "on" : "off"));
      });
  popup->cancelButton->Press();
  EXPECT_EQ(journal, (Journal{"cancel, shown yes, canvas on"}));
  EXPECT_FALSE(popup->IsPageDisplayed());
}

TEST_F(PageFrameworkTest, ShowingThePopupFromItsOwnCallbackReplacesTheTextsOfTheClosingPage) {
  Start();
  int opened = 0;
  int id = UIController::OnPageOpenedEvent.AddListener([&](UIPage*, std::type_index) { ++opened; });
  int second = 0;
  UISystemPopup::ShowPopup(PopupType::CONFIRM_CANCEL, "PopupMsg_NewVersion", "PopupButton_OK",
                           "PopupButton_No", [&] {
                             // Runs while the first pop-up is still displayed, so ShowPopup swaps
                             // the texts, buttons and callbacks without a new entrance. The close
                             // begun by the press then carries on and takes the new prompt down
                             // too.
                             UISystemPopup::ShowPopup(PopupType::CONFIRM_ONLY, "PopupMsg_Done",
                                                      "PopupButton_OK", "", [&] { ++second; });
                           });
  EXPECT_EQ(opened, 1);
  popup->confirmButton->Press();
  EXPECT_EQ(opened, 1);  // it was still displayed: no new entrance
  EXPECT_EQ(popup->contentText->text(), TextUtils::GetLocalizeText("PopupMsg_Done"));
  EXPECT_FALSE(popup->cancelButton->gameObject()->activeSelf());
  EXPECT_FALSE(popup->IsPageDisplayed());  // and the page then closed
  EXPECT_EQ(second, 0);
  ASSERT_TRUE(static_cast<bool>(popup->callbackConfirm));  // the new callbacks are kept
  UIController::OnPageOpenedEvent.RemoveListener(id);
}

TEST_F(PageFrameworkTest, PopupButtonRowPopsInOverHalfASecond) {
  Start();
  UISystemPopup::ShowPopup(PopupType::CONFIRM_ONLY, "m", "ok", "");
  RectTransform* row = popup->okButtonScalable.RectTransform();
  EXPECT_EQ(row->localScale(), Vector3::zero());
  Seconds(0.32f);
  // After 19 frames the row stands near its overshoot of 1.1. Another 12 make 31, past the 30
  // frames of half a second, and it rests at exactly 1.
  EXPECT_NEAR(row->localScale().x, 1.1f, 0.01f);
  Seconds(0.2f);
  EXPECT_EQ(row->localScale(), Vector3::one());
}

struct TabletRow {
  int width, height;
  float dpi;
  // The expected answer; a dpi of 0 in the field above stands for a density the device does not
  // report.
  bool tablet;
  const char* what;
};

// Both limits are strict. 2560x1600 at 302 dpi has a diagonal of about 3019 pixels, so 10 inches,
// and an aspect of 1.6: a tablet. 1920x1080 at 315 dpi measures 7 inches but fails with 1.78, and
// 1700x1000 fails at exactly 1.7. The aspect is the longer side over the shorter, so portrait
// gives the same answer.
TEST(TabletTest, DiagonalOverSixAndAHalfInchesAndAspectBelowOnePointSeven) {
  const TabletRow rows[] = {
      {2160, 1080, 402.5f, false, "6.0 in phone, 2:1"},
      {1536, 1152, 320.0f, false, "6.0 in, 4:3: too small"},
      {2560, 1600, 302.0f, true, "10 in, 16:10"},
      {1600, 2560, 302.0f, true, "10 in, 16:10, portrait"},
      {1920, 1080, 315.0f, false, "7 in, 16:9: too long"},
      {2048, 1536, 264.0f, true, "9.7 in, 4:3"},
      {1700, 1000, 100.0f, false, "aspect exactly 1.7"},
      {1280, 720, 0.0f, false, "unknown density"},
  };
  for (const TabletRow& r : rows)
    EXPECT_EQ(UIController::IsTabletScreen(r.width, r.height, r.dpi), r.tablet) << r.what;
  EXPECT_NEAR(UIController::DiagonalInches(2560, 1600, 302.0f), 10.0f, 0.01f);
}

TEST_F(PageFrameworkTest, ATabletMatchesTheCanvasHeight) {
  engine::Screen::SetSize(2560, 1600);
  engine::Screen::SetDpi(302.0f);
  // Comes after the screen is set, because the scaler's match value is chosen during
  // initialisation.
  Start();
  EXPECT_TRUE(UIController::IsTablet());
  EXPECT_EQ(scaler->matchWidthOrHeight, 1.0f);
  EXPECT_NEAR(UIController::GetDeviceDiagonalSizeInInches(), 10.0f, 0.01f);
}

TEST_F(PageFrameworkTest, SafePanelsAreAnchoredToTheSafeArea) {
  GameObject* panelGo = Rect("Safe", controller->transform());
  RectTransform* panel = engine::RectOf(panelGo);
  controller->notchSaveArea.safePanels = {panel};
  engine::Screen::SetSize(2000, 1000);
  // A notch on the left and a home bar at the bottom (the screen counts from the top).
  engine::Screen::SetSafeArea(engine::Rect(100, 0, 1800, 950));
  Start();
  // Left 100 / 2000 = 0.05 and right 1900 / 2000 = 0.95. The area ends 950 from the top, which
  // leaves 50 / 1000 = 0.05 at the bottom, since anchors count upwards.
  EXPECT_EQ(panel->anchorMin(), engine::Vector2(0.05f, 0.05f));
  EXPECT_EQ(panel->anchorMax(), engine::Vector2(0.95f, 1.0f));

  // Anchors the safe area would not give, so a needless second application would show.
  panel->SetAnchors({0, 0}, {1, 1});
  controller->RefreshSafeAreas();  // nothing changed: nothing applied
  EXPECT_EQ(panel->anchorMax(), engine::Vector2(1, 1));

  controller->notchSaveArea.ConformY = false;
  engine::Screen::SetSafeArea(engine::Rect(0, 0, 1900, 1000));
  controller->RefreshSafeAreas();
  EXPECT_EQ(panel->anchorMin(), engine::Vector2(0, 0));
  // The width of 1900 out of 2000 gives 0.95; the area has the full height, so the vertical
  // anchors are 0 and 1.
  EXPECT_EQ(panel->anchorMax(), engine::Vector2(0.95f, 1.0f));
}

TEST_F(PageFrameworkTest, ScalableObjectShowAndHide) {
  RectTransform* r = engine::RectOf(Rect("logo", nullptr));
  UIScalableObject logo;
  logo.rect = r;
  int shown = 0;
  logo.Show(true, 1.1f, 0.5f, [&] { ++shown; });
  EXPECT_EQ(shown, 1);  // synchronously
  EXPECT_EQ(r->localScale(), Vector3::one());

  int stale = 0, hidden = 0;
  logo.Show(false, 1.2f, 0.5f, [&] { ++stale; });
  EXPECT_EQ(r->localScale(), Vector3::zero());
  Seconds(0.1f);
  logo.Hide(false, 1.2f, 0.5f, [&] { ++hidden; });  // stops the entrance: its callback is dropped
  Seconds(0.18f);
  // The exit swells to its peak before it shrinks: 11 frames in it is near 1.2. After 21 more, 32
  // in all, its half second is over and the scale is zero.
  EXPECT_NEAR(r->localScale().x, 1.2f, 0.02f);
  Seconds(0.35f);
  EXPECT_EQ(r->localScale(), Vector3::zero());
  EXPECT_EQ(stale, 0);
  EXPECT_EQ(hidden, 1);
}

TEST_F(PageFrameworkTest, FadeRunsOnRealTime) {
  GameObject* go = Rect("veil", nullptr);
  UIFade fade;
  fade.fadeCanvasGroup = go->AddComponent<engine::CanvasGroup>();
  int done = 0;
  // With game time stopped, a fade that ran on scaled time would stay at alpha 0 and never call
  // back.
  engine::Time::SetTimeScale(0.0f);
  fade.Show(0.5f, false, [&] { ++done; });
  EXPECT_EQ(fade.fadeCanvasGroup->alpha, 0.0f);
  Seconds(0.55f);
  EXPECT_EQ(fade.fadeCanvasGroup->alpha, 1.0f);
  EXPECT_EQ(done, 1);
  fade.Hide(0.5f, true);
  EXPECT_EQ(fade.fadeCanvasGroup->alpha, 0.0f);
  // The time scale is static, so it is put back for the tests that follow.
  engine::Time::SetTimeScale(1.0f);
}

// Kept outside the test because the lambda that counts here captures nothing.
int g_cloudClears = 0;

TEST_F(PageFrameworkTest, TheControllerLeavesNoStateBehindWithItsScene) {
  Start();
  g_cloudClears = 0;
  UIController::currencyCloudClear = [] { ++g_cloudClears; };
  UIController::ShowPage<TestMenu>();
  GameObject::Destroy(controller->gameObject());
  // The destroyed controller gets a frame to go before its static state is checked.
  rt.Frame();
  EXPECT_EQ(g_cloudClears, 1);
  EXPECT_EQ(UIController::uiController, nullptr);
  EXPECT_EQ(UIController::GetPage<TestMenu>(), nullptr);
  EXPECT_EQ(UIController::gamePage, nullptr);
  UIController::ShowPage<TestMenu>();  // harmless with no pages
  // The hook is static too; left set, it would be called for the controllers of later tests.
  UIController::currencyCloudClear = nullptr;
}

}  // namespace
