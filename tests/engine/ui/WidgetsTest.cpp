// Widget behaviour: toggles, the drop-down and its list, the scroll area, events that
// change their own listener lists, and what images and groups submit for drawing.
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Batch2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEvent.h"

using namespace engine;

namespace {

struct WidgetsTest : uitest::UiTest {};

TEST_F(WidgetsTest, ToggleFlipsOnClickAndReportsOnlyChanges) {
  Canvas* canvas = MakeCanvas();
  Toggle* t = UIFactory::CreateToggle(canvas->transform(), "Sound", "Sound", true);
  std::vector<bool> events;
  t->onValueChanged.AddListener([&](bool v) { events.push_back(v); });
  rt->Frame();
  EXPECT_EQ(t->graphic->toggleFade(), 1.0f);
  Tap(RectOf(t->gameObject()));
  EXPECT_FALSE(t->isOn());
  EXPECT_EQ(t->graphic->toggleFade(), 0.0f) << "the check mark hides while off";
  Tap(RectOf(t->gameObject()));
  EXPECT_EQ(events, (std::vector<bool>{false, true}));
  t->SetIsOn(true);  // unchanged: no event
  t->SetIsOnWithoutNotify(false);
  EXPECT_EQ(events.size(), 2u);
  t->SetIsOn(true);
  EXPECT_EQ(events, (std::vector<bool>{false, true, true}));
  t->interactable = false;
  Tap(RectOf(t->gameObject()));
  EXPECT_TRUE(t->isOn());
}

TEST_F(WidgetsTest, DropdownOpensAListOverThePageAndReportsTheChosenIndex) {
  Canvas* canvas = MakeCanvas();
  // A button under where the list will open, on a page canvas above the drop-down's.
  Canvas* page = MakeCanvas(5);
  int pageClicks = 0;
  Button* under = UIFactory::CreateButton(page->transform(), "Under", "", {420, 300});
  RectOf(under->gameObject())->SetAnchoredPosition({0, -150});
  under->onClick.AddListener([&] { ++pageClicks; });

  Dropdown* d = UIFactory::CreateDropdown(canvas->transform(), "Language",
                                          {"English", "한국어", "日本語", "ไทย"});
  RectOf(d->gameObject())->SetAnchoredPosition({0, 100});
  std::vector<int> events;
  d->onValueChanged.AddListener([&](int v) { events.push_back(v); });
  EXPECT_EQ(d->captionText->text(), "English");

  Tap(RectOf(d->gameObject()));
  ASSERT_TRUE(d->isExpanded());
  ASSERT_EQ(d->items().size(), 4u);
  EXPECT_TRUE(d->items()[0]->isOn()) << "the selected option is checked";
  // The list opens below the drop-down, over the page canvas.
  RectTransform* item2 = RectOf(d->items()[2]->gameObject());
  EXPECT_LT(item2->worldCenter().y, RectOf(d->gameObject())->worldRect().yMin());
  Tap(item2);
  EXPECT_FALSE(d->isExpanded());
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(d->captionText->text(), "日本語");
  EXPECT_EQ(events, (std::vector<int>{2}));
  EXPECT_EQ(pageClicks, 0) << "the list sits above every page";

  // Choosing the selected item again closes the list without an event.
  Tap(RectOf(d->gameObject()));
  Tap(RectOf(d->items()[2]->gameObject()));
  EXPECT_EQ(events.size(), 1u);

  // A tap outside the list closes it and reaches nothing else.
  Tap(RectOf(d->gameObject()));
  ASSERT_TRUE(d->isExpanded());
  TapWorld({40, 40});
  EXPECT_FALSE(d->isExpanded());
  EXPECT_EQ(d->value(), 2);
  rt->Frame();
  EXPECT_EQ(GameObject::Find("Dropdown List"), nullptr) << "the list objects are destroyed";

  // Escape (the back key) closes an open list.
  Tap(RectOf(d->gameObject()));
  Input::FeedKeyDown(Key::Escape);
  rt->Frame();
  EXPECT_FALSE(d->isExpanded());

  // Values from code are clamped and notify once per change.
  d->SetValue(99);
  EXPECT_EQ(d->value(), 3);
  d->SetValue(3);
  d->SetValueWithoutNotify(0);
  EXPECT_EQ(events, (std::vector<int>{2, 3}));
  EXPECT_EQ(d->captionText->text(), "English");
  d->ClearOptions();
  EXPECT_EQ(d->captionText->text(), "");
  Tap(RectOf(d->gameObject()));
  EXPECT_FALSE(d->isExpanded()) << "nothing to choose from";
}

TEST_F(WidgetsTest, DropdownItemsUseTheirOwnLanguagesGlyphs) {
  Canvas* canvas = MakeCanvas();
  Dropdown* d = UIFactory::CreateDropdown(canvas->transform(), "Language", {"简体中文", "繁體中文", "日本語"});
  d->optionLanguages = {TextLanguage::ChineseSimplified, TextLanguage::ChineseTraditional,
                        TextLanguage::Japanese};
  d->SetValue(1);
  d->captionText->preferredSize();
  EXPECT_EQ(d->captionText->layout().runs()[0].face, FontFace::CjkTraditional);
  Tap(RectOf(d->gameObject()));
  ASSERT_EQ(d->items().size(), 3u);
  const FontFace expected[] = {FontFace::CjkSimplified, FontFace::CjkTraditional, FontFace::CjkJapanese};
  for (int i = 0; i < 3; ++i) {
    Text* label = d->items()[size_t(i)]->transform()->Find("Label")->gameObject()->GetComponent<Text>();
    label->preferredSize();
    EXPECT_EQ(label->layout().runs()[0].face, expected[i]);
  }
}

TEST_F(WidgetsTest, LongDropdownListScrollsToShowTheSelectedItem) {
  Canvas* canvas = MakeCanvas();
  std::vector<std::string> many;
  for (int i = 0; i < 20; ++i) many.push_back("Option " + std::to_string(i));
  Dropdown* d = UIFactory::CreateDropdown(canvas->transform(), "Long", many);
  RectOf(d->gameObject())->SetAnchoredPosition({0, 250});
  d->SetValueWithoutNotify(15);
  Tap(RectOf(d->gameObject()));
  ASSERT_TRUE(d->isExpanded());
  // The selected item is inside the visible list; the first one is clipped away.
  const Rect list = RectOf(d->listObject())->worldRect();
  EXPECT_LE(list.height, d->maxListHeight + 0.01f);
  const Vector3 c15 = RectOf(d->items()[15]->gameObject())->worldCenter();
  EXPECT_TRUE(list.Contains({c15.x, c15.y}));
  const Vector3 c0 = RectOf(d->items()[0]->gameObject())->worldCenter();
  EXPECT_FALSE(list.Contains({c0.x, c0.y}));
  // A tap where item 0 would be (outside the list) closes it instead of choosing it.
  TapWorld({c0.x, c0.y});
  EXPECT_EQ(d->value(), 15);
}

TEST_F(WidgetsTest, ScrollAreaDragsWheelsClampsAndCancelsPresses) {
  Canvas* canvas = MakeCanvas();
  RectTransform* content = nullptr;
  ScrollRect* scroll = UIFactory::CreateScrollView(canvas->transform(), "Scroll", {400, 300}, &content);
  content->SetSizeDelta({0, 1000});
  scroll->inertia = false;  // positions below are exact
  int clicks = 0;
  Button* inside = UIFactory::CreateButton(content, "Cell", "", {300, 100});
  RectOf(inside->gameObject())->SetAnchors({0.5f, 1}, {0.5f, 1});
  RectOf(inside->gameObject())->SetAnchoredPosition({0, -100});
  inside->onClick.AddListener([&] { ++clicks; });
  rt->Frame();
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f) << "starts at the top";

