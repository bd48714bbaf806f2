// The game-over page on the real game scene: the scores and their label, the payout of
// the final score once per game-over (through the coin cloud or home), home's save and
// restart, the keys, and the revive offer with a scripted rewarded video that pays, fails
// or is closed early. A last test draws the page (skipped where nothing can be drawn).
#include <gtest/gtest.h>

#include <vector>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/DrawnGame.h"
#include "tests/support/EndOfRun.h"
#include "tests/support/FreshData.h"
#include "tests/support/PictureWindow.h"
#include "tests/support/ScriptedAdsProvider.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/run/GameController.h"
#include "game/run/PlayerController.h"
#include "game/run/ReferenceController.h"
#include "game/scenes/Scenes.h"
#include "game/shell/AdsDummyController.h"
#include "game/shell/DummyHandler.h"
#include "game/shell/SaveController.h"
#include "game/store/CurrenciesController.h"
#include "game/store/CurrencyUIPanelSimple.h"
#include "game/store/FloatingCloud.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGame.h"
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
    testutil::StartOnFreshDataIn(dir);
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
    testutil::DropBallBelowScreen(x);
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

TEST_F(GameOverPageTest, HomeOrReplayBeforeTheCoinsLandPaysOnceAndTheCloudNothingMore) {
  int total = 0;
  for (bool home : {true, false}) {
    EndRunWith(25);
    rt->RunFrames(30);
    ASSERT_FALSE(Page()->rewardReceived);
    GameController* before = GameController::instance;
    if (home) {
      Page()->HomeButton();
      Page()->HomeButton();  // a second press while the restart runs
    } else {
      Page()->ReplayButton();
      Page()->ReplayButton();
    }
    total += 25;
    EXPECT_EQ(CurrenciesController::Get(kCoins), total) << home;
    rt->RunFrames(150);
    EXPECT_EQ(CurrenciesController::Get(kCoins), total) << home;
    EXPECT_NE(GameController::instance, before) << "the scene was reloaded";
    EXPECT_FALSE(Page()->IsPageDisplayed());
  }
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


// --- the revive offer, with a scripted rewarded video ---------------------------------------

struct GameOverReviveTest : GameOverPageTest {
  ScriptedAdsProvider* ads;
  GameOverReviveTest() : ads(ScriptedAds::StartWithVideoLoaded()) {}
  ~GameOverReviveTest() override { AdsManager::ResetForTests(); }

  // A run long enough for the offer ends; steps until the offer is open.
  void OpenOffer(int score) {
    EndRunWith(score, 30);
    for (int i = 0; i < 90 && !Page()->reviveAvailable; ++i) rt->RunFrames(1);
    ASSERT_TRUE(Page()->reviveAvailable);
  }
  float Fill() { return Page()->reviveFillImage->fillAmount(); }
  Vector2 At(const Handle<Button>& b) { return static_cast<RectTransform*>(b->transform())->anchoredPosition(); }
  void WaitForPayment() {
    for (int i = 0; i < 300 && !Page()->rewardReceived; ++i) rt->RunFrames(1);
  }
};

TEST_F(GameOverReviveTest, WithoutALoadedVideoNoOfferIsMade) {
  ads->videoLoaded = false;
  EndRunWith(12, 30);
  EXPECT_FALSE(Page()->reviveButton->interactable);
  EXPECT_FALSE(Page()->IsReviveRoutineRunning());
  rt->RunFrames(40);
  EXPECT_FLOAT_EQ(ScaleOf(Page()->homeButtonScalable), 1);
  EXPECT_EQ(ScaleOf(Page()->reviveButtonScalable), 0);
}

TEST_F(GameOverReviveTest, TheRingDrainsOverTheOfferInGameTimeThenTheControlsSlideOut) {
  OpenOffer(40);
  UIGameOver* page = Page();
  ASSERT_FLOAT_EQ(page->reviveWaitTime, 5);
  EXPECT_NEAR(Fill(), 1, 0.01);
  // Half speed: two seconds of play drain one second of the offer.
  Time::SetTimeScale(0.5f);
  rt->RunFrames(120);
  Time::SetTimeScale(1);
  EXPECT_NEAR(Fill(), 0.8, 0.01);
  rt->RunFrames(235);  // 4.9 s of the 5 s gone
  EXPECT_TRUE(page->reviveAvailable);
  EXPECT_NEAR(Fill(), 0.02, 0.01);
  rt->RunFrames(8);
  EXPECT_FALSE(page->reviveAvailable);
  EXPECT_TRUE(page->reviveSkiped) << "an offer that ran out counts as skipped";
  // Each control slides off its edge over half a second, the label 0.2 s later.
  rt->RunFrames(32);
  EXPECT_NEAR(At(page->skipReviveButton).x, page->skipButtonDeffaultAnchoredPos.x + 350, 0.01);
  EXPECT_NEAR(At(page->reviveButton).y, page->reviveButtonDeffaultAnchoredPos.y - 300, 0.01);
  EXPECT_GT(page->reviveLableScalabe.RectTransform()->anchoredPosition().y,
            page->reviveButtonLableDeffaultAnchoredPos.y - 400 + 1);
  rt->RunFrames(12);
  EXPECT_NEAR(page->reviveLableScalabe.RectTransform()->anchoredPosition().y,
              page->reviveButtonLableDeffaultAnchoredPos.y - 400, 0.01);
  // Then home and the payout.
  rt->RunFrames(40);
  EXPECT_FLOAT_EQ(ScaleOf(page->homeButtonScalable), 1);
  WaitForPayment();
  EXPECT_EQ(CurrenciesController::Get(kCoins), 40);
  // A press of the revive button after the offer has ended does nothing.
  page->reviveButton->Press();
  EXPECT_EQ(ads->videoShows, 0);
}

TEST_F(GameOverReviveTest, SkippingEndsTheOfferInTheNextFrame) {
  for (bool byKey : {false, true}) {
    OpenOffer(9);
    rt->RunFrames(30);
    UIGameOver* page = Page();
    const float fill = Fill();
    if (byKey) Input::FeedKeyDown(Key::Escape);
    else page->skipReviveButton->Press();
    rt->RunFrames(1);
    if (byKey) Input::FeedKeyUp(Key::Escape);
    EXPECT_FALSE(page->reviveAvailable) << byKey;
    EXPECT_TRUE(page->reviveSkiped) << byKey;
    EXPECT_NEAR(Fill(), fill, 0.02) << "the ring stops where it was";
    rt->RunFrames(2);
    EXPECT_GT(At(page->skipReviveButton).x, page->skipButtonDeffaultAnchoredPos.x) << "the slide-out has begun";
    EXPECT_FALSE(UIController::GetPage<UISystemPopup>()->IsPageDisplayed()) << "no quit prompt";
    EXPECT_EQ(ads->videoShows, 0);
    WaitForPayment();
    page->HomeButton();
    rt->RunFrames(3);
    ads->videoLoaded = true;
  }
  EXPECT_EQ(CurrenciesController::Get(kCoins), 18);
}

TEST_F(GameOverReviveTest, APayingVideoRevivesTheBallAndEachGameOverPaysOnce) {
  OpenOffer(50);
  auto lowpass = [] {
    float v = -1;
    ReferenceController::instance->musicEffectsMixer->GetFloat("lowpassParam", v);
    return v;
  };
  EXPECT_FLOAT_EQ(lowpass(), 450) << "the music is muffled while the page is up";
  Input::FeedKeyDown(Key::Enter);
  rt->RunFrames(1);
  Input::FeedKeyUp(Key::Enter);
  UIGameOver* page = Page();
  EXPECT_EQ(ads->videoShows, 1);
  EXPECT_FALSE(page->reviveAvailable);
  EXPECT_FALSE(page->reviveSkiped);
  EXPECT_FALSE(page->IsPageDisplayed());
  EXPECT_TRUE(UIController::GetPage<UIGame>()->IsPageDisplayed());
  EXPECT_TRUE(GameController::instance->isReviveUsed);

  rt->RunFrames(60);  // the video plays
  EXPECT_FLOAT_EQ(lowpass(), 10000) << "and open again once the revive is taken";
  ads->PayVideo();
  ads->CloseVideo();
  for (int i = 0; i < 120 && !GameController::IsGameActive(); ++i) rt->RunFrames(1);
  ASSERT_TRUE(GameController::IsGameActive()) << "the ball flew onto the revive strip and plays on";
  EXPECT_NEAR(PlayerController::instance->rigidbodyRef->position().y, 2, 1.5);
  // The hidden page finishes its routine and pays the first game-over through its cloud.
  WaitForPayment();
  EXPECT_EQ(CurrenciesController::Get(kCoins), 50);
  EXPECT_FALSE(page->IsPageDisplayed());

  // The next game-over of the run: the new score, no second offer, paid once more.
  ads->videoLoaded = true;
  EndRunWith(80, PlayerController::instance->rigidbodyRef->position().x);
  EXPECT_EQ(page->finalScoreText->text(), "80");
  EXPECT_FALSE(page->IsReviveRoutineRunning());
  WaitForPayment();
  EXPECT_EQ(CurrenciesController::Get(kCoins), 130);
  page->HomeButton();
  rt->RunFrames(150);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 130);
}

