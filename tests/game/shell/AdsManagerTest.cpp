// The ads facade with a scripted provider on the simulated clock: answers reach callers
// once and only at a pump; no video means false and the network-error message; a video
// closed unpaid is answered false after the grace unless a late reward wins; interstitial
// pacing after any full-screen ad; the first-load routine's growing waits; the consent
// step on a first start and not on later ones; Init's refusals and warnings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StoredSettings.h"
#include "engine/ui/Text.h"
#include "game/shell/AdsDummyController.h"
#include "game/shell/DummyHandler.h"
#include "game/shell/GDPRPanel.h"
#include "game/shell/TimeUtils.h"
#include "game/ui/FloatingMessage.h"
#include "game/ui/GameLoading.h"
#include "tests/support/ScriptedAdsProvider.h"
#include "tests/support/SteppedRuntime.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

using testutil::Stepped;

class Ads : public ::testing::Test {
 protected:
  Ads() : rt(Stepped()) {
    AdsManager::ResetForTests();
    GameLoading::Reset();
    StoredSettings::DeleteKey(AdsManager::GDPR_PREF_NAME);
    TimeUtils::clockForTests = [this] { return wallClock; };
  }
  ~Ads() override {
    AdsManager::ResetForTests();
    GameLoading::Reset();
    TimeUtils::clockForTests = nullptr;
    StoredSettings::DeleteKey(AdsManager::GDPR_PREF_NAME);
  }
  // Runs frames for `seconds`, moving the wall clock along.
  void Run(double seconds) {
    const int frames = int(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      wallClock += kFrame;
      rt.Frame();
    }
  }
  FloatingMessage* MakeMessagePanel() {
    FloatingMessage::RegisterTemplate();
    GameObject* copy = Instantiate(Templates::Get("FloatingMessageCanvas"));
    auto* panel = copy->GetComponent<FloatingMessage>();
    panel->Init();
    return panel;
  }

  Runtime rt;
  double wallClock = 1.0e9;  // seconds on the local clock
  LogCapture log;
};

// Answers recorded by a caller.
struct Answers {
  std::vector<bool> got;
  RewardedVideoCallback Callback() {
    return [this](bool r) { got.push_back(r); };
  }
};

TEST_F(Ads, NoVideoLoadedAnswersFalseAtTheNextPumpAndShowsTheNetworkError) {
  FloatingMessage* message = MakeMessagePanel();
  ScriptedAdsProvider* ads = ScriptedAds::Start(ScriptedAds::Settings(), false);
  Answers a;
  AdsManager::ShowRewardBasedVideo(a.Callback(), true);
  EXPECT_TRUE(a.got.empty()) << "answers wait for the pump";
  EXPECT_EQ(ads->videoShows, 0);
  EXPECT_TRUE(message->IsShown());
  EXPECT_EQ(std::string(message->floatingText->text()), "Network error. Please try again later");
  rt.Frame();
  EXPECT_EQ(a.got, std::vector<bool>{false});

  // Without the message the caller still gets its answer.
  message->OnPanelClick();
  Run(0.5);
  Answers quiet;
  AdsManager::ShowRewardBasedVideo(quiet.Callback(), false);
  rt.Frame();
  EXPECT_EQ(quiet.got, std::vector<bool>{false});
  EXPECT_FALSE(message->IsShown());
}

TEST_F(Ads, APaidVideoIsAnsweredOnceOnTheMainThread) {
  ScriptedAdsProvider* ads = ScriptedAds::Start();
  Run(1.1);  // the first loads
  ASSERT_TRUE(AdsManager::IsRewardBasedVideoLoaded());
  Answers a;
  const std::thread::id main = std::this_thread::get_id();
  std::thread::id answeredOn;
  AdsManager::ShowRewardBasedVideo(
      [&](bool r) {
        a.got.push_back(r);
        answeredOn = std::this_thread::get_id();
      },
      true);
  EXPECT_EQ(ads->videoShows, 1);
  EXPECT_TRUE(AdsManager::IsWaitingForRewardVideoCallback());
  // The network pays from its own thread, twice, and then reports a failure.
  std::thread network([] {
    AdsManager::ExecuteRewardVideoCallback(true);
    AdsManager::ExecuteRewardVideoCallback(true);
    AdsManager::ExecuteRewardVideoCallback(false);
  });
  network.join();
  EXPECT_TRUE(a.got.empty());
  rt.Frame();
  EXPECT_EQ(a.got, std::vector<bool>{true});
  EXPECT_EQ(answeredOn, main);
  ads->CloseVideo();
  ads->FailVideo();
  Run(2);
  EXPECT_EQ(a.got, std::vector<bool>{true}) << "a second answer is impossible";
  EXPECT_FALSE(AdsManager::IsWaitingForRewardVideoCallback());
}

