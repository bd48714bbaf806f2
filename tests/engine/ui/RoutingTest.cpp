// Pointer and key routing: the topmost widget under the pointer gets the press and the
// click; canvases stack by sorting order; canvas groups block or pass rays and switch
// interaction off; Enter activates the default button of the topmost page.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

struct RoutingTest : uitest::UiTest {
  // A 200x100 button at a canvas point that counts its clicks.
  Button* MakeButton(Transform* parent, Vector2 centre, int* clicks, const char* name = "Button") {
    Button* b = UIFactory::CreateButton(parent, name, "", {200, 100});
    RectTransform* r = RectOf(b->gameObject());
    r->SetAnchors({0, 0}, {0, 0});
    r->SetAnchoredPosition(centre);
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
};

TEST_F(RoutingTest, TopmostOverlappingButtonTakesTheClick) {
  Canvas* canvas = MakeCanvas();
  int under = 0, over = 0;
  Button* a = MakeButton(canvas->transform(), {400, 300}, &under, "Under");
  MakeButton(canvas->transform(), {450, 300}, &over, "Over");  // later sibling: drawn on top
  TapWorld({440, 300});  // inside both
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
  TapWorld({320, 300});  // only the lower one
  EXPECT_EQ(under, 1);
  // Moving the lower one last puts it on top.
  a->transform()->SetAsLastSibling();
  TapWorld({440, 300});
  EXPECT_EQ(under, 2);
  EXPECT_EQ(over, 1);
  TapWorld({900, 600});  // nothing there
  EXPECT_EQ(under + over, 3);
}

TEST_F(RoutingTest, HigherSortingOrderCanvasSitsOnTopWhateverTheCreationOrder) {
  Canvas* popup = MakeCanvas(10);
  Canvas* page = MakeCanvas(0);
  int pageClicks = 0, popupClicks = 0;
  MakeButton(page->transform(), {640, 360}, &pageClicks);
  MakeButton(popup->transform(), {640, 360}, &popupClicks);
  TapWorld({640, 360});
  EXPECT_EQ(popupClicks, 1);
  EXPECT_EQ(pageClicks, 0);
  // A disabled canvas is neither drawn nor hit; what is beneath gets the tap.
  popup->SetEnabled(false);
  TapWorld({640, 360});
  EXPECT_EQ(pageClicks, 1);
  // Without its raycaster a canvas still draws but takes no touches.
  popup->SetEnabled(true);
  popup->GetComponent<GraphicRaycaster>()->SetEnabled(false);
  TapWorld({640, 360});
  EXPECT_EQ(pageClicks, 2);
  EXPECT_EQ(popupClicks, 1);
}

TEST_F(RoutingTest, CanvasGroupsBlockPassAndDisableInteraction) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton(canvas->transform(), {640, 360}, &clicks);
  // An overlay panel above the button, as a pop-up's dimmed background.
  GameObject* overlayGo = UIFactory::CreateObject("Overlay", canvas->transform());
  RectOf(overlayGo)->Stretch();
  overlayGo->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
  auto* group = overlayGo->AddComponent<CanvasGroup>();

  TapWorld({640, 360});
  EXPECT_EQ(clicks, 0) << "the overlay blocks rays";
  EXPECT_TRUE(Input::pointerUsedByUI());

  group->blocksRaycasts = false;
  TapWorld({640, 360});
  EXPECT_EQ(clicks, 1) << "a group that doesn't block lets the tap through";

  // A group over the button itself that switches interaction off: the press is caught
  // (nothing beneath reacts) but the button does nothing and shows its disabled tint.
  auto* own = button->gameObject()->AddComponent<CanvasGroup>();
  own->interactable = false;
  TapWorld({640, 360});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->targetGraphic->transitionTint(), button->colors.disabledColor);
  EXPECT_TRUE(Input::pointerUsedByUI());
  own->interactable = true;
  button->interactable = false;
  TapWorld({640, 360});
  EXPECT_EQ(clicks, 1);
  button->interactable = true;
  rt->Frame();
  EXPECT_EQ(button->targetGraphic->transitionTint(), button->colors.normalColor);

  // Taps on empty screen are left to the game.
  TapWorld({50, 50});
  EXPECT_FALSE(Input::pointerUsedByUI());
}

