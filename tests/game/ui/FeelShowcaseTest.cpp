// Pictures of the run's feedback on the real game scene, drawn in a window (or offscreen)
// and saved beside the test binary: the first-run hint in a first run, the red flash of a
// fall over the game-over page, and combo count texts with a "+N" on a dark and on the
// light level's colours. Skipped where nothing can be drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/PictureWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "game/level/ColorsController.h"
#include "game/level/ColorsPreset.h"
#include "game/run/GameController.h"
#include "game/run/PlayerController.h"
#include "game/run/RunFeedback.h"
#include "game/scenes/Scenes.h"
#include "game/ui/FirstRunHint.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGame.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kW = 1280, kH = 720;

struct Picture {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  // Mean of one channel (0 red, 1 green, 2 blue) over the picture.
  double Mean(int channel) const {
    double sum = 0;
    size_t n = 0;
    for (size_t i = size_t(channel); i < px.size(); i += 4 * 7, ++n) sum += px[i];
    return n ? sum / double(n) : 0;
  }
};

TEST(FeelShowcaseTest, HintFallFlashAndComboTexts) {
  LogCapture quiet;
  const fs::path dir = fs::temp_directory_path() / "pogo_feel_showcase";
  fs::remove_all(dir);
  fs::create_directories(dir);
  Paths::SetPersistentDataPath(dir.string());
  StoredSettings::Load(dir.string());

  testutil::PictureRun pic;
  if (!pic.Open("Feel showcase", kW, kH)) GTEST_SKIP() << "no display to draw on: " << pic.error;
  game::RegisterScenes();
  SceneManager::LoadScene("Game");
  auto shoot = [&](const char* name, Picture& out) { testutil::ShootScreen(pic, name, out.px, out.w, out.h); };
  Renderer& renderer = Renderer::Install(pic.window);
  ASSERT_TRUE(renderer.ready());
  pic.Draw(100);  // the ball appears in the menu

  // A first run: the hint over the run. The ball keeps a shield until the fall, so the
  // pictures before it never catch a death of its own.
  GameController::OnStartGame();
  ASSERT_NE(PlayerController::instance, nullptr);
  PlayerController::instance->isShieldActive = true;
  pic.Draw(30);
  ASSERT_NE(FirstRunHint::instance, nullptr);
  EXPECT_TRUE(FirstRunHint::instance->IsSlamLineShown());
  Picture hint;
  shoot("feel_hint.png", hint);

  // Combo texts and a "+N" on the first level's colours and on the light level's.
  const ColorsPresets& presets = ColorsPresets::Get();
  for (const char* preset : {"twilight", "arctic"}) {
    ColorsController::SetPreset(presets.Find(preset));
    PlayerController* p = PlayerController::instance;
    ASSERT_NE(p, nullptr);
    p->combo = 7;
    p->DisplayComboText("COMBO X7", FloatingText::TextStyle::Normal);
    if (UIGame* hud = UIController::GetPage<UIGame>()) hud->UpdateScoreText(42, 7, 1.15f);
    pic.Draw(8);
    Picture combo;
    shoot((std::string("feel_combo_") + preset + ".png").c_str(), combo);
    pic.Draw(40);
  }

  // A fall: the ball below the screen, the flash over the game-over page.
  Picture before;
  shoot("feel_before_fall.png", before);
  PlayerController* p = PlayerController::instance;
  p->isShieldActive = false;
  ASSERT_EQ(RunFeedback::instance->flashes, 0);
  Vector2 at = p->rigidbodyRef->position();
  p->rigidbodyRef->SetPosition({at.x, -2.3f});
  p->rigidbodyRef->SetVelocity({3, -6});
  pic.Draw(3);
  ASSERT_NE(RunFeedback::instance, nullptr);
  EXPECT_EQ(RunFeedback::instance->flashes, 1);
  Picture flash;
  shoot("feel_fall_flash.png", flash);
  // The flash tints the whole picture red.
  EXPECT_GT(flash.Mean(0) - flash.Mean(2), before.Mean(0) - before.Mean(2) + 20);
  pic.Draw(30);
  Picture after;
  shoot("feel_after_fall.png", after);
  EXPECT_LT(after.Mean(0) - after.Mean(2), flash.Mean(0) - flash.Mean(2) - 20);  // and clears

  fs::remove_all(dir);
}

}  // namespace
