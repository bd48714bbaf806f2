// The AdMob adapter behind the ads facade, against the switchable test network (answers
// at once, held, or from another thread) and, for shutdown, the simulated network's own
// threads.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/platform/SimulatedAdsNetwork.h"
#include "game/framework/Tween.h"
#include "game/shell/AdMobHandler.h"
#include "game/shell/AdsData.h"
#include "game/shell/AdsManager.h"
#include "game/shell/InitModules.h"
#include "tests/support/SteppedRuntime.h"
#include "tests/support/TestAdsNetwork.h"

namespace {

using adstest::TestAdsNetwork;
using engine::LogCapture;
using Kind = TestAdsNetwork::Kind;

// Fixture that puts the adapter behind the facade on a network each test can switch. A test makes
// a request, then lets the queued answers through, either with ExecuteMainThreadEvents or with
// rt.Frame, which also moves frame time forward. Until one of these runs, an answer the network
// has given is not visible in the adapter.
class AdMobHandlerTest : public ::testing::Test {
 protected:
  // The facade and the stored settings are static, so both are emptied before each test. A consent
  // value left by an earlier test would otherwise change the npa value the requests carry.
  AdMobHandlerTest() : rt(testutil::Stepped()) {
    Tween::Init(300, 30, 0, false);
    AdsManager::ResetForTests();
    engine::StoredSettings::DeleteAll();
    logs.echo = false;
  }
  // The destructor body runs before the members go, so the facade lets go of its adapter while the
  // runtime and the log capture still exist.
  ~AdMobHandlerTest() override { AdsManager::ResetForTests(); }

  /// Starts the facade with the adapter on `network` serving every ad kind.
  AdMobHandler* Start(std::shared_ptr<engine::AdsNetwork> network, bool pump = true) {
    auto data = std::make_shared<AdsData>();
    // All three ad kinds name AdMob, so facade calls for banners, interstitials and rewarded
    // videos reach the one adapter under test.
    data->bannerType = data->interstitialType = data->rewardedVideoType = AdvertisingModules::AdMob;
    // Several tests match the "[AdsManager]: ..." lines in the captured log, so system logs are
    // switched on.
    data->systemLogs = true;
    data->adMobContainer.bannerType = bannerType;
    data->adMobContainer.bannerPosition = bannerPosition;
    // Ownership passes to the facade with the unique_ptr. The returned pointer only looks in and
    // must not be used after ResetForTests.
    auto* handler = static_cast<AdMobHandler*>(
        AdsManager::InstallProviderForTests(std::make_unique<AdMobHandler>(std::move(network))));
    AdsManagerInitModule module;
    module.adsSettings = data;
    // With no loads at start the network's request list begins empty, which the exact counts in
    // the tests rely on.
    AdsManager::Init(module, /*loadOnStart=*/false);
    // With pump false the answer to the initialization stays queued, so a test can look at the
    // adapter before the answer is handled.
    if (pump) AdsManager::ExecuteMainThreadEvents();
    return handler;
  }
  AdMobHandler* Start() { return Start(net); }
  /// Started, with a rewarded video loaded and its answer pumped.
  AdMobHandler* StartWithAVideoLoaded() {
    AdMobHandler* handler = Start();
    handler->RequestRewardedVideo();
    AdsManager::ExecuteMainThreadEvents();
    return handler;
  }

  /// Runs frames until `seconds` of frame time have passed.
  void RunSeconds(double seconds) { rt.RunFrames(static_cast<int>(seconds * 60 + 0.5)); }

  /// Seconds from now until the network has `count` requests (-1 if not within `limit`).
  double SecondsUntilRequests(size_t count, double limit = 10) {
    // Counts frames at 60 to the second, so a request seen in the 120th frame gives 2.0. The list
    // is checked after each frame, so a count already reached gives 1/60 and not 0.
    for (int f = 1; f <= limit * 60; ++f) {
      rt.Frame();
      if (net->requests.size() >= count) return f / 60.0;
    }
    return -1;
  }

