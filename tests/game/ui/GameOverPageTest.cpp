// The game-over page on the real game scene: the scores and their label, the payout of
// the final score once per game-over (through the coin cloud or home), home's save and
// restart, and the keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Text.h"
#include "game/run/GameController.h"
#include "game/run/PlayerController.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SaveController.h"
#include "game/store/CurrenciesController.h"
#include "game/store/CurrencyUIPanelSimple.h"
#include "game/store/FloatingCloud.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr Currency::Type kCoins = Currency::Type::Coins;

float ScaleOf(const UIScalableObject& s) { return s.RectTransform() ? s.RectTransform()->localScale().x : -1; }

struct GameOverPageTest : ::testing::Test {
  LogCapture quiet;
  fs::path dir = fs::temp_directory_path() /
                 ("pogo_gameover_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<Runtime> rt;

  GameOverPageTest() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    Paths::SetPersistentDataPath(dir.string());
    SaveController::Reset();
    StoredSettings::Load(dir.string());
    rt = std::make_unique<Runtime>();
    game::RegisterScenes();
    SceneManager::LoadScene("Game");
    rt->RunFrames(90);
  }
  ~GameOverPageTest() override {
    rt.reset();
    SaveController::Reset();
    fs::remove_all(dir);
  }

  UIGameOver* Page() { return UIController::GetPage<UIGameOver>(); }

  // A run that ends by a fall at x with the given score; steps until the page is up.
  void EndRunWith(int score, float x = 5) {
    GameController::OnStartGame();
    ASSERT_TRUE(GameController::IsGameActive());
    rt->RunFrames(2);
    GameController::instance->score = score;
    PlayerController* p = PlayerController::instance;
    p->isShieldActive = false;
    p->rigidbodyRef->SetPosition({x, -2.5f});
    p->rigidbodyRef->SetVelocity({3, -6});
    for (int i = 0; i < 120 && !Page()->IsPageDisplayed(); ++i) rt->RunFrames(1);
    ASSERT_TRUE(Page()->IsPageDisplayed());
  }
};

TEST_F(GameOverPageTest, TheBestScoreIsLabelledNewOnlyWhenTheRunBeatIt) {
  struct Case { int best, score; const char* label; int shownBest; };
  for (Case c : {Case{10, 11, "NEW BEST", 11}, Case{10, 10, "BEST", 10}, Case{10, 3, "BEST", 10}}) {
    GameController::SetHighScore(c.best);
    EndRunWith(c.score);
    EXPECT_EQ(Page()->highScoreLableText->text(), c.label) << c.score;
    EXPECT_EQ(Page()->highScoreText->text(), std::to_string(c.shownBest)) << c.score;
    EXPECT_EQ(Page()->finalScoreText->text(), std::to_string(c.score));
    // The final score pops in first, then the best score.
    rt->RunFrames(15);
    EXPECT_GT(ScaleOf(Page()->finalScoreScalable), 0);
    EXPECT_EQ(ScaleOf(Page()->highScoreScalabe), 0);
    rt->RunFrames(60);
    EXPECT_FLOAT_EQ(ScaleOf(Page()->finalScoreScalable), 1);
    EXPECT_FLOAT_EQ(ScaleOf(Page()->highScoreScalabe), 1);
    GameController::RestartGame(true);
    rt->RunFrames(3);
  }
}

TEST_F(GameOverPageTest, AZeroScoreShowsOnlyHomeAndHomePaysNothing) {
  CurrenciesController::Set(kCoins, 40);
  EndRunWith(0);
  rt->RunFrames(40);
  UIGameOver* page = Page();
  EXPECT_FLOAT_EQ(ScaleOf(page->homeButtonScalable), 1);
  for (const UIScalableObject* s : {&page->reviveButtonScalable, &page->reviveLableScalabe, &page->skipReviveButtonScalabe})
    EXPECT_EQ(ScaleOf(*s), 0);
  EXPECT_TRUE(FloatingCloud::ActiveClouds().empty());

  GameController* before = GameController::instance;
  page->homeButton->Press();
  EXPECT_EQ(CurrenciesController::Get(kCoins), 40);
  EXPECT_TRUE(page->rewardReceived);
  // Home saves the run, stamped, then reloads the scene to the menu.
  auto* stamp = SaveController::GetSaveObject<SimpleStringSave>(SaveController::last_saved);
  ASSERT_NE(stamp, nullptr);
  EXPECT_EQ(stamp->Value().size(), std::string("yyyy-MM-dd HH:mm:ss").size());
  rt->RunFrames(2);
  EXPECT_NE(GameController::instance, before);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 40);
}

TEST_F(GameOverPageTest, TheCloudPaysTheScoreAtItsFirstArrivalOnly) {
  EndRunWith(37);
  UIGameOver* page = Page();
  ASSERT_EQ(FloatingCloud::ActiveClouds().size(), 1u);
  EXPECT_EQ(FloatingCloud::ActiveClouds()[0]->elementsAmount, UIGameOver::kCloudElements);
  rt->RunFrames(45);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 0) << "still in the air";
  for (int i = 0; i < 120 && !page->rewardReceived; ++i) rt->RunFrames(1);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 37);
  rt->RunFrames(120);  // the other fourteen land
  EXPECT_TRUE(FloatingCloud::ActiveClouds().empty());
  EXPECT_EQ(CurrenciesController::Get(kCoins), 37);
  EXPECT_EQ(page->currencyPanel->Text()->text(), "37") << "the counter has counted up to the balance";
  // Home after the cloud has paid: nothing more.
  page->homeButton->Press();
  rt->RunFrames(2);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 37);
}

TEST_F(GameOverPageTest, HomeBeforeTheCoinsLandPaysOnceAndTheCloudNothingMore) {
  EndRunWith(25);
  rt->RunFrames(30);
  ASSERT_FALSE(Page()->rewardReceived);
  Page()->HomeButton();
  Page()->HomeButton();  // a second press while the restart runs
  EXPECT_EQ(CurrenciesController::Get(kCoins), 25);
  rt->RunFrames(150);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 25);
  EXPECT_FALSE(Page()->IsPageDisplayed()) << "the scene was reloaded to the menu";
}

TEST_F(GameOverPageTest, KeysGoHomeOnceTheNavigationIsUpWithoutAQuitPrompt) {
  EndRunWith(5);
  GameController* before = GameController::instance;
  Input::FeedKeyDown(Key::Escape);
  rt->RunFrames(2);
  Input::FeedKeyUp(Key::Escape);
  EXPECT_NE(GameController::instance, before) << "Escape went home";
  EXPECT_FALSE(UIController::GetPage<UISystemPopup>()->IsPageDisplayed()) << "no quit prompt over the page";
  EXPECT_EQ(CurrenciesController::Get(kCoins), 5);
}

}  // namespace
