// Pictures of the store's 3D previews, drawn in a window (or offscreen) and saved beside
// the test binary: the turntable's render target wearing the default skin, and the game
// view in the store framing at the narrowest, the default and the widest screen shape
// of the camera's table. Skipped where nothing can be drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/PictureWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture.h"
#include "game/run/CameraController.h"
#include "game/run/PlayerController.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/Scenes.h"
#include "game/store/ProductData.h"
#include "game/store/StorePreview3D.h"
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

bool Near(Rgb a, Rgb b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST(StorePreviewPictureTest, TurntableShowsTheSkinInTheMiddleOfItsTarget) {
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
  ProductData sunny;
  sunny.uniqueId = "skin_default";
  sunny.previewPrefab = Templates::Get("Skin.Default.Graphics");
  preview->Init();
  preview->SpawnProduct(&sunny);

  const Rgb gold{255, 196, 64};  // the default skin's ball
  std::vector<uint8_t> px;
  // Over a turn of the table the ball stays in the middle of the picture.
  for (int shot = 0; shot < 4; ++shot) {
    SCOPED_TRACE(shot);
    pic.Draw(shot == 0 ? 2 : 150);
    ASSERT_TRUE(preview->Texture->ReadPixels(px));
    const int w = preview->Texture->width(), h = preview->Texture->height();
    ASSERT_EQ(w, 512);
    ASSERT_EQ(h, 512);
    EXPECT_TRUE(Near(At(px, w, w / 2, h / 2), gold, 12));
    // The stage around it: a dark room in the corners, the pedestal under the ball, and
    // nothing of the ball's colour at the edges.
    for (auto [x, y] : {std::pair{4, 4}, {w - 5, 4}, {4, h - 5}, {w - 5, h - 5}}) {
      const Rgb c = At(px, w, x, y);
      EXPECT_LT(c.r + c.g + c.b, 3 * 110) << x << "," << y;
      EXPECT_GT(c.b, c.r) << "the night-blue room";
    }
    const Rgb pedestal = At(px, w, w / 2, h * 7 / 8);
    EXPECT_FALSE(Near(pedestal, gold, 60));
    EXPECT_GT(testutil::CoarseColourCount(px), 12u) << "a lit stage, not a flat fill";
    if (shot == 0) {
      ASSERT_TRUE(WritePng(testutil::PathBesideTestBinary("store_turntable.png"), w, h, px.data()));
    }
  }
}

// The game view with the ball preview set up: the camera frames the ball in the store
// framing at each shape; the pictures show how it sits beside the store's panel.
TEST(StorePreviewPictureTest, StoreFramingShowsTheBallAtEveryScreenShape) {
  LogCapture quiet;
  struct Shape {
    const char* name;
    int w, h;
  } shapes[] = {{"4x3", 960, 720}, {"16x9", 1280, 720}, {"21x9", 1680, 720}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const std::filesystem::path dir = testutil::StartOnFreshData(std::string("pogo_store_framing_") + shape.name + "_");
    testutil::PictureRun pic;
    if (!pic.Open("Store framing", shape.w, shape.h)) GTEST_SKIP() << "no display to draw on: " << pic.error;
    game::RegisterScenes();
    SceneManager::LoadScene("Game");
    Renderer::Install(pic.window);
    pic.Draw(90);
    ASSERT_NE(CameraController::instance, nullptr);
    Instantiate(Templates::Get("StorePreview.Ball"))->GetComponent<StorePreview3D>()->Init();
    pic.Draw(150);
    const Vector3 seen = Camera::main()->WorldToViewportPoint(PlayerController::instance->transform()->position());
    EXPECT_GT(seen.x, 0.1f);
    EXPECT_LT(seen.x, 0.9f);
    EXPECT_GT(seen.y, 0.15f);
    EXPECT_LT(seen.y, 0.85f);
    testutil::ShootScreen(pic, (std::string("store_framing_") + shape.name + ".png").c_str());
    pic.rt.reset();
    pic.window.Close();
    SaveController::Reset();
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
