// The desktop ads network: answers from its own threads, in a show's order, reproducible
// from its seed, and a clean stop with answers still pending.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/SimulatedAdsNetwork.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

/// Collects event names and the threads they came on; waits for a count of them.
class Journal {
 public:
  // Called from the network's threads. The event and its thread go in under one lock, so the two
  // lists stay the same length and match index by index.
  void Add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    threads_.push_back(std::this_thread::get_id());
    changed_.notify_all();
  }
  /// Waits (up to 5 s) until n events are in; returns the events.
  std::vector<std::string> WaitFor(size_t n) {
    // The count is tested under the lock, so an event added before the wait starts is not missed.
    // After a timeout the list is shorter than n, and it can also be longer, so callers compare
    // the contents or the size.
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 5s, [&] { return events_.size() >= n; });
    return events_;
  }
  // Takes what is there without waiting, for tests which show that nothing more has come.
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::thread::id> Threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  std::vector<std::thread::id> threads_;
};

// Delays of a millisecond or two keep the tests short, and zero failure and click rates make the
// order of events fixed. Tests of failures or of timing raise just the member they need.
SimulatedAdsSettings Fast() {
  SimulatedAdsSettings s;
  s.initDelaySeconds = 0.001;
  s.loadDelaySeconds = 0.001;
  s.loadFailureRate = 0;
  s.showFailureRate = 0;
  s.clickRate = 0;
  s.interstitialShowSeconds = 0.002;
  s.rewardedWatchSeconds = 0.002;
  s.closeDelaySeconds = 0.001;
  return s;
}

// The handlers hold the journal by reference, so it must outlive every callback. The tests declare
// it before the network, which is therefore destroyed first.
FullScreenContentHandlers Record(Journal& j) {
  FullScreenContentHandlers h;
  h.onAdFullScreenContentOpened = [&j] { j.Add("opened"); };
  h.onAdFullScreenContentClosed = [&j] { j.Add("closed"); };
  h.onAdFullScreenContentFailed = [&j](const AdError& e) { j.Add("failed: " + e.message); };
  // A payment without value gets a name of its own, so a test expecting "paid" also checks that
  // the amount is above zero.
  h.onAdPaid = [&j](const AdValue& v) { j.Add(v.valueMicros > 0 ? "paid" : "paid nothing"); };
  h.onAdClicked = [&j] { j.Add("clicked"); };
  return h;
}

/// Loads an ad through `load`, which hands the load callback it is given to the network,
/// and waits (up to 5 s) for the ad; null when none came. The callback shares the answer
/// with the wait, so one arriving after the wait gave up still has somewhere to go.
template <class Ad, class Load>
std::shared_ptr<Ad> LoadAndWait(Load load) {
  struct Answer {
    std::mutex m;
    std::condition_variable cv;
    std::shared_ptr<Ad> ad;
  };
  auto answer = std::make_shared<Answer>();
  load([answer](std::shared_ptr<Ad> a, std::optional<LoadAdError>) {
    std::lock_guard lock(answer->m);
    answer->ad = std::move(a);
    answer->cv.notify_all();
  });
  std::unique_lock lock(answer->m);
  // The wait is for an ad and not for an answer, so a failed load uses up the full 5 s before null
  // is returned.
  answer->cv.wait_for(lock, 5s, [&] { return answer->ad != nullptr; });
  return answer->ad;
}

std::shared_ptr<RewardedAd> LoadRewardedAd(SimulatedAdsNetwork& net) {
  return LoadAndWait<RewardedAd>([&](auto done) { net.LoadRewarded("unit-r", {}, std::move(done)); });
}

std::shared_ptr<InterstitialAd> LoadInterstitialAd(SimulatedAdsNetwork& net) {
  return LoadAndWait<InterstitialAd>([&](auto done) { net.LoadInterstitial("unit-i", {}, std::move(done)); });
}