  // Drag up by 200 px (screen y down: the pointer moves to a smaller y).
  const Vector3 c = RectOf(inside->gameObject())->worldCenter();
  const float h = float(Screen::height());
  Input::FeedPointerDown({c.x, h - c.y});
  Input::FeedPointerMove({c.x, h - c.y - 100});
  Input::FeedPointerMove({c.x, h - c.y - 200});
  Input::FeedPointerUp({c.x, h - c.y - 200});
  rt->Frame();
  EXPECT_EQ(clicks, 0) << "a drag is not a click";
  EXPECT_NEAR(content->anchoredPosition().y, 200, 0.01f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 200.0f / 700, 1e-3f);

  // Dragging far beyond the end stops at the bottom.
  Input::FeedPointerDown({640, 360});
  Input::FeedPointerMove({640, 360 - 5000});
  Input::FeedPointerUp({640, 360 - 5000});
  rt->Frame();
  EXPECT_NEAR(content->anchoredPosition().y, 700, 0.01f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);

  // The wheel scrolls back up (away from the user shows what lies above).
  Input::FeedPointerMove({640, 360});
  Input::FeedScroll(2);
  rt->Frame();
  EXPECT_NEAR(content->anchoredPosition().y, 700 - 2 * scroll->scrollSensitivity, 0.01f);