TEST_F(Ads, AVideoClosedUnpaidIsAnsweredFalseAfterTheGraceUnlessALateRewardWins) {
  struct Case {
    const char* name;
    double rewardAfterClose;  // seconds; < 0: no reward; 0: paid before the close
    bool expected;
  } cases[] = {
      {"paid, then closed", 0, true},
      {"closed, the reward arrives from the network's thread 0.4 s later", 0.4, true},
      {"closed, no reward", -1, false},
  };
  ScriptedAdsProvider* ads = ScriptedAds::Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads->videoLoaded = true;
    Answers a;
    AdsManager::ShowRewardBasedVideo(a.Callback(), true);
    if (c.rewardAfterClose == 0) ads->PayVideo();
    ads->CloseVideo();
    rt.Frame();
    if (c.rewardAfterClose == 0) {
      EXPECT_EQ(a.got, std::vector<bool>{true});
    } else {
      EXPECT_TRUE(a.got.empty()) << "no answer at the close itself";
    }
    if (c.rewardAfterClose > 0) {
      Run(c.rewardAfterClose);
      std::thread network([ads] { AdsManager::CallEventInMainThread([ads] { ads->PayVideo(); }); });
      network.join();
    } else if (c.rewardAfterClose < 0) {
      Run(0.9);
      EXPECT_TRUE(a.got.empty()) << "still inside the grace";
    }
    Run(0.3);
    EXPECT_EQ(a.got, std::vector<bool>{c.expected});
    Run(2);
    EXPECT_EQ(a.got.size(), 1u);
  }
  // A new request inside the grace answers the old one false and starts afresh: the old
  // grace does not answer the new one.
  ads->videoLoaded = true;
  Answers first, second;
  AdsManager::ShowRewardBasedVideo(first.Callback(), true);
  ads->CloseVideo();
  Run(0.5);
  ads->videoLoaded = true;
  AdsManager::ShowRewardBasedVideo(second.Callback(), true);
  Run(2);
  EXPECT_EQ(first.got, std::vector<bool>{false});
  EXPECT_TRUE(second.got.empty()) << "the second video is still playing";
  ads->PayVideo();
  rt.Frame();
  EXPECT_EQ(second.got, std::vector<bool>{true});
}

TEST_F(Ads, InterstitialsArePacedAfterStartAndAfterAnyFullScreenAd) {
  ScriptedAdsProvider* ads = ScriptedAds::Start();
  Run(1.1);
  ASSERT_TRUE(AdsManager::IsInterstitialLoaded());
  std::vector<bool> shown;
  auto ask = [&] {
    AdsManager::ShowInterstitial([&](bool d) { shown.push_back(d); });
    rt.Frame();
  };
  ask();  // 1 s after start: inside the first 30 s
  EXPECT_EQ(shown, std::vector<bool>{false});
  EXPECT_EQ(ads->interstitialShows, 0);

  // 31 s after start a rewarded video pays; 10 s later an interstitial is refused.
  wallClock += 30;
  ads->videoLoaded = true;
  AdsManager::ShowRewardBasedVideo([](bool) {}, true);
  ads->PayVideo();
  ads->CloseVideo();
  wallClock += 10;
  ask();
  EXPECT_EQ(shown, (std::vector<bool>{false, false}));
  EXPECT_EQ(ads->interstitialShows, 0);

  // 31 s after the video it shows, and the answer comes when it closes.
  wallClock += 21;
  ask();
  EXPECT_EQ(ads->interstitialShows, 1);
  EXPECT_EQ(shown.size(), 2u);
  ads->CloseInterstitial();
  ads->CloseInterstitial();
  rt.Frame();
  EXPECT_EQ(shown, (std::vector<bool>{false, false, true}));
  // The close restarted the clock; SetInterstitialDelayTime moves it by hand.
  ads->interstitialLoaded = true;
  EXPECT_FALSE(AdsManager::CheckInterstitialTime());
  AdsManager::SetInterstitialDelayTime(-1);
  EXPECT_TRUE(AdsManager::CheckInterstitialTime());
  // Every extra condition must hold.
  AdsManager::ExtraInterstitialReadyConditions.Add([] { return false; });
  ask();
  EXPECT_EQ(shown.back(), false);
  EXPECT_EQ(ads->interstitialShows, 1);
}