  // Shared with the adapter, so a test can flip the switches and read the recorded requests after
  // the start.
  std::shared_ptr<TestAdsNetwork> net = std::make_shared<TestAdsNetwork>();
  // This and the position are copied into the settings by Start, so a test has to change them
  // before calling it.
  AdMobData::BannerPlacementType bannerType = AdMobData::BannerPlacementType::Banner;
  BannerPosition bannerPosition = BannerPosition::Bottom;
  LogCapture logs;
  // Declared last, so it is built after the log capture and the network and destroyed before them.
  engine::Runtime rt;
};

// Start runs without its pump here, which splits initialization in two: the network is called and
// configured at once, while the adapter's state and the event wait for the main thread.
TEST_F(AdMobHandlerTest, InitConfiguresTheNetworkAndCompletesOnlyAtTheMainThreadsPump) {
  net->fromOtherThread = true;
  std::vector<std::thread::id> raisedOn;
  AdvertisingModules raisedKind = AdvertisingModules::Disable;
  AdsManager::OnAdsModuleInitializedEvent.AddListener([&](AdvertisingModules kind) {
    // Keeping a list of thread ids checks two things at once: how many times the event was raised
    // and on which thread.
    raisedOn.push_back(std::this_thread::get_id());
    raisedKind = kind;
  });
  AdMobHandler* handler = Start(net, /*pump=*/false);

  EXPECT_EQ(net->initCalls, 1);
  EXPECT_EQ(net->pauseOnBackground, true);
  // The configuration is dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(net->configuration);
  EXPECT_EQ(net->configuration->tagForChildDirectedTreatment, engine::TagForChildDirectedTreatment::Unspecified);
  EXPECT_EQ(net->configuration->testDeviceIds, handler->TEST_DEVICES);
  EXPECT_EQ(handler->TEST_DEVICES.size(), 4u);
  EXPECT_TRUE(logs.Contains("[AdsManager]: AdMob is trying to initialize!"));

  // The network has answered on its thread; nothing of the adapter has changed yet.
  EXPECT_FALSE(handler->IsInitialized());
  EXPECT_TRUE(raisedOn.empty());
  AdsManager::ExecuteMainThreadEvents();
  EXPECT_TRUE(handler->IsInitialized());
  ASSERT_EQ(raisedOn.size(), 1u);
  EXPECT_EQ(raisedOn[0], std::this_thread::get_id());
  EXPECT_EQ(raisedKind, AdvertisingModules::AdMob);
  EXPECT_TRUE(logs.Contains("[AdsManager]: AdMob is initialized!"));
}

// The failure is handled by the pump inside Start. From then on the adapter refuses loads until
// its own repeated initialization succeeds.
TEST_F(AdMobHandlerTest, AFailedStartLeavesTheAdapterUnstartedAndTriesAgain) {
  net->failInit = true;
  AdMobHandler* handler = Start();
  EXPECT_FALSE(handler->IsInitialized());
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "[AdsManager]: AdMob failed to initialize: "));
  handler->RequestInterstitial();
  EXPECT_TRUE(net->requests.empty()) << "no loads into a network that hasn't started";
  // Cleared before the wait runs out, because the second attempt reads the switch when it is made.
  net->failInit = false;
  // 2.1 seconds is 126 frames, enough for one more attempt; the count of 2 below also shows that
  // no third one follows it.
  RunSeconds(2.1);
  EXPECT_EQ(net->initCalls, 2);
  EXPECT_TRUE(handler->IsInitialized());
}

// The consent changes between requests on one running adapter, so a value read once at the start
// would fail here. No stored value gives the same "0" as a stored refusal.
TEST_F(AdMobHandlerTest, EveryRequestCarriesNpaFromTheStoredConsent) {
  AdMobHandler* handler = Start();
  struct Step {
    int stored;  // -1: nothing stored
    const char* npa;
  };
  // The order covers a change in both directions: nothing stored, then on, off and on again.
  for (Step step : {Step{-1, "0"}, Step{1, "1"}, Step{0, "0"}, Step{1, "1"}}) {
    if (step.stored < 0) {
      engine::StoredSettings::DeleteKey(AdsManager::GDPR_PREF_NAME);
    } else {
      AdsManager::SetGDPR(step.stored == 1);
    }
    // Emptied in each step so that index 0 is the interstitial, 1 the rewarded video and 2 the
    // banner of this step alone.
    net->requests.clear();
    handler->RequestInterstitial();
    handler->RequestRewardedVideo();
    handler->RequestBanner();
    ASSERT_EQ(net->requests.size(), 3u);
    for (const auto& r : net->requests) EXPECT_EQ(r.npa, step.npa) << "stored " << step.stored;
    AdsManager::ExecuteMainThreadEvents();  // the loads answer, so the next step loads anew
  }
  // The list still holds the three requests of the last step. Start leaves the unit ids alone, so
  // they equal those of a default AdMobData.
  EXPECT_EQ(net->requests[0].adUnitId, AdMobData().androidInterstitialID);
  EXPECT_EQ(net->requests[1].adUnitId, AdMobData().androidRewardedVideoID);
  EXPECT_EQ(net->requests[2].adUnitId, AdMobData().androidBannerID);
}

