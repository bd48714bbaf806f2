// A picture of the twelve skins' ball graphics (what the store's turntable shows) against
// the game's night sky, saved as skins_showcase.png beside the test binary, and a contact
// sheet of their store portraits, opened and locked, on the cell colour
// (skin_portraits.png). Drawn in a window (or offscreen); skipped where nothing can be
// drawn. The renderer links the skin shaders with the others, so a shader that fails to
// compile fails here.
#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/support/PictureWindow.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "game/store/SkinLooks.h"
#include "game/store/SkinPortraits.h"
#include "tests/support/ColorContrast.h"

using namespace engine;
using namespace game;

namespace {

constexpr int kW = 1280, kH = 720;

Color PixelAt(const std::vector<uint8_t>& px, int w, int h, Vector3 screen) {
  // Screen points have y up; the read-back rows are top first.
  const int x = std::clamp(int(screen.x), 0, w - 1), y = std::clamp(h - 1 - int(screen.y), 0, h - 1);
  const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
  return Color::FromRGBA8(p[0], p[1], p[2]);
}

TEST(SkinsShowcaseTest, EverySkinDrawsItsBallAgainstTheSky) {
  testutil::PictureRun pic;
  if (!pic.Open("Skins showcase", kW, kH)) GTEST_SKIP() << "no display to draw on: " << pic.error;
  Renderer& renderer = Renderer::Install(pic.window, testutil::PathBesideTestBinary("skins_showcase.png"));
  ASSERT_TRUE(renderer.ready()) << "every built-in shader, the skin ones too, compiles and links";
  RegisterSkinLookTemplates();
  Camera* cam = testutil::FoggedMainCamera({5.5f, 0.9f, -7}, 45);
  const auto looks = SkinLooks();
  std::vector<Vector3> centres;
  for (size_t i = 0; i < looks.size(); ++i) {
    const Vector3 at{2.2f * float(i % 6), i < 6 ? 2.0f : -0.3f, 0};
    GameObject* g = Instantiate(Templates::Get(std::string("Skin.") + looks[i].name + ".Graphics"));
    ASSERT_NE(g, nullptr) << looks[i].name;
    g->transform()->SetPosition(at);
    // Seen as in play: the tilting skins look back along the path, a little upward.
    if (looks[i].rotation == RotationMode::Tilting)
      g->transform()->SetRotation(Quaternion::LookRotation({-5, 0.6f, 0}, Vector3::up()));
    else
      g->transform()->SetRotation(Quaternion::Euler(0, 0, -25));
    centres.push_back(at);
  }
  pic.Draw(2);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer.ReadPixels(px, w, h));
  ASSERT_TRUE(Renderer::WriteScreenshot());
  EXPECT_GT(testutil::CoarseColourCount(px), 150u) << "a picture with many colours, not a blank screen";
  const Color sky = cam->backgroundColor;
  for (size_t i = 0; i < looks.size(); ++i) {
    // A little below the middle, clear of the shine and the padlock-free centre parts.
    const Vector3 screen = cam->WorldToScreenPoint(centres[i] + Vector3{0.1f, -0.15f, 0});
    const Color c = PixelAt(px, w, h, screen);
    EXPECT_GT(testsupport::Distance(c, sky), 0.2f) << looks[i].name << " does not show against the sky";
  }
}

TEST(SkinsShowcaseTest, ContactSheetOfThePortraits) {
  const auto looks = SkinLooks();
  const int side = kSkinPortraitSize, pad = 8, cols = int(looks.size());
  const int sheetW = cols * (side + pad) + pad, sheetH = 2 * (side + pad) + pad;
  const Color cell{0.2f, 0.25f, 0.48f, 1};  // the classic tab's cell colour
  std::vector<uint8_t> sheet(size_t(sheetW) * size_t(sheetH) * 4);
  for (size_t i = 0; i < sheet.size(); i += 4) {
    sheet[i] = uint8_t(cell.r * 255), sheet[i + 1] = uint8_t(cell.g * 255), sheet[i + 2] = uint8_t(cell.b * 255);
    sheet[i + 3] = 255;
  }
  std::vector<uint8_t> img;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < cols; ++col) {
      DrawSkinPortrait(looks[size_t(col)], row == 1, side, img);
      const int ox = pad + col * (side + pad), oy = pad + row * (side + pad);
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
          const uint8_t* s = &img[(size_t(y) * size_t(side) + size_t(x)) * 4];
          uint8_t* d = &sheet[(size_t(oy + y) * size_t(sheetW) + size_t(ox + x)) * 4];
          const float a = s[3] / 255.0f;
          for (int c = 0; c < 3; ++c) d[c] = uint8_t(std::lround(s[c] * a + d[c] * (1 - a)));
        }
    }
  EXPECT_TRUE(WritePng(testutil::PathBesideTestBinary("skin_portraits.png"), sheetW, sheetH, sheet.data()));
}

}  // namespace