TEST_F(Ads, ASecondInterstitialRequestLeavesNoCallerWithoutAnAnswer) {
  ScriptedAdsProvider* ads = ScriptedAds::Start();
  Run(1.1);
  wallClock += 31;
  std::vector<bool> first, second;
  AdsManager::ShowInterstitial([&](bool d) { first.push_back(d); });
  ASSERT_EQ(ads->interstitialShows, 1);
  // Asked again while the first is on screen: nothing is loaded, so the new caller hears
  // "not displayed", and the first must still hear something.
  AdsManager::ShowInterstitial([&](bool d) { second.push_back(d); });
  ads->CloseInterstitial();
  rt.Frame();
  EXPECT_EQ(first.size(), 1u);
  EXPECT_EQ(second, std::vector<bool>{false});
}

TEST_F(Ads, TheFirstLoadsWaitOneSecondThenOneTwoThreeMoreAfterEachFailure) {
  // Tries at 1, 2, 4, 7 and 11 s: a provider that finishes starting at `ready` gets its
  // first loads at the next try.
  struct Case {
    double ready, loadsAt;
  } cases[] = {{0, 1}, {1.5, 2}, {3, 4}, {4.5, 7}, {7.5, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ready);
    AdsManager::ResetForTests();
    auto provider = std::make_unique<ScriptedAdsProvider>();
    provider->startAtOnce = false;
    auto* ads = static_cast<ScriptedAdsProvider*>(AdsManager::InstallProviderForTests(std::move(provider)));
    AdsManagerInitModule module;
    module.adsSettings = ScriptedAds::Settings();
    AdsManager::Init(module, true);
    EXPECT_EQ(ads->initCalls, 1);
    double t = 0;
    double loadedAt = -1;
    while (t < 15 && loadedAt < 0) {
      if (!ads->IsInitialized() && t >= c.ready) ads->FinishInit();
      wallClock += kFrame;
      rt.Frame();
      t += kFrame;
      if (ads->videoRequests > 0) loadedAt = t;
    }
    // Each wait ends on the first frame past its time, so a frame may be lost per wait.
    EXPECT_NEAR(loadedAt, c.loadsAt + 2 * kFrame, 3 * kFrame);
    EXPECT_EQ(ads->interstitialRequests, 1);
    EXPECT_TRUE(AdsManager::IsFirstAdLoaded());
  }
}

TEST_F(Ads, ConsentIsAskedDuringLoadingOnTheFirstStartOnly) {
  GDPRPanel::RegisterTemplate();
  auto settings = ScriptedAds::Settings();
  settings->isGDPREnabled = true;
  settings->privacyLink = "https://example.com/our-privacy";
  auto* ads = static_cast<ScriptedAdsProvider*>(
      AdsManager::InstallProviderForTests(std::make_unique<ScriptedAdsProvider>()));
  AdsManagerInitModule module;
  module.adsSettings = settings;
  module.gdprPrefab = "GDPRPanel";
  AdsManager::Init(module, true);
  GameLoading::SimpleLoad(nullptr);
  Run(3);
  GDPRPanel* panel = AdsManager::ShownConsentPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->privacyLink, "https://example.com/our-privacy");
  EXPECT_EQ(GameLoading::stage(), GameLoading::Stage::RunningTasks);
  EXPECT_EQ(ads->initCalls, 0) << "providers start after the answer";
  EXPECT_FALSE(AdsManager::LoadFirstAds());

  panel->SetGDPRStateButton(false);
  EXPECT_EQ(StoredSettings::GetInt(AdsManager::GDPR_PREF_NAME, -1), 0);
  EXPECT_EQ(ads->initCalls, 1);
  Run(1.1);
  EXPECT_TRUE(AdsManager::IsFirstAdLoaded());
  EXPECT_EQ(ads->videoRequests, 1);
  EXPECT_EQ(GameLoading::stage(), GameLoading::Stage::Finished);

  // A later start: the stored answer skips the panel and the providers start at once.
  AdsManager::ResetForTests();
  GameLoading::Reset();
  ads = static_cast<ScriptedAdsProvider*>(AdsManager::InstallProviderForTests(std::make_unique<ScriptedAdsProvider>()));
  AdsManager::Init(module, true);
  EXPECT_EQ(ads->initCalls, 1);
  GameLoading::SimpleLoad(nullptr);
  Run(1.1);
  EXPECT_EQ(AdsManager::ShownConsentPanel(), nullptr);
  EXPECT_EQ(GameLoading::stage(), GameLoading::Stage::Finished);
  EXPECT_TRUE(AdsManager::IsFirstAdLoaded());

  // A changed answer reaches the started providers.
  AdsManager::SetGDPR(true);
  EXPECT_EQ(ads->gdprStates, std::vector<bool>{true});
  EXPECT_TRUE(AdsManager::GetGDPRState());
}

