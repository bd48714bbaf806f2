// Layout: anchors, pivots and nested rectangles, the canvas scaler on 16:9, 18:9 and 4:3
// screens, safe areas and the grid layout.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/SafeAreaPanel.h"

using namespace engine;

namespace {

constexpr float kEps = 0.01f;

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, kEps);
  EXPECT_NEAR(r.y, y, kEps);
  EXPECT_NEAR(r.width, w, kEps);
  EXPECT_NEAR(r.height, h, kEps);
}

struct LayoutTest : uitest::UiTest {};

TEST_F(LayoutTest, AnchorsPivotAndSizeGiveTheRectangleAndItsWorldCorners) {
  Canvas* canvas = MakeCanvas();  // 1280x720 screen, scale 1
  GameObject* panel = UIFactory::CreateObject("Panel", canvas->transform());
  RectTransform* p = RectOf(panel);
  // A panel stretched over the canvas with 100-unit margins left/right, 50 top/bottom.
  p->Stretch({100, 50}, {-100, -50});
  ExpectRect(p->worldRect(), 100, 50, 1080, 620);

  // A fixed-size child pinned to the panel's top-right corner by its own top-right.
  GameObject* child = UIFactory::CreateObject("Badge", panel->transform());
  RectTransform* c = RectOf(child);
  c->SetAnchors({1, 1}, {1, 1});
  c->SetPivot({1, 1});
  c->SetSizeDelta({80, 40});
  c->SetAnchoredPosition({-10, -10});
  ExpectRect(c->worldRect(), 1180 - 10 - 80, 670 - 10 - 40, 80, 40);
  Vector3 corners[4];
  c->GetWorldCorners(corners);  // bottom-left, top-left, top-right, bottom-right
  EXPECT_NEAR(corners[2].x, 1170, kEps);
  EXPECT_NEAR(corners[2].y, 660, kEps);
  EXPECT_NEAR(corners[0].y, 620, kEps);

  // The child follows when the panel's size changes.
  p->SetOffsetMax({-300, -50});
  ExpectRect(c->worldRect(), 980 - 10 - 80, 620, 80, 40);
  EXPECT_EQ(c->anchoredPosition(), (Vector2{-10, -10}));

  // Scale and rotation come from the Transform, about the pivot.
  c->SetLocalScale({2, 2, 1});
  ExpectRect(c->worldRect(), 970 - 160, 660 - 80, 160, 80);
  c->SetLocalScale({1, 1, 1});
  c->SetLocalEulerAngles({0, 0, 90});
  // Turned a quarter counter-clockwise about its top-right pivot at (970, 660).
  ExpectRect(c->worldRect(), 970, 580, 40, 80);
}

TEST_F(LayoutTest, SettingThePositionDirectlyUpdatesTheAnchoredPosition) {
  Canvas* canvas = MakeCanvas();
  GameObject* a = UIFactory::CreateObject("A", canvas->transform());
  GameObject* b = UIFactory::CreateObject("B", canvas->transform());
  Place(a, {0, 0}, {100, 100}, {200, 150});
  Place(b, {1, 1}, {100, 100}, {-300, -200});
  // An element parented under b at a's world position (the coin cloud's way).
  GameObject* coin = UIFactory::CreateObject("Coin", canvas->transform());
  RectTransform* r = RectOf(coin);
  r->SetParent(RectOf(b), true);
  r->SetPosition(RectOf(a)->worldCenter());
  EXPECT_NEAR(r->worldCenter().x, 200, kEps);
  EXPECT_NEAR(r->worldCenter().y, 150, kEps);
  // Its anchored position is relative to b's centre: (200 - 980, 150 - 520).
  EXPECT_NEAR(r->anchoredPosition().x, -780, kEps);
  EXPECT_NEAR(r->anchoredPosition().y, -370, kEps);
  r->SetLocalPosition({0, 0, 0});
  EXPECT_NEAR(r->anchoredPosition().x, 0, kEps);
  EXPECT_NEAR(r->worldCenter().x, 980, kEps);
  // Re-parenting keeps the world position.
  r->SetParent(RectOf(a), true);
  EXPECT_NEAR(r->worldCenter().x, 980, kEps);
  EXPECT_NEAR(r->anchoredPosition().x, 780, kEps);
}

