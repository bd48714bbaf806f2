// Pictures of the store's 3D previews, drawn in a window (or offscreen) and saved beside
// the test binary: the turntable's render target showing each skin (one contact sheet), and the game
// view in the store framing at the narrowest, the default and the widest screen shape
// of the camera's table. Skipped where nothing can be drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/PictureWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture.h"
#include "engine/core/Assets.h"
#include "engine/core/JsonRead.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/run/CameraController.h"
#include "game/shell/AdsManager.h"
#include "game/store/StoreController.h"
#include "game/store/StoreDatabase.h"
#include "game/store/UIStoreItem.h"
#include "game/store/UIStoreItemsGrid.h"
#include "game/store/UIStorePage.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMainMenu.h"
#include "engine/ui/Button.h"
#include "game/run/PlayerController.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/Scenes.h"
#include "game/store/ProductData.h"
#include "game/store/SkinLooks.h"
#include "game/store/StorePreview3D.h"
#include "tests/game/store/ShippedStore.h"
#include "tests/support/DrawnGame.h"
#include "tests/support/FreshData.h"

using namespace engine;

namespace {

struct Rgb {
  int r, g, b;
};

Rgb At(const std::vector<uint8_t>& px, int w, int x, int y) {
  const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
  return {p[0], p[1], p[2]};
}

// Colour distance, squared.
int Dist2(Rgb a, Rgb b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

Rgb Of(Color c) { return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)}; }

// Mean colour of the (2r+1) x (2r+1) pixels around (x, y).
Rgb MeanAround(const std::vector<uint8_t>& px, int w, int x, int y, int r) {
  long sum[3] = {0, 0, 0}, n = 0;
  for (int j = y - r; j <= y + r; ++j)
    for (int i = x - r; i <= x + r; ++i, ++n) {
      const Rgb c = At(px, w, i, j);
      sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
    }
  return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
}

// The game drawn in a window on a fresh save, settled in its menu with the shipped store
// in place.
struct StoreOnScreen : testutil::DrawnGame {
  using DrawnGame::DrawnGame;
  /// Opens the window and loads the game; false (the reason in pic.error) where nothing
  /// can be drawn. A failed store install is the test's fatal failure.
  bool Open(const char* title, int w, int h) {
    if (!DrawnGame::Open(title, w, h)) return false;
    Renderer::Install(pic.window);
    pic.Draw(60);
    testutil::InstallShippedStore();
    return true;
  }
  /// The menu's store button, as a player opens the store, and the page's slide in.
  void OpenStore() {
    UIController::GetPage<UIMainMenu>()->storeButton->Press();
    pic.Draw(150);
  }
};

// Every skin on the turntable in turn, as the store page swaps them: the middle of the
// target shows that skin's own colours (its body or its pattern), the edges an opaque
// night-blue wall whose rounded corners are clear. All twelve go into one contact sheet.
TEST(StorePreviewPictureTest, TurntableShowsEachSkinInTheMiddleOfItsTarget) {
  LogCapture quiet;
  testutil::PictureRun pic;
  if (!pic.Open("Store turntable", 1280, 720)) GTEST_SKIP() << "no display to draw on: " << pic.error;
  Renderer& renderer = Renderer::Install(pic.window);
  ASSERT_TRUE(renderer.ready());
  game::RegisterGameTemplates();
  testutil::FoggedMainCamera({0, 3, -10}, 45);
  GameObject* root = Instantiate(Templates::Get("StorePreview.Turntable"));
  auto* preview = root->GetComponent<StorePreview3D>();
  ASSERT_NE(preview, nullptr);
  preview->Init();
  const int w = preview->Texture->width(), h = preview->Texture->height();
  ASSERT_EQ(w, 512);
  ASSERT_EQ(h, 512);

  const auto looks = game::SkinLooks();
  ASSERT_EQ(looks.size(), 12u);
  constexpr int kCell = 256, kColumns = 4;
  const int sheetW = kCell * kColumns, sheetH = kCell * int((looks.size() + kColumns - 1) / kColumns);
  std::vector<uint8_t> sheet(size_t(sheetW) * size_t(sheetH) * 4, 0);
  std::vector<uint8_t> px;
  pic.Draw(2);
  ASSERT_TRUE(preview->Texture->ReadPixels(px));
  const Rgb emptyMiddle = MeanAround(px, w, w / 2, h / 2, 6);  // the stage's light behind the product
  Rgb previousMiddle = emptyMiddle;
  for (size_t k = 0; k < looks.size(); ++k) {
    const game::SkinLook& look = looks[k];
    SCOPED_TRACE(look.name);
    ProductData product;
    product.uniqueId = look.name;
    product.previewPrefab = Templates::Get(std::string("Skin.") + look.name + ".Graphics");
    ASSERT_TRUE(product.previewPrefab);
    preview->SpawnProduct(&product);
    pic.Draw(k == 0 ? 3 : 2);
    ASSERT_TRUE(preview->Texture->ReadPixels(px));
    const Rgb middle = MeanAround(px, w, w / 2, h / 2, 6);
    // The product covers the middle: far from the empty stage there, and a change from
    // the skin before. The plain golden default shows its body colour (the others' lit
    // patterns and rainbows have no one colour to compare with).
    EXPECT_GT(Dist2(middle, emptyMiddle), 40 * 40) << middle.r << "," << middle.g << "," << middle.b;
    EXPECT_GT(Dist2(middle, previousMiddle), 20 * 20) << "the picture changed with the skin";
    if (k == 0) {
      EXPECT_LT(Dist2(middle, Of(look.base)), 30 * 30) << middle.r << "," << middle.g << "," << middle.b;
    }
    previousMiddle = middle;
    auto alpha = [&](int x, int y) { return px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]; };
    for (auto [x, y] : {std::pair{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}})
      EXPECT_LT(alpha(x, y), 40) << "a rounded corner at " << x << "," << y;
    for (auto [x, y] : {std::pair{w / 2, 3}, {3, h / 2}, {w - 4, h / 2}, {w / 2, h - 4}}) {
      const Rgb c = At(px, w, x, y);
      EXPECT_EQ(alpha(x, y), 255) << x << "," << y;
      EXPECT_LT(c.r + c.g + c.b, 3 * 140) << x << "," << y;
      EXPECT_GT(c.b, c.r) << "the night-blue wall at " << x << "," << y;
    }
    EXPECT_GT(testutil::CoarseColourCount(px), 12u) << "a lit stage, not a flat fill";
    // Every second pixel into the sheet.
    const int ox = int(k % kColumns) * kCell, oy = int(k / kColumns) * kCell;
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x)
        std::memcpy(&sheet[(size_t(oy + y) * size_t(sheetW) + size_t(ox + x)) * 4],
                    &px[(size_t(y * 2) * size_t(w) + size_t(x * 2)) * 4], 4);
  }
  EXPECT_EQ(preview->prefabParent->childCount(), 1) << "one skin at a time";
  ASSERT_TRUE(WritePng(testutil::PathBesideTestBinary("store_turntable_skins.png"), sheetW, sheetH, sheet.data()));
}