// The attempt counter starts at 1 and goes up with each failure, and the wait in seconds equals
// the new value: the first failure makes it 2 and waits 2 s, the next makes it 3 and waits 3 s. A
// success puts it back to 1.
TEST_F(AdMobHandlerTest, InterstitialLoadFailuresRetryAfter2Then3Then4SecondsOfRealTimeAndASuccessResets) {
  AdMobHandler* handler = Start();
  engine::Time::SetTimeScale(0);  // a paused game still retries: the wait is real time
  net->failLoad = true;
  int failedEvents = 0;
  AdsManager::OnInterstitialLoadFailedEvent.AddListener([&] { ++failedEvents; });
  AdsManager::RequestInterstitial();
  ASSERT_EQ(net->requests.size(), 1u);
  // The tolerance is a frame and a half, 0.025 s, because the failure is handled in a frame and
  // the retry goes out in a frame. The target count is the current size plus one, so each pass
  // waits for exactly the next load.
  for (double wait : {2.0, 3.0, 4.0})
    EXPECT_NEAR(SecondsUntilRequests(net->requests.size() + 1), wait, 1.5 / 60) << "wait " << wait;
  // Four loads have gone out by now, but the answer to the fourth is still queued, so three
  // failures have been raised.
  EXPECT_EQ(failedEvents, 3);
  EXPECT_TRUE(logs.Contains("[AdsManager]: Interstitial ad failed to load an ad with error: Code: 3"));

  // The network had already answered the fourth load with a failure, so clearing the switch
  // affects the load after it.
  net->failLoad = false;  // the fourth attempt (in 5 s) succeeds
  int loadedEvents = 0;
  AdsManager::OnInterstitialLoadedEvent.AddListener([&] { ++loadedEvents; });
  EXPECT_NEAR(SecondsUntilRequests(net->requests.size() + 1), 5.0, 1.5 / 60);
  // The helper returns in the frame that sends the request; the answer needs one more pump.
  AdsManager::ExecuteMainThreadEvents();
  EXPECT_EQ(loadedEvents, 1);
  EXPECT_TRUE(handler->IsInterstitialLoaded());
  EXPECT_EQ(handler->interstitialRetryAttempt, 1);
  EXPECT_TRUE(logs.Contains("[AdsManager]: Interstitial ad loaded with response: test response"));

  // A failure after a success has to wait 2 s again and not 6 s, which shows that the reset
  // reaches the timing as well as the counter.
  net->failLoad = true;
  handler->RequestInterstitial();  // replaces the loaded one, and fails
  EXPECT_NEAR(SecondsUntilRequests(net->requests.size() + 1), 2.0, 1.5 / 60);
  // The time scale is set through a static call, so it is put back to 1 after the test has stopped
  // time.
  engine::Time::SetTimeScale(1);
}

// Answers are held, so the second request arrives while the first load is still open. It must be
// ignored, or each request would start its own series of retries.
TEST_F(AdMobHandlerTest, ARequestWhileOneIsLoadingStartsNoSecondLoadOrRetryChain) {
  AdMobHandler* handler = Start();
  net->hold = true;
  net->failLoad = true;
  handler->RequestInterstitial();
  handler->RequestInterstitial();
  EXPECT_EQ(net->requests.size(), 1u);
  // Switched off before the release so that the retry is answered at once and not held as well.
  net->hold = false;
  net->Release();
  rt.Frame();
  // One failure takes the counter from 1 to 2; two loads failing would have made it 3.
  EXPECT_EQ(handler->interstitialRetryAttempt, 2);
  EXPECT_NEAR(SecondsUntilRequests(2), 2.0, 1.5 / 60);
  // The retry fails too and its follow-up is due after 3 s, so a correct adapter sends nothing in
  // these 2.5 s. A second chain of retries would show up as a third request.
  RunSeconds(2.5);
  EXPECT_EQ(net->requests.size(), 2u) << "one retry, not one per request";
}