// The scaler on the screens the game meets: reference 1280x720, both match extremes, and
// Expand (the smaller of the two fits, whatever the match says).
struct ScalerCase {
  const char* name;
  int w, h;
  float match;
  float scale;
  bool expand = false;
};

TEST_F(LayoutTest, ScalerMatchesWidthOrHeightOnEveryAspect) {
  const ScalerCase cases[] = {
      {"16:9 same", 1280, 720, 0, 1.0f},      {"16:9 1080p", 1920, 1080, 0, 1.5f},
      {"16:9 1080p h", 1920, 1080, 1, 1.5f},  {"18:9 width", 2160, 1080, 0, 2160.0f / 1280},
      {"18:9 height", 2160, 1080, 1, 1.5f},   {"4:3 width", 1024, 768, 0, 0.8f},
      {"4:3 height", 1024, 768, 1, 768.0f / 720}, {"4:3 half", 1024, 768, 0.5f,
                                                 std::sqrt(0.8f * 768.0f / 720)},
      {"18:9 expand", 2160, 1080, 0, 1.5f, true}, {"4:3 expand", 1024, 768, 1, 0.8f, true},
  };
  for (const ScalerCase& k : cases) {
    SCOPED_TRACE(k.name);
    Screen::SetSize(k.w, k.h);
    Canvas* canvas = MakeCanvas(0, k.match);
    if (k.expand)
      canvas->gameObject()->GetComponent<CanvasScaler>()->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    canvas->RefreshLayout();
    EXPECT_NEAR(canvas->scaleFactor(), k.scale, 1e-4f);
    RectTransform* root = canvas->rectTransform();
    // The canvas always covers the screen exactly.
    ExpectRect(root->worldRect(), 0, 0, float(k.w), float(k.h));
    // A button anchored to the bottom-right corner keeps its margin in canvas units.
    GameObject* btn = UIFactory::CreateObject("Corner", canvas->transform());
    RectTransform* b = Place(btn, {1, 0}, {200, 100}, {-120, 70});
    const Rect r = b->worldRect();
    EXPECT_NEAR(r.xMax(), float(k.w) - 20 * k.scale, 0.05f);
    EXPECT_NEAR(r.yMin(), 20 * k.scale, 0.05f);
    EXPECT_NEAR(r.width, 200 * k.scale, 0.05f);
    // A full-width bar stretches with the screen.
    GameObject* bar = UIFactory::CreateObject("Bar", canvas->transform());
    RectOf(bar)->SetAnchors({0, 1}, {1, 1});
    RectOf(bar)->SetPivot({0.5f, 1});
    RectOf(bar)->SetSizeDelta({0, 80});
    ExpectRect(RectOf(bar)->worldRect(), 0, float(k.h) - 80 * k.scale, float(k.w), 80 * k.scale);
    GameObject::Destroy(canvas->gameObject());
    rt->Frame();
  }
}

TEST_F(LayoutTest, CanvasFollowsAScreenResize) {
  Canvas* canvas = MakeCanvas(0, 1);
  GameObject* btn = UIFactory::CreateObject("TopLeft", canvas->transform());
  RectTransform* b = Place(btn, {0, 1}, {100, 100}, {60, -60});
  rt->Frame();
  ExpectRect(b->worldRect(), 10, 610, 100, 100);
  Screen::SetSize(1440, 1080);  // 4:3 tablet, matching height: scale 1.5
  rt->Frame();
  ExpectRect(b->worldRect(), 15, 1080 - 165, 150, 150);
}