TEST(SimulatedAdsNetworkTest, RewardedShowRunsOpenedPaidRewardClosedAllOffTheCallersThread) {
  Journal j;
  SimulatedAdsNetwork net(Fast());
  net.Initialize([&](const InitializationStatus& s) { j.Add(s.ready ? "init" : "init failed"); });
  AdRequest request;
  request.AddExtra("npa", "1");
  std::shared_ptr<RewardedAd> ad = LoadAndWait<RewardedAd>([&](auto done) {
    // The journal entry is made before the answer is passed on, so "loaded" is already in the list
    // when LoadAndWait returns.
    net.LoadRewarded("unit-r", request, [&j, done](std::shared_ptr<RewardedAd> a, std::optional<LoadAdError> e) {
      j.Add(e ? "load failed" : "loaded");
      done(std::move(a), e);
    });
  });
  ASSERT_NE(ad, nullptr);
  // Initialisation and load may finish in either order. Both must be in before the show starts,
  // because the show's events are taken from index 2 onwards.
  ASSERT_EQ(j.WaitFor(2).size(), 2u);
  EXPECT_TRUE(ad->CanShowAd());
  EXPECT_NE(ad->GetResponseInfo().find("unit-r"), std::string::npos);

  ad->SetHandlers(Record(j));
  ad->Show([&](const AdReward& r) { j.Add(r.amount > 0 ? "reward" : "reward of nothing"); });
  EXPECT_FALSE(ad->CanShowAd()) << "an ad shows once";
  auto events = j.WaitFor(6);
  ASSERT_EQ(events.size(), 6u);
  std::vector<std::string> show(events.begin() + 2, events.end());
  EXPECT_EQ(show, (std::vector<std::string>{"opened", "paid", "reward", "closed"}));
  // This covers the initialisation and load callbacks as well as the show's, since they went into
  // the same journal.
  for (std::thread::id id : j.Threads()) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(SimulatedAdsNetworkTest, InterstitialShowsOnceAndASecondShowReportsFailedToShow) {
  Journal j;
  SimulatedAdsNetwork net(Fast());
  std::shared_ptr<InterstitialAd> ad = LoadInterstitialAd(net);
  ASSERT_NE(ad, nullptr);
  ad->SetHandlers(Record(j));
  ad->Show();
  EXPECT_EQ(j.WaitFor(3), (std::vector<std::string>{"opened", "paid", "closed"}));
  // A second show is not ignored: it comes back through the failure handler as the fourth event.
  ad->Show();
  EXPECT_EQ(j.WaitFor(4).back(), "failed: The ad has already been shown.");
}

TEST(SimulatedAdsNetworkTest, FailuresFollowTheRatesAndTheSeedReplaysThem) {
  // Ten loads each on two networks with one seed, and on a third with another seed.
  auto outcomes = [](uint64_t seed, double rate) {
    SimulatedAdsSettings s = Fast();
    s.seed = seed;
    s.loadFailureRate = rate;
    SimulatedAdsNetwork net(s);
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> answers(10, -1);  // by request index: 1 loaded, 0 failed
    int done = 0;
    for (int i = 0; i < 10; ++i)
      net.LoadInterstitial("unit", {}, [&, i](std::shared_ptr<InterstitialAd> a, std::optional<LoadAdError> e) {
        std::lock_guard lock(m);
        // Answers are stored by request index because they may arrive in any order. Without that,
        // two runs with one seed could differ merely by thread timing.
        answers[i] = a != nullptr;
        if (e) {
          // The response info is taken from the error itself, so the check fixes the layout and
          // the other parts without fixing that text.
          EXPECT_EQ(e->ToString(), "Code: 3, Domain: simulated-ads, Message: No fill., Response: " + e->responseInfo);
        }
        ++done;
        cv.notify_all();
      });
    std::unique_lock lock(m);
    cv.wait_for(lock, 5s, [&] { return done == 10; });
    return answers;
  };
  std::vector<int> a = outcomes(7, 0.5), b = outcomes(7, 0.5), c = outcomes(8, 0.5);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // At the two ends of the range chance plays no part: rate 1 fails all ten loads and rate 0
  // serves all ten.
  EXPECT_EQ(outcomes(7, 1.0), std::vector<int>(10, 0));
  EXPECT_EQ(outcomes(7, 0.0), std::vector<int>(10, 1));
}

TEST(SimulatedAdsNetworkTest, ShowFailureRateOneReportsFailedToShowAndNoOpened) {
  SimulatedAdsSettings s = Fast();
  s.showFailureRate = 1;
  Journal j;
  SimulatedAdsNetwork net(s);
  std::shared_ptr<RewardedAd> ad = LoadRewardedAd(net);
  ASSERT_NE(ad, nullptr);
  ad->SetHandlers(Record(j));
  ad->Show([&](const AdReward&) { j.Add("reward"); });
  EXPECT_EQ(j.WaitFor(1), std::vector<std::string>{"failed: The ad failed to show."});
  // A show with these settings takes about 3 ms (2 ms of watching, 1 ms to close), so after 20 ms
  // a stray "opened" or "reward" would normally have come in.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(j.Events().size(), 1u);
}

TEST(SimulatedAdsNetworkTest, EmptyUnitIdIsAnInvalidRequest) {
  Journal j;
  SimulatedAdsNetwork net(Fast());
  net.LoadRewarded("", {}, [&](std::shared_ptr<RewardedAd> a, std::optional<LoadAdError> e) {
    // All three must hold: no ad, an error, and code 1. A no-fill, which has code 3, would be
    // written down as "served".
    j.Add(!a && e && e->code == 1 ? "invalid" : "served");
  });
  EXPECT_EQ(j.WaitFor(1), std::vector<std::string>{"invalid"});
}

TEST(SimulatedAdsNetworkTest, BannerSitsAtItsEdgeShowsWhenLoadedAndIsSilentOnceDestroyed) {
  Journal j;
  SimulatedAdsNetwork net(Fast());
  auto banner = net.CreateBannerView("unit-b", AdSize::MediumRectangle, AdPosition::Top);
  EXPECT_EQ(banner->GetSize(), (AdSize{300, 250}));
  EXPECT_EQ(banner->GetPosition(), AdPosition::Top);
  BannerHandlers h;
  h.onBannerAdLoaded = [&] { j.Add("loaded"); };
  h.onBannerAdLoadFailed = [&](const LoadAdError&) { j.Add("failed"); };
  h.onAdPaid = [&](const AdValue&) { j.Add("paid"); };
  banner->SetHandlers(h);
  // Creating a banner does not show it; it turns visible with its first successful load, without a
  // call to Show.
  EXPECT_FALSE(banner->IsVisible());
  banner->LoadAd({});
  EXPECT_EQ(j.WaitFor(2), (std::vector<std::string>{"loaded", "paid"}));
  EXPECT_TRUE(banner->IsVisible());
  banner->Hide();
  EXPECT_FALSE(banner->IsVisible());
  banner->Show();
  EXPECT_TRUE(banner->IsVisible());

  // The second load is still on its way when the banner is destroyed, so its "loaded" and "paid"
  // would make the count 4 if they were reported.
  banner->LoadAd({});
  banner->Destroy();
  EXPECT_FALSE(banner->IsVisible());
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(j.Events().size(), 2u) << "a destroyed banner reports nothing";
}

TEST(SimulatedAdsNetworkTest, DestroyedAdReportsNothingMoreOfItsShow) {
  SimulatedAdsSettings s = Fast();
  // The longer watch time leaves a gap between "paid" and "reward" in which the ad can be
  // destroyed.
  s.rewardedWatchSeconds = 0.05;
  Journal j;
  SimulatedAdsNetwork net(s);
  std::shared_ptr<RewardedAd> ad = LoadRewardedAd(net);
  ASSERT_NE(ad, nullptr);
  ad->SetHandlers(Record(j));
  ad->Show([&](const AdReward&) { j.Add("reward"); });
  j.WaitFor(2);
  ad->Destroy();
  // 100 ms is well past the 50 ms of watching and the 1 ms to close, so the rest of the show would
  // have been reported by now.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(j.Events(), (std::vector<std::string>{"opened", "paid"}));
}

TEST(SimulatedAdsNetworkTest, StoppingDropsPendingAnswersAndWaitsForTheOneRunning) {
  // Both live outside the block because callbacks may write to them until the network's destructor
  // has returned.
  std::atomic<int> answers{0};
  std::atomic<bool> slowFinished{false};
  {
    SimulatedAdsSettings s = Fast();
    // Without a delay the initialisation answer starts at once, while the loads at 0.2 s are still
    // pending when the block ends.
    s.initDelaySeconds = 0;
    s.loadDelaySeconds = 0.2;
    SimulatedAdsNetwork net(s);
    // Declared after the network and so destroyed before it. That is allowed because the callback
    // writes it only at its start, and the loop below waits for that write.
    std::atomic<bool> slowStarted{false};
    // One answer that is running when the network stops...
    net.Initialize([&](const InitializationStatus&) {
      slowStarted = true;
      std::this_thread::sleep_for(50ms);
      slowFinished = true;
    });
    while (!slowStarted) std::this_thread::yield();
    // ...and many not yet due, holding ads and callbacks that must simply be released.
    for (int i = 0; i < 50; ++i) {
      net.LoadRewarded("unit", {}, [&](std::shared_ptr<RewardedAd>, std::optional<LoadAdError>) { ++answers; });
      // The returned banner is let go at the end of the statement, with its load still pending.
      net.CreateBannerView("unit-b", AdSize::Banner, AdPosition::Bottom)->LoadAd({});
    }
  }
  EXPECT_TRUE(slowFinished) << "the running answer finished before the network was gone";
  // Waits beyond the 200 ms at which the loads were due, so an answer that was not dropped would
  // be counted.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(answers, 0);
}

TEST(SimulatedAdsNetworkTest, AnAdOutlivingItsNetworkCannotShowAndReportsNothing) {
  Journal j;
  std::shared_ptr<InterstitialAd> ad;
  {
    SimulatedAdsNetwork net(Fast());
    ad = LoadInterstitialAd(net);
    ASSERT_NE(ad, nullptr);
    ad->SetHandlers(Record(j));
  }
  EXPECT_FALSE(ad->CanShowAd());
  // Unlike a second show on a living network, this one does not even report a failure, as the
  // empty journal shows.
  ad->Show();
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(j.Events().empty());
}

TEST(SimulatedAdsNetworkTest, ManyLoadsFromManyThreadsAllAnswerOnce) {
  SimulatedAdsSettings s = Fast();
  s.loadFailureRate = 0.3;
  s.workerThreads = 4;
  std::atomic<int> answered{0};
  SimulatedAdsNetwork net(s);
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t)
    callers.emplace_back([&] {
      for (int i = 0; i < 100; ++i)
        net.LoadInterstitial("unit", {}, [&](std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>) {
          ++answered;
        });
    });
  for (auto& c : callers) c.join();
  // Polls for up to about 5 s and stops early at 400, which is 4 threads with 100 loads each.
  // Loads that fail at the 0.3 rate answer too, so they count towards the total.
  for (int i = 0; i < 500 && answered < 400; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(answered, 400);
}

TEST(SimulatedAdsNetworkTest, DestroyedFromItsOwnCallbackEndsCleanly) {
  std::atomic<bool> done{false};
  auto net = std::make_shared<SimulatedAdsNetwork>(Fast());
  std::weak_ptr<SimulatedAdsNetwork> weak = net;
  // After net.reset() this shared holder has the only strong reference. The callback captures the
  // holder, so it can destroy the network from inside itself.
  auto holder = std::make_shared<std::shared_ptr<SimulatedAdsNetwork>>(net);
  net.reset();
  // Holds the callback back until Initialize has returned to the test. Otherwise the network could
  // be destroyed while this thread is still inside one of its methods.
  std::atomic<bool> called{false};
  (*holder)->Initialize([holder, &done, &called](const InitializationStatus&) {
    while (!called) std::this_thread::yield();
    // The destructor runs here on the callback's own thread, so it cannot wait for this callback
    // to end: that would never finish, and done would stay false.
    holder->reset();  // the last reference goes inside the callback
    done = true;
  });
  called = true;
  for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(done);
  // Shows that nothing else, such as a worker thread, still keeps the network alive.
  EXPECT_TRUE(weak.expired());
}

TEST(SimulatedAdsNetworkTest, SettingsOutOfRangeAreMadeSafe) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double delay, rate;
    int workers;
    double wantDelay, wantRate;
    int wantWorkers;
  };
  // Negative, NaN and infinite delays all become 0; infinity is not cut to some longest delay.
  // Rates are held to 0 to 1, with NaN as 0, and workers to 1 to 16, so 99 gives 16. The last case
  // is in range and passes unchanged.
  for (const Case& c : {Case{-1, -0.5, 0, 0, 0, 1}, Case{nan, nan, -3, 0, 0, 1}, Case{inf, 2, 99, 0, 1, 16},
                        Case{0.25, 0.75, 3, 0.25, 0.75, 3}}) {
    SimulatedAdsSettings s;
    s.loadDelaySeconds = c.delay;
    s.loadFailureRate = c.rate;
    s.workerThreads = c.workers;
    SimulatedAdsSettings got = s.Sanitised();
    EXPECT_EQ(got.loadDelaySeconds, c.wantDelay) << c.delay;
    EXPECT_EQ(got.loadFailureRate, c.wantRate) << c.rate;
    EXPECT_EQ(got.workerThreads, c.wantWorkers) << c.workers;
  }
}