// The store page opened from the menu at the narrowest, the default and the widest screen
// shape of the camera's table: the ball, in the store framing, bounces inside the page's
// preview rectangle, clear of the panel.
TEST(StorePreviewPictureTest, StoreFramingShowsTheBallInThePreviewAtEveryScreenShape) {
  LogCapture quiet;
  struct Shape {
    const char* name;
    int w, h;
  } shapes[] = {{"4x3", 960, 720}, {"16x9", 1280, 720}, {"21x9", 1680, 720}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    StoreOnScreen game(std::string("pogo_store_framing_") + shape.name + "_");
    testutil::PictureRun& pic = game.pic;
    if (!game.Open("Store framing", shape.w, shape.h)) GTEST_SKIP() << "no display to draw on: " << pic.error;
    if (HasFatalFailure()) return;
    game.OpenStore();
    UIStorePage* page = UIController::GetPage<UIStorePage>();
    ASSERT_TRUE(page->IsPageDisplayed());
    const Rect area = RectOf(page->previewRawImage->gameObject())->worldRect();
    const Rect panel = page->storeAnimatedPanelRect->worldRect();
    for (int i = 0; i < 8; ++i) {  // over a bounce
      pic.Draw(8);
      const Vector3 ball = Camera::main()->WorldToScreenPoint(PlayerController::instance->transform()->position());
      EXPECT_TRUE(area.Contains({ball.x, ball.y})) << ball.x << "," << ball.y;
      EXPECT_LT(ball.x, panel.x) << "left of the panel";
    }
    testutil::ShootScreen(pic, (std::string("store_framing_") + shape.name + ".png").c_str());
  }
}

// The store page over the game, with the shipped store: the classic tab with the ball in
// the store framing behind the preview area, and the legends tab with a skin on the
// turntable's target drawn on the page.
TEST(StorePreviewPictureTest, StorePageWithTheBallAndWithTheTurntable) {
  LogCapture quiet;
  StoreOnScreen game("pogo_store_page_picture_");
  testutil::PictureRun& pic = game.pic;
  if (!game.Open("Store page", 1280, 720)) GTEST_SKIP() << "no display to draw on: " << pic.error;
  if (HasFatalFailure()) return;
  UIStorePage* page = UIController::GetPage<UIStorePage>();
  ASSERT_NE(page, nullptr);
  game.OpenStore();
  ASSERT_TRUE(page->IsPageDisplayed());
  testutil::ShootScreen(pic, "store_page_classic.png");

  StoreController::OnTabClicked(StoreController::GetTab(1));
  pic.Draw(2);
  const auto& cells = page->storeGrid->StoreItemsList();
  ASSERT_GT(cells.size(), 2u);
  cells[2]->OnButtonClicked();  // the third legends skin on the turntable
  pic.Draw(40);
  std::vector<uint8_t> px, target;
  int w = 0, h = 0;
  testutil::ShootScreen(pic, "store_page_legends.png", px, w, h);
  StorePreview3D* turntable = page->storePreview3D.Get();
  ASSERT_NE(turntable, nullptr);
  ASSERT_TRUE(turntable->Texture->ReadPixels(target));
  // The raw image's middle on screen is the target's middle (the skin), not the page.
  const Vector3 c = RectOf(page->previewRawImage->gameObject())->worldCenter();
  const Rgb onScreen = At(px, w, int(c.x), h - 1 - int(c.y));
  const Rgb inTarget = At(target, turntable->Texture->width(), turntable->Texture->width() / 2,
                          turntable->Texture->height() / 2);
  EXPECT_LT(Dist2(onScreen, inTarget), 40 * 40) << onScreen.r << "," << onScreen.g << "," << onScreen.b;
}

}  // namespace