TEST_F(LayoutTest, SafeAreaPanelAnchorsToTheSafeRectangle) {
  Screen::SetSize(2160, 1080);
  Canvas* canvas = MakeCanvas();
  GameObject* go = UIFactory::CreateObject("Safe", canvas->transform());
  RectOf(go)->Stretch();
  auto* panel = go->AddComponent<SafeAreaPanel>();
  ExpectRect(RectOf(go)->worldRect(), 0, 0, 2160, 1080);
  // A notch of 80 px on the left, a 40 px bar at the top (safe area is y down).
  Screen::SetSafeArea({80, 40, 2080, 1040});
  rt->Frame();
  ExpectRect(RectOf(go)->worldRect(), 80, 0, 2080, 1040);
  EXPECT_NEAR(RectOf(go)->anchorMin().x, 80.0f / 2160, 1e-5f);
  EXPECT_NEAR(RectOf(go)->anchorMax().y, 1040.0f / 1080, 1e-5f);
  panel->conformX = false;
  rt->Frame();
  ExpectRect(RectOf(go)->worldRect(), 0, 0, 2160, 1040);
}

TEST_F(LayoutTest, GridPlacesCellsRowByRowAndKeepsThemWhenSwitchedOff) {
  Canvas* canvas = MakeCanvas();
  GameObject* gridGo = UIFactory::CreateObject("Grid", canvas->transform());
  RectTransform* g = Place(gridGo, {0, 1}, {600, 400});
  g->SetPivot({0, 1});
  g->SetAnchoredPosition({0, 0});  // top-left of the canvas
  auto* grid = gridGo->AddComponent<GridLayoutGroup>();
  grid->cellSize = {180, 100};
  grid->spacing = {20, 10};
  grid->padding = {10, 10, 5, 5};
  grid->constraintCount = 3;
  RectTransform* cells[7];
  for (int i = 0; i < 7; ++i) cells[i] = RectOf(UIFactory::CreateObject("Cell", gridGo->transform()));
  rt->Frame();
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const int col = i % 3, row = i / 3;
    ExpectRect(cells[i]->worldRect(), 10 + col * 200.0f, 720 - 5 - row * 110.0f - 100, 180, 100);
  }
  EXPECT_NEAR(grid->PreferredHeight(), 5 + 3 * 100 + 2 * 10 + 5, kEps);
  // Hidden cells leave no hole.
  cells[1]->gameObject()->SetActive(false);
  rt->Frame();
  ExpectRect(cells[2]->worldRect(), 210, 615, 180, 100);
  // Switched off, the grid leaves cells where they are, so they can be moved by hand.
  grid->SetEnabled(false);
  cells[2]->SetAnchoredPosition({500, -500});
  rt->Frame();
  EXPECT_EQ(cells[2]->anchoredPosition(), (Vector2{500, -500}));
  grid->SetEnabled(true);
  rt->Frame();
  ExpectRect(cells[2]->worldRect(), 210, 615, 180, 100);
}

TEST_F(LayoutTest, FlexibleGridFitsAsManyColumnsAsTheWidthAllows) {
  Canvas* canvas = MakeCanvas();
  GameObject* gridGo = UIFactory::CreateObject("Grid", canvas->transform());
  Place(gridGo, {0.5f, 0.5f}, {650, 400});
  auto* grid = gridGo->AddComponent<GridLayoutGroup>();
  grid->constraint = GridLayoutGroup::Constraint::Flexible;
  grid->cellSize = {200, 50};
  grid->spacing = {20, 0};
  for (int i = 0; i < 5; ++i) UIFactory::CreateObject("Cell", gridGo->transform());
  EXPECT_EQ(grid->ColumnCount(5), 3);  // 3 x 200 + 2 x 20 = 640 fits in 650
  RectOf(gridGo)->SetSizeDelta({630, 400});
  EXPECT_EQ(grid->ColumnCount(5), 2);
  EXPECT_EQ(grid->ColumnCount(1), 1);  // never more columns than cells
}

}  // namespace
