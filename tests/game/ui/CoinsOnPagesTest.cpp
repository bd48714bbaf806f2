// Coins on the real game scene: coins the ball picks up are counted on the HUD and
// credited to the balance at once; the game-over page pays the run's score on top through
// its coin cloud; the balance is there again at the next start. A second test draws the HUD counter and a cloud in flight
// (skipped where nothing can be drawn).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/DrawnGame.h"
#include "tests/support/EndOfRun.h"
#include "tests/support/FreshData.h"
#include "tests/support/PictureWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "game/framework/PoolManager.h"
#include "game/run/GameController.h"
#include "game/run/PlayerController.h"
#include "game/run/RunStats.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SaveController.h"
#include "game/store/CurrenciesController.h"
#include "game/store/CurrencyUIPanelSimple.h"
#include "game/store/FloatingCloud.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr Currency::Type kCoins = Currency::Type::Coins;

std::string Shown(const Handle<CurrencyUIPanelSimple>& panel) {
  return panel && panel->Text() ? panel->Text()->text() : "(none)";
}

// The steps of a player's game with coins, on whichever runtime is running.
struct CoinGame {
  std::function<void(int)> frames;

  void StartRun() {
    GameController::OnStartGame();
    ASSERT_TRUE(GameController::IsGameActive());
    frames(30);
  }
  // Puts `count` coins of the level's pool on the ball; they are picked up at once.
  void CollectCoins(int count) {
    Pool* pool = PoolManager::GetPoolByName("Coin");
    ASSERT_NE(pool, nullptr);
    const Vector2 at = PlayerController::instance->rigidbodyRef->position();
    for (int i = 0; i < count; ++i) pool->GetPooledObject(Vector3{at.x, at.y, 0});
    frames(3);
  }
  // The ball falls below the screen; steps until the game-over page is up.
  void Fall() {
    testutil::DropBallBelowScreen(PlayerController::instance->rigidbodyRef->position().x);
    for (int i = 0; i < 120 && !UIController::GetPage<UIGameOver>()->IsPageDisplayed(); ++i) frames(1);
    ASSERT_TRUE(UIController::GetPage<UIGameOver>()->IsPageDisplayed());
  }
};

struct CoinsOnPagesTest : ::testing::Test {
  LogCapture quiet;
  fs::path dir = fs::temp_directory_path() /
                 ("pogo_coins_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<Runtime> rt;
  CoinGame game{[this](int n) { rt->RunFrames(n); }};

  CoinsOnPagesTest() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    Paths::SetPersistentDataPath(dir.string());
    SaveController::Reset();
  }
  ~CoinsOnPagesTest() override {
    rt.reset();
    SaveController::Reset();
    fs::remove_all(dir);
  }
  // A start of the application: the save read from the data directory and the game scene
  // settled in its menu.
  void StartApplication() {
    rt.reset();
    SaveController::Reset();
    StoredSettings::Load(dir.string());
    rt = std::make_unique<Runtime>();
    game::RegisterScenes();
    SceneManager::LoadScene("Game");
    rt->RunFrames(90);
  }
};

TEST_F(CoinsOnPagesTest, RunCoinsAreCountedCreditedFlownToTheBalanceAndKept) {
  StartApplication();
  ASSERT_EQ(CurrenciesController::Get(kCoins), 0);
  game.StartRun();
  UIGame* hud = UIController::GetPage<UIGame>();
  EXPECT_EQ(Shown(hud->coinsPanel), "0");
  game.CollectCoins(18);
  EXPECT_EQ(RunStats::lastCoins, 18);
  EXPECT_EQ(Shown(hud->coinsPanel), "18") << "the HUD counts the run's coins";
  EXPECT_EQ(CurrenciesController::Get(kCoins), 18) << "credited when picked up";

  GameController::instance->score = 9;
  game.Fall();
  UIGameOver* page = UIController::GetPage<UIGameOver>();
  const int firstScore = 9;
  for (int i = 0; i < 900 && !page->rewardReceived; ++i) rt->RunFrames(1);
  ASSERT_TRUE(page->rewardReceived);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 18 + firstScore) << "pick-ups credited once; the page pays the score";

  // Play again (the scene is loaded anew): the cloud's kind is registered again, once.
  GameController::RestartGame(true);
  rt->RunFrames(60);
  EXPECT_FALSE(quiet.Contains(LogLevel::Error, "already registered"));
  game.StartRun();
  game.CollectCoins(2);
  GameController::instance->score = 7;
  game.Fall();
  ASSERT_EQ(FloatingCloud::ActiveClouds().size(), 1u);
  EXPECT_EQ(FloatingCloud::ActiveClouds()[0]->elementsAmount, UIGameOver::kCloudElements);
  const int total = 18 + firstScore + 2 + 7;
  rt->RunFrames(150);
  EXPECT_EQ(CurrenciesController::Get(kCoins), total);
  EXPECT_EQ(Shown(UIController::GetPage<UIGameOver>()->currencyPanel), std::to_string(total));

  // The save the periodic save or the quit would make; the next start has the coins.
  SaveController::Save();
  StartApplication();
  EXPECT_EQ(CurrenciesController::Get(kCoins), total);
}

TEST(CoinsShowcaseTest, HudCounterAndACloudInFlight) {
  LogCapture quiet;
  testutil::DrawnGame drawn("pogo_coins_showcase_");
  testutil::PictureRun& pic = drawn.pic;
  if (!drawn.Open("Coins showcase", 1280, 720)) GTEST_SKIP() << "no display to draw on: " << pic.error;
  auto shoot = [&](const char* name) { testutil::ShootScreen(pic, name); };
  ASSERT_TRUE(Renderer::Install(pic.window).ready());
  pic.Draw(100);

  CoinGame game{[&](int n) { pic.Draw(n); }};
  game.StartRun();
  PlayerController::instance->isShieldActive = true;
  game.CollectCoins(12);
  pic.Draw(10);
  shoot("coins_hud.png");
  GameController::instance->score = 120;  // the score the page pays through its cloud
  game.Fall();
  pic.Draw(50);  // the coins have burst out and are on their way to the counter
  ASSERT_EQ(FloatingCloud::ActiveClouds().size(), 1u);
  shoot("coins_cloud.png");
  pic.Draw(70);
  shoot("coins_landed.png");
}

}  // namespace