TEST_F(GameOverReviveTest, AVideoThatFailsOrIsClosedEarlyBringsThePageBackWithoutTheOffer) {
  // Closed early after a long look: the hidden page's cloud has paid meanwhile, and the
  // page that comes back pays nothing more.
  enum class End { Fails, ClosedEarly, ClosedEarlyLate };
  int total = 0;
  for (End end : {End::Fails, End::ClosedEarly, End::ClosedEarlyLate}) {
    OpenOffer(30);
    UIGameOver* page = Page();
    page->reviveButton->Press();
    EXPECT_FALSE(page->IsPageDisplayed());
    if (end == End::Fails) {
      ads->FailVideo();
      rt->RunFrames(3);  // the answer at the next pump, the page a frame later
    } else {
      rt->RunFrames(end == End::ClosedEarlyLate ? 240 : 20);
      ads->CloseVideo();
      rt->RunFrames(50);
      EXPECT_FALSE(page->IsPageDisplayed()) << "the answer comes a second after the close";
      rt->RunFrames(20);
    }
    ASSERT_TRUE(page->IsPageDisplayed()) << int(end);
    EXPECT_FALSE(page->reviveAvailable);
    EXPECT_FALSE(page->IsReviveRoutineRunning()) << "no second offer";
    EXPECT_FALSE(GameController::IsGameActive());
    rt->RunFrames(40);
    EXPECT_FLOAT_EQ(ScaleOf(page->homeButtonScalable), 1) << int(end);
    EXPECT_EQ(ScaleOf(page->reviveButtonScalable), 0);
    WaitForPayment();
    rt->RunFrames(120);
    total += 30;
    EXPECT_EQ(CurrenciesController::Get(kCoins), total) << int(end) << ": paid once";
    // The buttons work again: home restarts.
    GameController* before = GameController::instance;
    page->homeButton->Press();
    rt->RunFrames(3);
    EXPECT_NE(GameController::instance, before);
    EXPECT_EQ(CurrenciesController::Get(kCoins), total);
    ads->videoLoaded = true;
  }
}