TEST(SimulatedAdsNetworkTest, SettingsRecordIsReadWithinItsLimits) {
  SimulatedAdsSettings s;
  JsonReader ok("ads_settings.json");
  ASSERT_TRUE(SimulatedAdsSettings::FromJson(
      nlohmann::json::parse(R"({"loadDelaySeconds": 2.5, "loadFailureRate": 0.25, "seed": 42, "workerThreads": 3})"), s,
      ok));
  EXPECT_EQ(s.loadDelaySeconds, 2.5);
  EXPECT_EQ(s.loadFailureRate, 0.25);
  EXPECT_EQ(s.seed, 42u);
  EXPECT_EQ(s.workerThreads, 3);
  EXPECT_EQ(s.showFailureRate, SimulatedAdsSettings().showFailureRate) << "absent members keep their value";

  struct Bad {
    const char* json;
    const char* place;
  };
  // Reading a record is stricter than Sanitised: a rate of 1.5 or 0 workers is refused here, not
  // moved into range.
  for (Bad bad : {Bad{R"({"loadFailureRate": 1.5})", "loadFailureRate"}, Bad{R"({"seed": -1})", "seed"},
                  Bad{R"({"closeDelaySeconds": "soon"})", "closeDelaySeconds"},
                  Bad{R"({"workerThreads": 0})", "workerThreads"}, Bad{R"([1, 2])", ""}}) {
    // Each case starts from a copy of the values accepted above, so the checks for 2.5 and 42
    // would show a change made before the refusal.
    SimulatedAdsSettings kept = s;
    JsonReader r("ads_settings.json");
    EXPECT_FALSE(SimulatedAdsSettings::FromJson(nlohmann::json::parse(bad.json), kept, r)) << bad.json;
    EXPECT_NE(r.reason().find(bad.place), std::string::npos) << r.reason();
    EXPECT_EQ(kept.loadDelaySeconds, 2.5) << "nothing is taken from a rejected record";
    EXPECT_EQ(kept.seed, 42u);
  }
}

}  // namespace
}  // namespace engine