// An open load blocks new requests only for kLoadAnswerTimeout seconds. After that a new request
// may start, and whatever the old load still delivers has to be released and not stored.
TEST_F(AdMobHandlerTest, ALoadThatNeverAnswersIsGivenUpAndItsLateAnswerDropped) {
  AdMobHandler* handler = Start();
  net->hold = true;
  handler->RequestRewardedVideo();
  RunSeconds(AdMobHandler::kLoadAnswerTimeout - 1);
  handler->RequestRewardedVideo();
  EXPECT_EQ(net->requests.size(), 1u) << "still waiting for the first answer";
  // The two waits add up to half a second past the timeout: 1 s short of it, then 1.5 s more.
  RunSeconds(1.5);
  handler->RequestRewardedVideo();
  ASSERT_EQ(net->requests.size(), 2u) << "the lost load is given up";
  net->hold = false;
  // Both loads were made while answers were held, so both are delivered now: the abandoned one and
  // the current one.
  net->Release();
  rt.Frame();
  ASSERT_EQ(net->rewardeds.size(), 2u);
  EXPECT_TRUE(net->rewardeds[0]->destroyed) << "the late answer is released";
  EXPECT_FALSE(net->rewardeds[1]->destroyed);
  EXPECT_TRUE(handler->IsRewardedVideoLoaded());
}

TEST_F(AdMobHandlerTest, InterstitialShowsThenClosingAnswersTrueResetsPacingAndLoadsTheNext) {
  AdMobHandler* handler = Start();
  // Set after Start, so the load and show answers below come from another thread and have to pass
  // through the main thread's queue.
  net->fromOtherThread = true;
  handler->RequestInterstitial();
  AdsManager::ExecuteMainThreadEvents();
  ASSERT_TRUE(AdsManager::IsInterstitialLoaded());
  std::vector<std::string> events;
  AdsManager::OnInterstitialDisplayedEvent.AddListener([&] { events.push_back("displayed"); });
  AdsManager::OnInterstitialHiddenEvent.AddListener([&] { events.push_back("hidden"); });
  AdsManager::SetInterstitialDelayTime(-1);  // pacing passed
  std::vector<bool> answers;
  std::thread::id answeredOn;
  AdsManager::ShowInterstitial([&](bool shown) {
    answers.push_back(shown);
    answeredOn = std::this_thread::get_id();
  });
  // The network has the show request, but its answers have not been pumped, so no listener has
  // been called yet.
  EXPECT_TRUE(events.empty());
  // One frame carries the whole sequence: opened, closed, the caller's answer and the request for
  // the next interstitial.
  rt.Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"displayed", "hidden"}));
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(answeredOn, std::this_thread::get_id());
  EXPECT_FALSE(AdsManager::CheckInterstitialTime()) << "the pacing clock restarted at the close";
  EXPECT_EQ(net->requests.size(), 2u) << "the next interstitial is loading";
  EXPECT_TRUE(logs.Contains("[AdsManager]: HandleInterstitialOpened event received"));
  EXPECT_TRUE(logs.Contains("[AdsManager]: HandleInterstitialClosed event received"));
}

// A paid video reports both a reward and a close. The caller must be answered at the reward and
// not a second time at the close.
TEST_F(AdMobHandlerTest, RewardAnswersTrueOnceOnTheMainThreadAndRequestsTheNextVideo) {
  AdMobHandler* handler = Start();
  net->fromOtherThread = true;
  handler->RequestRewardedVideo();
  EXPECT_FALSE(AdsManager::IsRewardBasedVideoLoaded()) << "the answer waits for the pump";
  AdsManager::ExecuteMainThreadEvents();
  ASSERT_TRUE(AdsManager::IsRewardBasedVideoLoaded());

  std::vector<std::string> events;
  std::vector<std::thread::id> threads;
  // Builds a listener that records the event's name and thread. The name is captured by value
  // because it is a parameter of this lambda and is gone when the listener runs; the vectors are
  // captured by reference.
  auto note = [&](const char* e) {
    return [&, e] {
      events.push_back(e);
      threads.push_back(std::this_thread::get_id());
    };
  };
  AdsManager::OnRewardedAdDisplayedEvent.AddListener(note("displayed"));
  AdsManager::OnRewardedAdReceivedRewardEvent.AddListener(note("reward"));
  AdsManager::OnRewardedAdHiddenEvent.AddListener(note("hidden"));
  std::vector<bool> answers;
  AdsManager::ShowRewardBasedVideo([&](bool paid) {
    answers.push_back(paid);
    threads.push_back(std::this_thread::get_id());
  });
  // Three frames leave room for the show's answers, the load requested at the reward and that
  // load's own answer to pass through the queue.
  for (int i = 0; i < 3; ++i) rt.Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"displayed", "reward", "hidden"}));
  // Comparing the whole list catches a second answer as well as a wrong one.
  EXPECT_EQ(answers, std::vector<bool>{true});
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_TRUE(logs.Contains("[AdsManager]: HandleRewardBasedVideoRewarded event received"));
  EXPECT_FALSE(AdsManager::CheckInterstitialTime()) << "no interstitial right after a paid video";

  // The next video was requested at the reward and is ready; the old one was released
  // only after it reported closed.
  ASSERT_EQ(net->rewardeds.size(), 2u);
  EXPECT_TRUE(net->rewardeds[0]->destroyed);
  EXPECT_TRUE(AdsManager::IsRewardBasedVideoLoaded());
}