TEST_F(Ads, AStoredConsentThatIsNeitherAnswerIsAskedAgain) {
  // A damaged or hand-edited settings file must not count as the player's consent.
  GDPRPanel::RegisterTemplate();
  auto settings = ScriptedAds::Settings();
  settings->isGDPREnabled = true;
  AdsManagerInitModule module;
  module.adsSettings = settings;
  module.gdprPrefab = "GDPRPanel";
  for (int stored : {2, -1, 7}) {
    SCOPED_TRACE(stored);
    AdsManager::ResetForTests();
    GameLoading::Reset();
    StoredSettings::SetInt(AdsManager::GDPR_PREF_NAME, stored);
    EXPECT_FALSE(AdsManager::IsGDPRStateExist());
    auto* ads = static_cast<ScriptedAdsProvider*>(
        AdsManager::InstallProviderForTests(std::make_unique<ScriptedAdsProvider>()));
    AdsManager::Init(module, true);
    GameLoading::SimpleLoad(nullptr);
    Run(2);
    ASSERT_NE(AdsManager::ShownConsentPanel(), nullptr);
    EXPECT_EQ(ads->initCalls, 0);
    AdsManager::ShownConsentPanel()->SetGDPRStateButton(false);
    EXPECT_EQ(StoredSettings::GetInt(AdsManager::GDPR_PREF_NAME, -1), 0);
    EXPECT_EQ(ads->initCalls, 1);
  }
}

TEST_F(Ads, InitRefusesASecondCallAndMissingSettingsLeaveTheFacadeAnsweringFalse) {
  AdsManagerInitModule none;
  AdsManager::Init(none, true);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[AdsManager]: Settings don't exist!"));
  Answers a;
  AdsManager::ShowRewardBasedVideo(AdvertisingModules::Dummy, a.Callback(), false);
  rt.Frame();
  EXPECT_EQ(a.got, std::vector<bool>{false});
  EXPECT_FALSE(AdsManager::IsInterstitialLoaded(AdvertisingModules::Dummy));

  AdsManager::Init(none, true);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[AdsManager]: Module already exists!"));
}

TEST_F(Ads, SystemLogsNameKindsThatHaveNoProviderAndEachProviderStart) {
  auto settings = ScriptedAds::Settings();
  settings->systemLogs = true;
  settings->bannerType = AdvertisingModules::LegacyNetwork;
  settings->interstitialType = AdvertisingModules::Disable;
  ScriptedAds::Start(settings, false);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "[AdsManager]: Banner type (LegacyNetwork) is selected, but isn't active!"));
  EXPECT_FALSE(log.Contains("Interstitial type ("));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "[AdsManager]: Module Dummy trying to initialize!"));
  Answers a;
  AdsManager::ShowRewardBasedVideo(a.Callback(), false);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "[AdsManager]: Reward received: False"));
}

TEST_F(Ads, AKindOnANetworkWithNoProviderDoesNotHoldBackTheOthersFirstLoads) {
  // The banner on a network this build has no provider for: it can never start, so it
  // must not keep the videos and interstitials of the started provider from loading.
  auto settings = ScriptedAds::Settings();
  settings->bannerType = AdvertisingModules::LegacyNetwork;
  ScriptedAdsProvider* ads = ScriptedAds::Start(settings, true);
  Run(1.1);
  EXPECT_TRUE(AdsManager::IsFirstAdLoaded());
  EXPECT_EQ(ads->videoRequests, 1);
  EXPECT_EQ(ads->interstitialRequests, 1);
  EXPECT_TRUE(AdsManager::IsRewardBasedVideoLoaded());
}