  scroll->SetNormalizedPosition({0, 1});
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01f);
  // Parts of the content outside the viewport don't take taps.
  content->SetAnchoredPosition({0, 300});  // the cell is now above the viewport
  rt->Frame();
  const Vector3 moved = RectOf(inside->gameObject())->worldCenter();
  TapWorld({moved.x, moved.y});
  EXPECT_EQ(clicks, 0);
  content->SetAnchoredPosition({0, 0});
  rt->Frame();
  Tap(RectOf(inside->gameObject()));
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, ReleasedDragGlidesAndSlowsDown) {
  Canvas* canvas = MakeCanvas();
  RectTransform* content = nullptr;
  ScrollRect* scroll = UIFactory::CreateScrollView(canvas->transform(), "Scroll", {400, 300}, &content);
  content->SetSizeDelta({0, 5000});
  const float h = float(Screen::height());
  Input::FeedPointerDown({640, h - 360});
  rt->Frame();
  for (int i = 1; i <= 5; ++i) {
    Input::FeedPointerMove({640, h - 360 - 20.0f * float(i)});
    rt->Frame();
  }
  Input::FeedPointerUp({640, h - 460});
  rt->Frame();
  const float released = content->anchoredPosition().y;
  ASSERT_GT(scroll->velocity().y, 0);
  rt->RunFrames(30);
  const float after = content->anchoredPosition().y;
  EXPECT_GT(after, released);
  const float v = scroll->velocity().y;
  rt->RunFrames(120);
  EXPECT_LT(scroll->velocity().y, v);
}

TEST_F(WidgetsTest, EventListenersMayUnsubscribeWhileRaised) {
  UIEvent<int> e;
  std::vector<int> calls;
  int second = 0;
  e.AddListener([&](int v) {
    calls.push_back(v);
    e.RemoveListener(second);  // removes a later listener mid-raise
    e.AddListener([&](int w) { calls.push_back(100 + w); });
  });
  second = e.AddListener([&](int v) { calls.push_back(-v); });
  e.Invoke(1);
  EXPECT_EQ(calls, (std::vector<int>{1}));
  e.Invoke(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 102}));  // the listener added by the first raise
  EXPECT_EQ(e.listenerCount(), 3);
  e.RemoveAllListeners();
  e.Invoke(3);
  EXPECT_EQ(calls.size(), 3u);
}

// Drawing: images become Batch2D geometry in screen pixels (y down), with the alpha of
// their canvas groups, in hierarchy order, and radial fills as fans.
struct DrawTest : uitest::UiTest {
  void SetUp() override {
    Screen::SetSize(1280, 720);
    RuntimeOptions o;
    o.headless = false;  // records Batch2D commands (no window: nothing reaches GL)
    rt = std::make_unique<Runtime>(std::move(o));
  }
  // Renders one frame and keeps what Batch2D received (it empties at the frame's end).
  void RenderCapture() {
    captured.clear();
    const int hook = rt->AddHook(FramePhase::Render, [this] {
      const Batch2D& b = Batch2D::Get();
      captured.assign(b.vertices().begin(), b.vertices().end());
      commands = int(b.commands().size());
    }, Batch2D::kFlushOrder - 1);
    rt->Frame();
    rt->RemoveHook(hook);
  }
  double CapturedArea() const {
    double area = 0;
    for (size_t i = 0; i + 2 < captured.size(); i += 3)
      area += std::fabs((captured[i + 1].x - captured[i].x) * (captured[i + 2].y - captured[i].y) -
                        (captured[i + 2].x - captured[i].x) * (captured[i + 1].y - captured[i].y)) * 0.5;
    return area;
  }
  std::vector<Batch2D::GpuVertex> captured;
  int commands = 0;
};