TEST_F(GameOverReviveTest, ThePageThatComesBackAfterAnUnpaidVideoStillMarksTheNewBest) {
  // The run beat the best; the best is stored before the offer, so the showing that
  // answers the unpaid video must not read the run as merely equal to it.
  GameController::SetHighScore(10);
  OpenOffer(30);
  ASSERT_EQ(Page()->highScoreLableText->text(), "NEW BEST");
  Page()->reviveButton->Press();
  ads->FailVideo();
  rt->RunFrames(3);
  ASSERT_TRUE(Page()->IsPageDisplayed());
  EXPECT_EQ(Page()->highScoreLableText->text(), "NEW BEST");
  EXPECT_EQ(Page()->highScoreText->text(), "30");
}

// The shipped provider end to end: the placeholder video over the page, watched to its end
// (the ball is revived) or closed early (the page comes back, without the offer).
TEST_F(GameOverPageTest, ThePlaceholderVideoRevivesWhenWatchedAndBringsThePageBackWhenClosed) {
  for (bool watched : {true, false}) {
    AdsManager::ResetForTests();
    AdsDummyController::RegisterTemplate();
    AdsManagerInitModule module;
    module.adsSettings = ScriptedAds::Settings();
    module.dummyCanvasPrefab = "AdsDummyCanvas";
    AdsManager::Init(module, true);
    rt->RunFrames(90);  // the first-load routine asks for the first video
    ASSERT_TRUE(AdsManager::IsRewardBasedVideoLoaded());
    auto* dummy = static_cast<DummyHandler*>(AdsManager::GetProvider(AdvertisingModules::Dummy));
    AdsDummyController* video = dummy->dummyController.Get();
    ASSERT_NE(video, nullptr);

    EndRunWith(20, 30);
    UIGameOver* page = Page();
    for (int i = 0; i < 90 && !page->reviveAvailable; ++i) rt->RunFrames(1);
    ASSERT_TRUE(page->reviveAvailable);
    page->reviveButton->Press();
    rt->RunFrames(1);
    ASSERT_TRUE(video->IsRewardedVideoShown());
    if (watched) {
      rt->RunFrames(int(video->rewardedVideoDuration * 60) + 30);
      if (video->IsRewardedVideoShown()) video->CloseRewardedVideo();
      for (int i = 0; i < 120 && !GameController::IsGameActive(); ++i) rt->RunFrames(1);
      EXPECT_TRUE(GameController::IsGameActive()) << "revived";
      EXPECT_FALSE(page->IsPageDisplayed());
    } else {
      rt->RunFrames(60);
      video->CloseRewardedVideo();
      for (int i = 0; i < 120 && !page->IsPageDisplayed(); ++i) rt->RunFrames(1);
      ASSERT_TRUE(page->IsPageDisplayed()) << "the page comes back";
      EXPECT_FALSE(GameController::IsGameActive());
      EXPECT_FALSE(page->IsReviveRoutineRunning());
    }
    for (int i = 0; i < 300 && !page->rewardReceived; ++i) rt->RunFrames(1);
    EXPECT_EQ(CurrenciesController::Get(kCoins), 20) << watched;
    GameController::RestartGame(true);
    rt->RunFrames(3);
    CurrenciesController::Set(kCoins, 0);
  }
  AdsManager::ResetForTests();
}

