// An ads network for tests: records every request (kind, ad unit, the "npa" extra), every
// banner view and show, and answers as it is switched: init, loads and shows succeed or
// fail; answers come at once or are held until the test releases them; and they run on
// the calling thread or on another thread (joined before the call returns, so a test stays
// deterministic while the receiver still sees a foreign thread).
//
// Held answers keep their order. Events an answer raises (a show's opened, reward, closed)
// are held behind it, so a test can release a show one step at a time.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/AdsNetwork.h"

namespace adstest {

class TestAdsNetwork final : public engine::AdsNetwork {
 public:
  enum class Kind { Interstitial, Rewarded, Banner };
  struct Request {
    Kind kind;
    std::string adUnitId;
    std::string npa;  // the "npa" extra; empty when absent
  };

  // Switches, set by the test between calls.
  bool failInit = false;
  bool failLoad = false;
  bool failShow = false;
  /// A shown rewarded ad pays before it closes.
  bool payReward = true;
  /// A shown ad closes by itself after opening (and paying).
  bool closeAfterShow = true;
  /// Answers wait for Release.
  bool hold = false;
  /// Answers run on another thread.
  bool fromOtherThread = false;

  // Journal.
  int initCalls = 0;
  std::optional<engine::RequestConfiguration> configuration;
  std::optional<bool> pauseOnBackground;
  std::vector<Request> requests;

  class Ad;
  class Interstitial;
  class Rewarded;
  class Banner;
  std::vector<std::shared_ptr<Interstitial>> interstitials;
  std::vector<std::shared_ptr<Rewarded>> rewardeds;
  std::vector<std::shared_ptr<Banner>> banners;

  ~TestAdsNetwork() override { DropHeld(); }

  /// Runs an answer now or holds it, as switched.
  void Deliver(std::function<void()> fn) {
    {
      std::lock_guard lock(mutex_);
      if (hold || releasing_) {
        held_.push_back(std::move(fn));
        return;
      }
    }
    RunOn(fromOtherThread, fn);
  }

  /// Runs the held answers in order, with those they raise, until none is left or max
  /// have run; returns how many ran.
  int Release(int max = 1 << 30, bool onOtherThread = false) {
    int ran = 0;
    auto loop = [&] {
      for (;;) {
        std::function<void()> fn;
        {
          std::lock_guard lock(mutex_);
          if (held_.empty() || ran >= max) {
            releasing_ = false;
            return;
          }
          fn = std::move(held_.front());
          held_.pop_front();
          releasing_ = true;  // what this answer raises queues behind it
        }
        fn();
        ++ran;
      }
    };
    RunOn(onOtherThread, loop);
    return ran;
  }
  size_t HeldCount() const {
    std::lock_guard lock(mutex_);
    return held_.size();
  }
  /// Forgets the held answers without running them.
  void DropHeld() {
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(held_);
  }

  void Initialize(InitCompletion completion) override {
    ++initCalls;
    bool ok = !failInit;
    Deliver([completion = std::move(completion), ok] {
      if (completion) completion(engine::InitializationStatus{ok, ok ? "ready" : "init failed"});
    });
  }
  void SetRequestConfiguration(const engine::RequestConfiguration& c) override { configuration = c; }
  void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground = pause; }

  void LoadInterstitial(const std::string& unit, const engine::AdRequest& request,
                        InterstitialLoadCallback callback) override {
    requests.push_back({Kind::Interstitial, unit, request.Extra("npa")});
    LoadFullScreen<Interstitial>(unit, interstitials, std::move(callback));
  }
  void LoadRewarded(const std::string& unit, const engine::AdRequest& request,
                    RewardedLoadCallback callback) override {
    requests.push_back({Kind::Rewarded, unit, request.Extra("npa")});
    LoadFullScreen<Rewarded>(unit, rewardeds, std::move(callback));
  }
  std::shared_ptr<engine::BannerView> CreateBannerView(const std::string& unit, engine::AdSize size,
                                                       engine::AdPosition position) override {
    auto b = std::make_shared<Banner>(*this, unit, size, position);
    banners.push_back(b);
    return b;
  }

  static engine::LoadAdError LoadError() {
    engine::LoadAdError e;
    e.code = 3;
    e.domain = "test";
    e.message = "No fill.";
    e.responseInfo = "test response";
    return e;
  }
  static engine::AdError ShowError() {
    engine::AdError e;
    e.code = 2;
    e.domain = "test";
    e.message = "Could not show.";
    return e;
  }

  // ---- ad objects ----

  class Ad {
   public:
    Ad(TestAdsNetwork& net, std::string unit) : unit(std::move(unit)), net_(net) {}
    bool CanShow() const {
      std::lock_guard lock(mutex_);
      return !shown && !destroyed;
    }
    void Set(engine::FullScreenContentHandlers h) {
      std::lock_guard lock(mutex_);
      handlers_ = std::move(h);
    }
    void Kill() {
      std::lock_guard lock(mutex_);
      destroyed = true;
    }
    /// Raises an event through the network's delivery (held or at once).
    void FireOpened() { Raise(&engine::FullScreenContentHandlers::onAdFullScreenContentOpened); }
    void FireClosed() { Raise(&engine::FullScreenContentHandlers::onAdFullScreenContentClosed); }
    void FireClicked() { Raise(&engine::FullScreenContentHandlers::onAdClicked); }
    void FirePaid() {
      net_.Deliver([this] {
        if (auto h = Get(&engine::FullScreenContentHandlers::onAdPaid)) h(engine::AdValue{1000, "USD", {}});
      });
    }
    void FireFailedToShow() {
      net_.Deliver([this] {
        if (auto h = Get(&engine::FullScreenContentHandlers::onAdFullScreenContentFailed)) h(ShowError());
      });
    }