TEST_F(DrawTest, ImageQuadLandsInScreenPixelsWithGroupAlpha) {
  Canvas* canvas = MakeCanvas();
  Image* img = UIFactory::CreateImage(canvas->transform(), "Box", Color(1, 0, 0, 0.8f));
  RectTransform* r = Place(img->gameObject(), {0, 1}, {100, 50}, {100, -50});  // top-left area
  (void)r;
  auto* group = img->gameObject()->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  RenderCapture();
  ASSERT_EQ(captured.size(), 6u);
  float minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (const auto& v : captured) {
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
  }
  EXPECT_NEAR(minX, 50, 0.01f);
  EXPECT_NEAR(maxX, 150, 0.01f);
  EXPECT_NEAR(minY, 25, 0.01f);  // 50 below the top edge, 50 tall
  EXPECT_NEAR(maxY, 75, 0.01f);
  EXPECT_EQ(captured[0].rgba >> 24, uint32_t(0.8f * 0.5f * 255 + 0.5f));
  group->alpha = 0;
  RenderCapture();
  EXPECT_TRUE(captured.empty()) << "fully transparent groups submit nothing";
}

TEST_F(DrawTest, RadialFillCoversTheFilledFraction) {
  Canvas* canvas = MakeCanvas();
  Image* ring = UIFactory::CreateImage(canvas->transform(), "Ring", Color::white());
  Place(ring->gameObject(), {0.5f, 0.5f}, {200, 100});
  ring->type = Image::Type::Filled;
  ring->fillMethod = Image::FillMethod::Radial360;
  ring->fillOrigin = Image::kRadialTop;
  // The sweep is an angle, so the covered area is exactly the fraction at every
  // eighth (edge midpoints and corners) and in between the neighbouring eighths.
  for (float f : {1.0f, 0.875f, 0.75f, 0.5f, 0.375f, 0.125f, 0.0f}) {
    SCOPED_TRACE(f);
    ring->SetFillAmount(f);
    RenderCapture();
    EXPECT_NEAR(CapturedArea(), 200.0 * 100.0 * f, 1.0);
  }
  ring->SetFillAmount(0.3f);
  RenderCapture();
  EXPECT_GT(CapturedArea(), 200.0 * 100.0 * 0.25);
  EXPECT_LT(CapturedArea(), 200.0 * 100.0 * 0.375);
  // Clockwise from the top, a quarter covers the top-right quadrant only.
  ring->SetFillAmount(0.25f);
  RenderCapture();
  for (const auto& v : captured) {
    EXPECT_GE(v.x, 640 - 0.01f);
    EXPECT_LE(v.y, 360 + 0.01f);  // screen y down: above the centre
  }
  ring->fillMethod = Image::FillMethod::Horizontal;
  ring->SetFillAmount(0.4f);
  RenderCapture();
  EXPECT_NEAR(CapturedArea(), 200.0 * 100.0 * 0.4, 0.5);
}

TEST_F(DrawTest, LaterSiblingsDrawLaterAndMasksClip) {
  Canvas* canvas = MakeCanvas();
  RectTransform* content = nullptr;
  UIFactory::CreateScrollView(canvas->transform(), "Scroll", {200, 200}, &content);
  Image* a = UIFactory::CreateImage(content, "A", Color::red());
  Image* b = UIFactory::CreateImage(canvas->transform(), "B", Color::green());
  rt->Frame();
  UISystem& ui = UISystem::Require();
  ui.Collect();
  EXPECT_LT(ui.DrawIndexOf(a), ui.DrawIndexOf(b));
  // The clip rectangle of the viewport reaches Batch2D as a separate command.
  RenderCapture();
  EXPECT_GE(commands, 2);
}

}  // namespace