// Draws the page with the ring mid-countdown and with the coin cloud in flight (skipped
// where nothing can be drawn); the pictures land beside the test binary.
TEST(GameOverShowcaseTest, TheReviveRingMidCountdownAndTheCoinCloud) {
  LogCapture quiet;
  testutil::DrawnGame drawn("pogo_gameover_showcase_");
  testutil::PictureRun& pic = drawn.pic;
  if (!drawn.Open("Game-over showcase", 1280, 720, ScriptedAds::StartWithVideoLoaded))
    GTEST_SKIP() << "no display to draw on: " << pic.error;
  auto shoot = [&](const char* name) { testutil::ShootScreen(pic, name); };
  ASSERT_TRUE(Renderer::Install(pic.window).ready());
  pic.Draw(100);

  GameController::SetHighScore(96);
  GameController::OnStartGame();
  pic.Draw(2);
  GameController::instance->score = 128;
  testutil::DropBallBelowScreen(30);
  UIGameOver* page = UIController::GetPage<UIGameOver>();
  for (int i = 0; i < 120 && !page->reviveAvailable; ++i) pic.Draw(1);
  ASSERT_TRUE(page->reviveAvailable);
  pic.Draw(110);  // about two of the five seconds gone
  EXPECT_LT(page->reviveFillImage->fillAmount(), 0.7f);
  shoot("gameover_revive_ring.png");

  page->SkipRevive();
  for (int i = 0; i < 120 && FloatingCloud::ActiveClouds().empty(); ++i) pic.Draw(1);
  pic.Draw(45);  // the coins have burst out of the score and are on their way to the counter
  ASSERT_EQ(FloatingCloud::ActiveClouds().size(), 1u);
  shoot("gameover_coin_cloud.png");
  pic.Draw(90);
  shoot("gameover_paid.png");
  EXPECT_EQ(CurrenciesController::Get(Currency::Type::Coins), 128);
}

}  // namespace