// A pending show callback must not be left waiting when a newer load fails: the failure answers it
// with false, raises the event and starts the usual 2 s wait.
TEST_F(AdMobHandlerTest, ARewardedLoadFailureAnswersThePendingShowFalseAndRetries) {
  StartWithAVideoLoaded();
  // The video starts and stays on screen; meanwhile a new load is asked for and fails.
  net->hold = true;
  std::vector<bool> answers;
  AdsManager::ShowRewardBasedVideo([&](bool paid) { answers.push_back(paid); });
  // The show's answers stay held, while the load requested next is answered at once.
  net->hold = false;
  net->failLoad = true;
  int failedEvents = 0;
  AdsManager::OnRewardedAdLoadFailedEvent.AddListener([&] { ++failedEvents; });
  AdsManager::RequestRewardBasedVideo();
  rt.Frame();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(failedEvents, 1);
  EXPECT_TRUE(logs.Contains("[AdsManager]: HandleRewardBasedVideoFailedToLoad event received with message: No fill."));
  EXPECT_NEAR(SecondsUntilRequests(net->requests.size() + 1), 2.0, 1.5 / 60);
  // The show's own answers were never released; they are discarded here undelivered.
  net->DropHeld();
}

// A failed show takes the same way out as a failed load: the same event, the video no longer
// counted as loaded, and a new load after the first wait of 2 s.
TEST_F(AdMobHandlerTest, AVideoThatFailsToShowAnswersFalseAndLoadsAgainAfterTheWait) {
  AdMobHandler* handler = StartWithAVideoLoaded();
  net->failShow = true;
  std::vector<bool> answers;
  int failedEvents = 0;
  AdsManager::OnRewardedAdLoadFailedEvent.AddListener([&] { ++failedEvents; });
  AdsManager::ShowRewardBasedVideo([&](bool paid) { answers.push_back(paid); }, false);
  rt.Frame();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(failedEvents, 1);
  EXPECT_FALSE(handler->IsRewardedVideoLoaded());
  EXPECT_TRUE(logs.Contains(
      "[AdsManager]: HandleRewardBasedVideoFailedToShow event received with message: Could not show."));
  EXPECT_NEAR(SecondsUntilRequests(2), 2.0, 1.5 / 60);
  // The request has just gone out; its answer is handled in the following frame.
  rt.Frame();
  EXPECT_TRUE(handler->IsRewardedVideoLoaded());
}

// Without a reward, the close has to request the next video. Unlike after a failure there is no
// wait: the second request is out after one frame.
TEST_F(AdMobHandlerTest, AVideoClosedBeforeItPaysLoadsTheNextOne) {
  AdMobHandler* handler = StartWithAVideoLoaded();
  net->payReward = false;
  AdsManager::ShowRewardBasedVideo([](bool) {}, false);
  rt.Frame();
  EXPECT_EQ(net->requests.size(), 2u);
  // This second frame handles the answer to the load that the close requested.
  rt.Frame();
  EXPECT_TRUE(handler->IsRewardedVideoLoaded()) << "a video is ready for the next offer";
}

