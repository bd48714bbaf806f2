// Draws the consent panel over the loading screen, and the placeholder ads over the real game scene, as a player sees them: the banner at
// each edge over the main menu, the interstitial, the rewarded video mid-countdown and
// after its reward. Pictures are written beside the test binary ("ads_*.png"); skipped
// where nothing can be drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/DrawnGame.h"
#include "tests/support/FreshData.h"
#include "tests/support/PictureWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/render/Renderer.h"
#include "game/scenes/Scenes.h"
#include "game/shell/AdsDummyController.h"
#include "game/shell/GDPRLoadingTask.h"
#include "game/shell/GDPRPanel.h"
#include "game/shell/AdsManager.h"
#include "game/ui/LoadingGraphics.h"
#include "game/shell/SaveController.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(AdsShowcaseTest, BannersInterstitialAndRewardedVideo) {
  LogCapture quiet;
  testutil::DrawnGame drawn("pogo_ads_showcase_");
  testutil::PictureRun& pic = drawn.pic;
  if (!drawn.Open("Ads showcase", 1280, 720)) GTEST_SKIP() << "no display to draw on: " << pic.error;
  auto shoot = [&](const char* name) { testutil::ShootScreen(pic, name); };
  ASSERT_TRUE(Renderer::Install(pic.window).ready());
  pic.Draw(90);

  AdsDummyController::RegisterTemplate();
  GameObject* copy = Instantiate(Templates::Get("AdsDummyCanvas"));
  ASSERT_NE(copy, nullptr);
  auto* ads = copy->GetComponent<AdsDummyController>();
  ads->Init(BannerPosition::Bottom);
  ads->ShowBanner();
  pic.Draw(2);
  shoot("ads_banner_bottom.png");
  ads->Init(BannerPosition::Top);
  ads->ShowBanner();
  pic.Draw(2);
  shoot("ads_banner_top.png");
  ads->HideBanner();

  ads->ShowInterstitial(nullptr);
  pic.Draw(2);
  shoot("ads_interstitial.png");
  ads->CloseInterstitial();

  int rewarded = 0;
  ads->ShowRewardedVideo([&] { ++rewarded; }, nullptr);
  // The window's frames take their real time: run until the countdown reads 3.
  while (ads->rewardedVideoElapsed() < 1.6f && ads->IsRewardedVideoShown()) pic.Draw(1);
  shoot("ads_rewarded_countdown.png");
  while (!ads->IsRewardEarned() && ads->IsRewardedVideoShown()) pic.Draw(1);
  pic.Draw(2);
  EXPECT_EQ(rewarded, 1);
  shoot("ads_rewarded_earned.png");
  ads->CloseRewardedVideo();
}

TEST(AdsShowcaseTest, ConsentPanelOverTheLoadingScreen) {
  LogCapture quiet;
  testutil::PictureRun pic;
  if (!pic.Open("Consent showcase", 1280, 720)) GTEST_SKIP() << "no display to draw on: " << pic.error;
  SceneManager::ClearRegistry();
  SceneManager::Register("Init", [] { LoadingGraphics::Build(); });
  SceneManager::LoadScene("Init");
  Renderer& r = Renderer::Install(pic.window, testutil::PathBesideTestBinary("ads_consent.png"));
  ASSERT_TRUE(r.ready());
  pic.Draw(150);  // past the publisher's logo

  GDPRPanel::RegisterTemplate();
  AdsManager::gdprPrefab = "GDPRPanel";
  auto task = std::make_shared<GDPRLoadingTask>();
  task->Activate();
  ASSERT_NE(task->gdprPanel, nullptr);
  task->gdprPanel->trackingDescription = "Your data will be used to deliver personalized ads to you.";
  task->gdprPanel->Initialise(task);
  pic.Draw(3);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(r.ReadPixels(px, w, h));
  ASSERT_TRUE(Renderer::WriteScreenshot());
  EXPECT_GT(testutil::CoarseColourCount(px), 12u) << "a picture, not a blank screen";
  AdsManager::gdprPrefab.clear();
  SceneManager::ClearRegistry();
}

}  // namespace