TEST_F(Ads, TheQueueRunsCallbacksQueuedWhileDrainingInTheSamePass) {
  std::vector<int> order;
  AdsManager::CallEventInMainThread(nullptr);  // ignored
  AdsManager::CallEventInMainThread([&] {
    order.push_back(1);
    AdsManager::CallEventInMainThread([&] { order.push_back(3); });
  });
  AdsManager::CallEventInMainThread([&] { order.push_back(2); });
  EXPECT_EQ(AdsManager::MainThreadEventsCount(), 2);
  AdsManager::ExecuteMainThreadEvents();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(AdsManager::MainThreadEventsCount(), 0);
}

TEST_F(Ads, ThePlaceholderProviderPaysAFullVideoAndAnswersAnEarlyCloseAfterTheGrace) {
  AdsDummyController::RegisterTemplate();
  auto settings = ScriptedAds::Settings();
  settings->dummyContainer.bannerPosition = BannerPosition::Top;
  AdsManagerInitModule module;
  module.adsSettings = settings;
  module.dummyCanvasPrefab = "AdsDummyCanvas";
  AdsManager::Init(module, true);
  auto* dummy = dynamic_cast<DummyHandler*>(AdsManager::GetProvider(AdvertisingModules::Dummy));
  ASSERT_NE(dummy, nullptr);
  AdsDummyController* canvas = dummy->dummyController.Get();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->bannerPosition(), BannerPosition::Top);
  EXPECT_FALSE(AdsManager::IsRewardBasedVideoLoaded());
  Run(1.1);
  ASSERT_TRUE(AdsManager::IsRewardBasedVideoLoaded());

  // Watched to the end: paid when the player closes it; the close loads the next video.
  Answers full;
  AdsManager::ShowRewardBasedVideo(full.Callback(), true);
  EXPECT_TRUE(canvas->IsRewardedVideoShown());
  EXPECT_FALSE(AdsManager::IsRewardBasedVideoLoaded());
  Run(canvas->rewardedVideoDuration + 2);
  EXPECT_TRUE(canvas->IsRewardEarned());
  EXPECT_TRUE(full.got.empty()) << "the reward waits for the player to be back";
  canvas->CloseRewardedVideo();
  EXPECT_TRUE(AdsManager::IsRewardBasedVideoLoaded());
  rt.Frame();
  EXPECT_EQ(full.got, std::vector<bool>{true});
  Run(2);
  EXPECT_EQ(full.got.size(), 1u) << "the close's grace does not answer again";

  // Closed after two seconds: no pay, answered false once the grace has passed.
  Answers early;
  AdsManager::ShowRewardBasedVideo(early.Callback(), true);
  Run(2);
  canvas->CloseRewardedVideo();
  Run(0.5);
  EXPECT_TRUE(early.got.empty());
  Run(0.7);
  EXPECT_EQ(early.got, std::vector<bool>{false});

  // The banner shows at its edge and hides; the interstitial is answered true at its close.
  AdsManager::ShowBanner();
  EXPECT_TRUE(canvas->IsBannerShown());
  AdsManager::HideBanner();
  EXPECT_FALSE(canvas->IsBannerShown());
  const int noBanner = AdsManager::ExtraBannerReadyConditions.Add([] { return false; });
  AdsManager::ShowBanner();
  EXPECT_FALSE(canvas->IsBannerShown()) << "every extra banner condition must hold";
  AdsManager::ExtraBannerReadyConditions.Remove(noBanner);
  AdsManager::SetInterstitialDelayTime(-1);
  std::vector<bool> shown;
  AdsManager::ShowInterstitial([&](bool d) { shown.push_back(d); });
  EXPECT_TRUE(canvas->IsInterstitialShown());
  canvas->CloseInterstitial();
  rt.Frame();
  EXPECT_EQ(shown, std::vector<bool>{true});
  EXPECT_TRUE(AdsManager::IsInterstitialLoaded());
}

TEST_F(Ads, WithoutThePlaceholderCanvasNothingLoadsAndTheErrorIsLogged) {
  AdsManagerInitModule module;
  module.adsSettings = ScriptedAds::Settings();
  module.dummyCanvasPrefab = "";
  AdsManager::Init(module, true);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[AdsManager]: Dummy controller can't be null!"));
  Run(1.1);
  EXPECT_FALSE(AdsManager::IsRewardBasedVideoLoaded());
  Answers a;
  AdsManager::ShowRewardBasedVideo(a.Callback(), false);
  rt.Frame();
  EXPECT_EQ(a.got, std::vector<bool>{false});
}

}  // namespace