    const std::string unit;
    int shows = 0;
    bool shown = false;
    bool destroyed = false;

   protected:
    /// The show's script, as switched: failed, or opened, paid, [reward], [closed].
    void Play(std::function<void()> reward) {
      {
        std::lock_guard lock(mutex_);
        ++shows;
        if (shown || destroyed || net_.failShow) {
          shown = true;
        } else {
          shown = true;
          reward_ = std::move(reward);
        }
      }
      if (net_.failShow) {
        FireFailedToShow();
        return;
      }
      FireOpened();
      FirePaid();
      if (net_.payReward) PayReward();
      if (net_.closeAfterShow) FireClosed();
    }
    void PayReward() {
      net_.Deliver([this] {
        std::function<void()> pay;
        {
          std::lock_guard lock(mutex_);
          if (destroyed) return;
          pay = std::move(reward_);
          reward_ = nullptr;
        }
        if (pay) pay();
      });
    }

   private:
    template <class F>
    F Get(F engine::FullScreenContentHandlers::*m) const {
      std::lock_guard lock(mutex_);
      return destroyed ? F() : handlers_.*m;
    }
    void Raise(std::function<void()> engine::FullScreenContentHandlers::*m) {
      net_.Deliver([this, m] {
        if (auto h = Get(m)) h();
      });
    }

    TestAdsNetwork& net_;
    mutable std::mutex mutex_;
    engine::FullScreenContentHandlers handlers_;
    std::function<void()> reward_;
  };

  class Interstitial final : public engine::InterstitialAd, public Ad {
   public:
    using Ad::Ad;
    bool CanShowAd() const override { return CanShow(); }
    std::string GetResponseInfo() const override { return "test response " + unit; }
    void SetHandlers(engine::FullScreenContentHandlers h) override { Set(std::move(h)); }
    void Destroy() override { Kill(); }
    void Show() override { Play(nullptr); }
  };

  class Rewarded final : public engine::RewardedAd, public Ad {
   public:
    using Ad::Ad;
    bool CanShowAd() const override { return CanShow(); }
    std::string GetResponseInfo() const override { return "test response " + unit; }
    void SetHandlers(engine::FullScreenContentHandlers h) override { Set(std::move(h)); }
    void Destroy() override { Kill(); }
    void Show(RewardHandler onReward) override {
      Play([onReward = std::move(onReward)] {
        if (onReward) onReward(engine::AdReward{"coins", 1});
      });
    }
    /// Pays the reward of the current show (for tests that hold payReward off).
    void FireReward() { PayReward(); }
  };

  class Banner final : public engine::BannerView {
   public:
    Banner(TestAdsNetwork& net, std::string unit, engine::AdSize size, engine::AdPosition position)
        : unit(std::move(unit)), size(size), position(position), net_(net) {}
    void SetHandlers(engine::BannerHandlers h) override {
      std::lock_guard lock(mutex_);
      handlers_ = std::move(h);
    }
    void LoadAd(const engine::AdRequest& request) override {
      net_.requests.push_back({Kind::Banner, unit, request.Extra("npa")});
      ++loads;
      bool fail = net_.failLoad;
      net_.Deliver([this, fail] {
        if (fail) {
          if (auto h = Get(&engine::BannerHandlers::onBannerAdLoadFailed)) h(LoadError());
        } else {
          {
            std::lock_guard lock(mutex_);
            loaded = true;
          }
          if (auto h = Get(&engine::BannerHandlers::onBannerAdLoaded)) h();
        }
      });
    }
    void Show() override {
      shown = true;
      ++shows;
    }
    void Hide() override {
      shown = false;
      ++hides;
    }
    void Destroy() override {
      std::lock_guard lock(mutex_);
      destroyed = true;
    }
    engine::AdSize GetSize() const override { return size; }
    engine::AdPosition GetPosition() const override { return position; }
    bool IsVisible() const override {
      std::lock_guard lock(mutex_);
      return loaded && shown && !destroyed;
    }
    void FireClicked() {
      net_.Deliver([this] {
        if (auto h = Get(&engine::BannerHandlers::onAdClicked)) h();
      });
    }

    const std::string unit;
    const engine::AdSize size;
    const engine::AdPosition position;
    int loads = 0, shows = 0, hides = 0;
    bool shown = false, loaded = false, destroyed = false;

   private:
    template <class F>
    F Get(F engine::BannerHandlers::*m) const {
      std::lock_guard lock(mutex_);
      return destroyed ? F() : handlers_.*m;
    }
    TestAdsNetwork& net_;
    mutable std::mutex mutex_;
    engine::BannerHandlers handlers_;
  };

 private:
  static void RunOn(bool otherThread, const std::function<void()>& fn) {
    if (!otherThread) {
      fn();
      return;
    }
    std::thread t(fn);
    t.join();
  }

  template <class A, class Callback>
  void LoadFullScreen(const std::string& unit, std::vector<std::shared_ptr<A>>& made, Callback callback) {
    if (failLoad) {
      Deliver([callback = std::move(callback)] {
        if (callback) callback(nullptr, LoadError());
      });
      return;
    }
    auto ad = std::make_shared<A>(*this, unit);
    made.push_back(ad);
    Deliver([callback = std::move(callback), ad] {
      if (callback) callback(ad, std::nullopt);
    });
  }

  mutable std::mutex mutex_;
  std::deque<std::function<void()>> held_;
  bool releasing_ = false;
};

}  // namespace adstest