TEST_F(AdMobHandlerTest, BannerIsPlacedAtTheConfiguredEdgeAndSize) {
  struct Case {
    AdMobData::BannerPlacementType type;
    BannerPosition position;
    engine::AdSize size;
    engine::AdPosition edge;
  };
  // The last case casts 9 to the type and expects the 320 by 50 size, while the edge still follows
  // the configured position.
  for (Case c : {Case{AdMobData::BannerPlacementType::Banner, BannerPosition::Bottom, {320, 50}, engine::AdPosition::Bottom},
                 Case{AdMobData::BannerPlacementType::MediumRectangle, BannerPosition::Top, {300, 250}, engine::AdPosition::Top},
                 Case{AdMobData::BannerPlacementType::IABBanner, BannerPosition::Bottom, {468, 60}, engine::AdPosition::Bottom},
                 Case{AdMobData::BannerPlacementType::Leaderboard, BannerPosition::Top, {728, 90}, engine::AdPosition::Top},
                 Case{static_cast<AdMobData::BannerPlacementType>(9), BannerPosition::Top, {320, 50}, engine::AdPosition::Top}}) {
    // The old adapter is dropped before the network is replaced, and the type and position are set
    // before Start reads them. With a new network in each pass, banners[0] belongs to the case at
    // hand.
    AdsManager::ResetForTests();
    net = std::make_shared<TestAdsNetwork>();
    bannerType = c.type;
    bannerPosition = c.position;
    Start();
    AdsManager::ShowBanner();
    ASSERT_EQ(net->banners.size(), 1u);
    const auto& banner = *net->banners[0];
    EXPECT_EQ(banner.size, c.size) << int(c.type);
    EXPECT_EQ(banner.position, c.edge) << int(c.type);
    EXPECT_EQ(banner.unit, AdMobData().androidBannerID);
    EXPECT_TRUE(banner.IsVisible());
  }
}

// Showing, hiding and destroying act on the view at once, while loaded, failed and clicked reach
// the listeners through the pump.
TEST_F(AdMobHandlerTest, BannerShowHideDestroyAndItsEvents) {
  AdMobHandler* handler = Start();
  int loaded = 0, failed = 0, clicked = 0;
  AdsManager::OnBannerAdLoadedEvent.AddListener([&] { ++loaded; });
  AdsManager::OnBannerAdLoadFailedEvent.AddListener([&] { ++failed; });
  AdsManager::OnBannerAdClickedEvent.AddListener([&] { ++clicked; });
  handler->ShowBanner();
  AdsManager::ExecuteMainThreadEvents();
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(logs.Contains("[AdsManager]: HandleAdLoaded event received"));
  net->banners[0]->FireClicked();
  AdsManager::ExecuteMainThreadEvents();
  EXPECT_EQ(clicked, 1);

  handler->HideBanner();
  EXPECT_FALSE(net->banners[0]->IsVisible());
  handler->ShowBanner();
  EXPECT_EQ(net->banners.size(), 1u) << "showing again reuses the view";
  EXPECT_TRUE(net->banners[0]->IsVisible());
  handler->DestroyBanner();
  EXPECT_TRUE(net->banners[0]->destroyed);

  net->failLoad = true;
  // The old view was destroyed, so this show has to create a second one, and that one meets the
  // failing load.
  handler->ShowBanner();
  ASSERT_EQ(net->banners.size(), 2u);
  AdsManager::ExecuteMainThreadEvents();
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(logs.Contains("[AdsManager]: HandleFailedToReceiveAd event received with message: No fill."));
}

// The adapter is built directly and not installed in the facade, so the test owns it and can
// destroy it at a chosen moment.
TEST_F(AdMobHandlerTest, QueuedWorkForAGoneAdapterDoesNothing) {
  // Init receives a plain pointer to this record. It is declared before the handler, so it
  // outlives it.
  AdsData data;
  data.bannerType = data.interstitialType = data.rewardedVideoType = AdvertisingModules::AdMob;
  auto handler = std::make_unique<AdMobHandler>(net);
  handler->Init(&data);
  AdsManager::ExecuteMainThreadEvents();
  ASSERT_TRUE(handler->IsInitialized());
  net->fromOtherThread = true;
  handler->RequestInterstitial();
  handler->RequestRewardedVideo();
  int events = 0;
  AdsManager::OnInterstitialLoadedEvent.AddListener([&] { ++events; });
  AdsManager::OnRewardedAdLoadedEvent.AddListener([&] { ++events; });
  // Shows that both answers really are waiting. Without this check, zero events at the end could
  // simply mean that nothing had been queued.
  ASSERT_EQ(AdsManager::MainThreadEventsCount(), 2);
  handler.reset();  // gone with its answers still queued
  AdsManager::ExecuteMainThreadEvents();
  EXPECT_EQ(events, 0);
}

