// The first-run hint on the real game scene: it shows in a first player's runs, each line
// goes when the player does what it says, and once both are done it is stored so it never
// shows again, also after the application starts anew with the same data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/run/GameController.h"
#include "game/run/PlayerController.h"
#include "game/scenes/Scenes.h"
#include "game/ui/FirstRunHint.h"
#include "game/ui/FirstRunHintStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct HintTest : ::testing::Test {
  LogCapture quiet;
  fs::path dir = fs::temp_directory_path() /
                 ("pogo_hint_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<Runtime> rt;

  HintTest() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    Paths::SetPersistentDataPath(dir.string());
  }
  ~HintTest() override {
    rt.reset();
    fs::remove_all(dir);
  }
  // A start of the application: the stored settings read from the data directory, and
  // the game scene built and settled in its menu.
  void StartApplication() {
    rt.reset();
    StoredSettings::Load(dir.string());
    rt = std::make_unique<Runtime>();
    game::RegisterScenes();
    SceneManager::LoadScene("Game");
    rt->RunFrames(90);  // the ball appears and bounces in the menu
  }
  void StartRun() {
    GameController::OnStartGame();
    EXPECT_TRUE(GameController::IsGameActive());
    rt->RunFrames(20);  // the hint fades in
  }
  // A tap of the player's own once the start slam has landed (a tap while the ball is
  // still diving is dropped).
  void Slam() {
    PlayerController* p = PlayerController::instance;
    for (int i = 0; i < 120 && p->state == PlayerController::State::Accelerating; ++i) rt->Frame();
    const int before = p->slamsCount;
    Input::FeedTap();
    for (int i = 0; i < 5 && p->slamsCount == before; ++i) rt->Frame();
    ASSERT_EQ(p->slamsCount, before + 1);
  }
};

TEST_F(HintTest, ShownUntilSlamAndComboThenNeverAgain) {
  StartApplication();
  FirstRunHint* hint = FirstRunHint::instance;
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->IsShown());  // not in the menu
  StartRun();
  PlayerController::instance->isShieldActive = true;  // a fall doesn't end the run
  EXPECT_TRUE(hint->IsShown());
  EXPECT_TRUE(hint->IsSlamLineShown());
  EXPECT_TRUE(hint->IsComboLineShown());
  // The run's own start slam doesn't count as the player's.
  EXPECT_GE(PlayerController::instance->slamsCount, 1);
  EXPECT_FALSE(hint->slamDone);

  // A combo landing: that line goes, the other stays, nothing is stored yet.
  PlayerController::OnComboPlatformHitted();
  rt->RunFrames(30);
  EXPECT_TRUE(hint->IsShown());
  EXPECT_FALSE(hint->IsComboLineShown());
  EXPECT_TRUE(hint->IsSlamLineShown());
  EXPECT_FALSE(FirstRunHintDone());

  Slam();
  rt->RunFrames(30);
  EXPECT_TRUE(hint->finished);
  EXPECT_FALSE(hint->IsShown());
  EXPECT_TRUE(FirstRunHintDone());
  EXPECT_TRUE(fs::exists(dir / StoredSettings::kFileName));  // on disk at once

  // A new start of the application with the same data: no hint in the run.
  StartApplication();
  StartRun();
  ASSERT_NE(FirstRunHint::instance, nullptr);
  EXPECT_TRUE(FirstRunHint::instance->finished);
  EXPECT_FALSE(FirstRunHint::instance->IsShown());
  Slam();
  rt->RunFrames(10);
  EXPECT_FALSE(FirstRunHint::instance->IsShown());
}

TEST_F(HintTest, AnUnfinishedHintComesBackInTheNextGame) {
  StartApplication();
  StartRun();
  PlayerController::instance->isShieldActive = true;  // a fall doesn't end the run
  rt->RunFrames(60);  // the player never taps: the run goes on without a slam of theirs
  ASSERT_NE(FirstRunHint::instance, nullptr);
  EXPECT_TRUE(FirstRunHint::instance->IsShown());
  EXPECT_TRUE(FirstRunHint::instance->IsSlamLineShown());
  EXPECT_FALSE(FirstRunHint::instance->finished);
  EXPECT_FALSE(FirstRunHintDone());
  // The run ends: the hint goes at once, clear of the game-over page.
  PlayerController* p = PlayerController::instance;
  p->isShieldActive = false;
  p->rigidbodyRef->SetPosition({p->rigidbodyRef->position().x, -2.5f});
  rt->RunFrames(2);
  EXPECT_FALSE(GameController::IsGameActive());
  EXPECT_FALSE(FirstRunHint::instance->IsShown());

  StartApplication();
  EXPECT_FALSE(FirstRunHint::instance->IsShown());
  StartRun();
  EXPECT_TRUE(FirstRunHint::instance->IsShown());
  EXPECT_TRUE(FirstRunHint::instance->IsSlamLineShown());
  EXPECT_TRUE(FirstRunHint::instance->IsComboLineShown());
}

}  // namespace