TEST_F(RoutingTest, ClickNeedsTheReleaseOverTheSameButtonAndShowsThePressedTint) {
  Canvas* canvas = MakeCanvas();
  int a = 0, b = 0;
  Button* first = MakeButton(canvas->transform(), {300, 300}, &a);
  MakeButton(canvas->transform(), {800, 300}, &b);
  const float h = float(Screen::height());
  Input::FeedPointerDown({300, h - 300});
  rt->Frame();
  EXPECT_TRUE(first->isPressed());
  EXPECT_EQ(first->targetGraphic->transitionTint(), first->colors.pressedColor);
  Input::FeedPointerMove({800, h - 300});  // slide onto the other button
  rt->Frame();
  EXPECT_FALSE(first->isPressed());
  Input::FeedPointerUp({800, h - 300});
  rt->Frame();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0) << "a release alone is not a click";
  // Sliding off and back keeps the click.
  Input::FeedPointerDown({300, h - 300});
  Input::FeedPointerMove({800, h - 300});
  Input::FeedPointerMove({310, h - 305});
  Input::FeedPointerUp({310, h - 305});
  rt->Frame();
  EXPECT_EQ(a, 1);
}

TEST_F(RoutingTest, EnterActivatesTheFocusedOrTopmostDefaultButton) {
  Canvas* page = MakeCanvas(0);
  Canvas* popup = MakeCanvas(5);
  int pageOk = 0, popupOk = 0, other = 0;
  Button* pageButton = MakeButton(page->transform(), {300, 300}, &pageOk);
  pageButton->isDefault = true;
  Button* confirm = MakeButton(popup->transform(), {900, 300}, &popupOk);
  confirm->isDefault = true;
  Button* cancel = MakeButton(popup->transform(), {600, 300}, &other);

  Input::FeedKeyDown(Key::Enter);
  rt->Frame();
  Input::FeedKeyUp(Key::Enter);
  EXPECT_EQ(popupOk, 1) << "the pop-up is on top";
  EXPECT_EQ(pageOk, 0);

  // A pressed button takes the focus; Enter then activates it instead.
  Tap(RectOf(cancel->gameObject()));
  EXPECT_EQ(other, 1);
  Input::FeedKeyDown(Key::Enter);
  rt->Frame();
  Input::FeedKeyUp(Key::Enter);
  EXPECT_EQ(other, 2);

  // With the pop-up hidden, the page's default button answers.
  popup->SetEnabled(false);
  Input::FeedKeyDown(Key::Enter);
  rt->Frame();
  EXPECT_EQ(pageOk, 1);
  EXPECT_EQ(popupOk, 1);
}

TEST_F(RoutingTest, AFocusedButtonCoveredByALaterPopUpLeavesEnterToThePopUp) {
  Canvas* page = MakeCanvas(0);
  int pageClicks = 0, popupOk = 0;
  Button* pageButton = MakeButton(page->transform(), {300, 300}, &pageClicks);
  Tap(RectOf(pageButton->gameObject()));  // the page's button keeps the focus
  ASSERT_EQ(pageClicks, 1);

  // A pop-up opens over the whole screen: its shade takes every touch.
  Canvas* popup = MakeCanvas(5);
  UIFactory::CreateImage(popup->transform(), "Shade", Color(0, 0, 0, 0.5f), {}, true);
  Button* confirm = MakeButton(popup->transform(), {900, 300}, &popupOk);
  confirm->isDefault = true;
  Input::FeedKeyDown(Key::Enter);
  rt->Frame();
  Input::FeedKeyUp(Key::Enter);
  EXPECT_EQ(pageClicks, 1) << "a button under the pop-up is out of reach";
  EXPECT_EQ(popupOk, 1);

  // Once the pop-up has gone, the focused button takes Enter again.
  popup->SetEnabled(false);
  Input::FeedKeyDown(Key::Enter);
  rt->Frame();
  Input::FeedKeyUp(Key::Enter);
  EXPECT_EQ(pageClicks, 2);
}

TEST_F(RoutingTest, ButtonsInsideInactiveOrRotatedParentsRouteByTheirShape) {
  Canvas* canvas = MakeCanvas();
  GameObject* holder = UIFactory::CreateObject("Holder", canvas->transform());
  Place(holder, {0.5f, 0.5f}, {10, 10});
  int clicks = 0;
  Button* b = MakeButton(holder->transform(), {0, 0}, &clicks);
  RectOf(b->gameObject())->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  RectOf(b->gameObject())->SetAnchoredPosition({0, 0});  // 200x100 at the centre
  RectOf(holder)->SetLocalEulerAngles({0, 0, 90});      // now 100 wide, 200 tall
  TapWorld({640 + 80, 360});
  EXPECT_EQ(clicks, 0);
  TapWorld({640, 360 + 80});
  EXPECT_EQ(clicks, 1);
  holder->SetActive(false);
  TapWorld({640, 360});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