TEST_F(AdMobHandlerTest, ShutdownWithTheSimulatedNetworksCallbacksInFlightIsClean) {
  // The desktop network's own threads, fast and flaky, with loads, shows and retries in
  // flight when the facade goes; run under ThreadSanitizer as well.
  engine::SimulatedAdsSettings s;
  s.initDelaySeconds = 0;
  s.loadDelaySeconds = 0.002;
  s.loadFailureRate = 0.5;
  // With half the loads and nearly a third of the shows failing, successes, failures and retries
  // overlap within the 60 rounds.
  s.showFailureRate = 0.3;
  s.interstitialShowSeconds = s.rewardedWatchSeconds = s.closeDelaySeconds = 0.001;
  s.clickRate = 0.5;
  auto network = std::make_shared<engine::SimulatedAdsNetwork>(s);
  std::weak_ptr<engine::SimulatedAdsNetwork> weak = network;
  // Not pumped here, because the network answers from its own threads and the answer may not be
  // queued yet.
  AdMobHandler* handler = Start(network, false);
  // Drops the test's own reference. If it were kept, the weak pointer could not expire at the end.
  network.reset();
  int answers = 0;
  std::vector<std::thread::id> raisedOn;
  AdsManager::OnRewardedAdHiddenEvent.AddListener([&] { raisedOn.push_back(std::this_thread::get_id()); });
  AdsManager::OnInterstitialLoadedEvent.AddListener([&] { raisedOn.push_back(std::this_thread::get_id()); });
  // The network's threads run in real time, so each frame is paired with a real sleep. The limit
  // of 200 rounds keeps a start that never completes from hanging the test.
  for (int frame = 0; frame < 200 && !handler->IsInitialized(); ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rt.Frame();
  }
  ASSERT_TRUE(handler->IsInitialized());
  for (int round = 0; round < 60; ++round) {
    AdsManager::RequestInterstitial();
    AdsManager::RequestRewardBasedVideo();
    // Shown only when a video is ready. Paid and unpaid outcomes both count as answers, so the
    // total depends on timing and chance and is only checked to be above zero.
    if (AdsManager::IsRewardBasedVideoLoaded()) AdsManager::ShowRewardBasedVideo([&](bool) { ++answers; }, false);
    AdsManager::ShowBanner();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rt.Frame();
  }
  EXPECT_GT(answers, 0);
  EXPECT_FALSE(raisedOn.empty());
  for (auto id : raisedOn) EXPECT_EQ(id, std::this_thread::get_id());
  AdsManager::ResetForTests();  // adapter and network go with work in flight
  EXPECT_TRUE(weak.expired()) << "the network was released and its threads joined";
  // Frames after the shutdown give anything still queued a chance to run with the adapter already
  // gone.
  rt.RunFrames(5);
}

// The record is read from the settings asset and range-checked. The second document is refused for
// a rate of 2, and the 0.5 and the reader's reason show that the refusal leaves the target alone
// and names the field.
TEST(AdsDataSimulatedNetworkTest, TheAssetsRecordTunesTheSimulatedNetworkAndIsChecked) {
  AdsData d;
  engine::JsonReader ok("ads_settings.json");
  ASSERT_TRUE(AdsData::FromJson(nlohmann::json::parse(R"({"simulatedAdsNetwork": {"loadFailureRate": 0.5, "seed": 9}})"),
                                d, ok));
  EXPECT_EQ(d.simulatedAdsNetwork.loadFailureRate, 0.5);
  EXPECT_EQ(d.simulatedAdsNetwork.seed, 9u);

  // A new reader, so the reason checked below can only come from the refused document.
  engine::JsonReader bad("ads_settings.json");
  EXPECT_FALSE(AdsData::FromJson(nlohmann::json::parse(R"({"simulatedAdsNetwork": {"loadFailureRate": 2}})"), d, bad));
  EXPECT_NE(bad.reason().find("simulatedAdsNetwork.loadFailureRate"), std::string::npos) << bad.reason();
  EXPECT_EQ(d.simulatedAdsNetwork.loadFailureRate, 0.5) << "a rejected asset changes nothing";
}

}  // namespace
