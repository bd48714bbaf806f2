/*
 * Stands in for a real ads network by turning each call into timed tasks on a small pool of worker
 * threads. Core owns the shared state: a queue ordered by due time, the seeded generator, the
 * request configuration and the workers. Loads and shows draw their outcome on the calling thread,
 * then post a task that reports it; a shown ad posts each later event from the task of the one
 * before. Ads and banners hold the core weakly and guard their own state with their own mutex,
 * which is released before any handler runs. The network's constructor starts the workers and its
 * destructor shuts them down.
 */
#include "engine/platform/SimulatedAdsNetwork.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kDomain = "simulated-ads";
// Error codes as ad networks commonly number them.
constexpr int kInvalidRequest = 1;
constexpr int kNoFill = 3;
// Show errors are numbered apart from load errors: 1 is an invalid request in a LoadAdError but an
// ad already shown in an AdError.
constexpr int kAlreadyShown = 1;
constexpr int kShowFailed = 2;

// NaN and both infinities become 0, as does anything negative: -2 gives 0, 1.5 stays 1.5.
double Delay(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }
// The finite check comes first because std::clamp would hand a NaN straight back. Infinity
// therefore gives 0, not 1, while 1.7 gives 1.
double Rate(double rate) { return std::isfinite(rate) ? std::clamp(rate, 0.0, 1.0) : 0; }

}  // namespace

SimulatedAdsSettings SimulatedAdsSettings::Sanitised() const {
  SimulatedAdsSettings s = *this;
  s.initDelaySeconds = Delay(s.initDelaySeconds);
  s.loadDelaySeconds = Delay(s.loadDelaySeconds);
  s.interstitialShowSeconds = Delay(s.interstitialShowSeconds);
  s.rewardedWatchSeconds = Delay(s.rewardedWatchSeconds);
  s.closeDelaySeconds = Delay(s.closeDelaySeconds);
  s.loadFailureRate = Rate(s.loadFailureRate);
  s.showFailureRate = Rate(s.showFailureRate);
  s.clickRate = Rate(s.clickRate);
  // Without at least one worker no posted task would ever run. 0 becomes 1 and 40 becomes 16.
  s.workerThreads = std::clamp(s.workerThreads, 1, kMaxWorkerThreads);
  return s;
}

// Works on a copy and assigns it to out only once every member has passed, so a bad value late in
// the record can't leave out half changed. The && chain stops at the first rejected member, so no
// later read follows the failure.
bool SimulatedAdsSettings::FromJson(const nlohmann::json& record, SimulatedAdsSettings& out, JsonReader& r) {
  if (!r.IsObject(record, "the simulated network's settings")) return false;
  SimulatedAdsSettings s = out;
  // The reader fills an int while the seed is 64 bits wide, so the current seed is capped at the
  // largest int before the cast.
  int seed = static_cast<int>(std::min<uint64_t>(s.seed, 2147483647));
  const bool ok = r.Double(record, "initDelaySeconds", s.initDelaySeconds, 0, kMaxDelaySeconds) &&
                  r.Double(record, "loadDelaySeconds", s.loadDelaySeconds, 0, kMaxDelaySeconds) &&
                  r.Double(record, "loadFailureRate", s.loadFailureRate, 0, 1) &&
                  r.Double(record, "showFailureRate", s.showFailureRate, 0, 1) &&
                  r.Double(record, "clickRate", s.clickRate, 0, 1) &&
                  r.Double(record, "interstitialShowSeconds", s.interstitialShowSeconds, 0, kMaxDelaySeconds) &&
                  r.Double(record, "rewardedWatchSeconds", s.rewardedWatchSeconds, 0, kMaxDelaySeconds) &&
                  r.Double(record, "closeDelaySeconds", s.closeDelaySeconds, 0, kMaxDelaySeconds) &&
                  r.Int(record, "seed", seed, 0, 2147483647) &&
                  r.Int(record, "workerThreads", s.workerThreads, 1, kMaxWorkerThreads);
  if (!ok) return false;
  s.seed = static_cast<uint64_t>(seed);
  out = s;
  return true;
}

// The timer queue and its workers. Tasks run in due order; two tasks due at once run in
// the order they were posted, but on a pool they may overlap, so an ad's next event is
// posted only from the task of the event before it.
class SimulatedAdsNetwork::Core : public std::enable_shared_from_this<Core> {
 public:
  explicit Core(const SimulatedAdsSettings& s) : settings(s), rng_(s.seed) {}

  /// Starts the workers. When the system refuses a thread the network runs on those it
  /// got; with none, nothing is answered (the adapter gives such loads up and retries).
  void Start() {
    for (int i = 0; i < settings.workerThreads; ++i) {
      try {
        // Each worker owns a reference to the core, so the core can't be destroyed while Run is
        // using it. shared_from_this needs an existing shared_ptr, which is why the threads start
        // here and not in the constructor.
        workers_.emplace_back([self = shared_from_this()] { self->Run(); });
      } catch (const std::system_error& e) {
        Log::Error(std::string("[AdsNetwork]: no worker thread (") + e.what() + "); " +
                   std::to_string(workers_.size()) + " of " + std::to_string(settings.workerThreads) +
                   " running");
        break;
      }
    }
  }

  /// Runs fn on a worker after delay seconds; dropped once the network stops.
  void Post(double delaySeconds, std::function<void()> fn) {
    // The delay is turned into an absolute time before the lock is taken, so waiting for the mutex
    // doesn't postpone the task.
    auto due = SteadyClock::now() +
               std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(delaySeconds));
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    // The sequence number breaks ties: of two tasks with the same due time, number 4 sorts before
    // number 5.
    queue_.emplace(std::make_pair(due, nextSeq_++), std::move(fn));
    // The woken worker looks at the front of the queue again, so a task due in 1 second is served
    // on time even if the workers were waiting for one due in 5.
    wake_.notify_one();
  }

  /// A draw in [0, 1) from the seeded generator; draws are made in call order.
  bool Chance(double rate) {
    std::lock_guard lock(mutex_);
    // The comparison is strict, so a rate of 0 never hits and a rate of 1 always does. A draw is
    // used up whatever the rate, which keeps later draws in step when only the rate changes.
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < rate;
  }

  // Must run before the network lets go of the core: the workers own references to it, so it would
  // not go away by itself while they loop. Once this returns, no task is left to run except one
  // that is itself calling it.
  void Shutdown() {
    std::multimap<std::pair<SteadyClock::time_point, uint64_t>, std::function<void()>> dropped;
    {
      std::lock_guard lock(mutex_);
      // Set under the same lock as the swap, so a Post from another thread either lands in the
      // queue before it is emptied or sees the flag and drops its task.
      stopping_ = true;
      dropped.swap(queue_);
    }
    wake_.notify_all();
    dropped.clear();  // outside the lock: captures may hold ads whose release takes their locks
    for (std::thread& t : workers_) {
      if (!t.joinable()) continue;
      if (t.get_id() == std::this_thread::get_id()) {
        // Destroyed from inside a callback: this worker leaves its loop as soon as the
        // callback returns (it holds the core alive until then).
        t.detach();
      } else {
        t.join();
      }
    }
  }

  RequestConfiguration Configuration() const {
    std::lock_guard lock(mutex_);
    return configuration_;
  }
  void SetConfiguration(const RequestConfiguration& c) {
    std::lock_guard lock(mutex_);
    configuration_ = c;
  }

  // Const after construction, so ads and workers read it without the mutex.
  const SimulatedAdsSettings settings;

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    // Each wait is followed by a fresh look at the flag and the queue, so a spurious wake-up, a
    // stop or a newly posted earlier task is handled by the same loop.
    while (!stopping_) {
      if (queue_.empty()) {
        wake_.wait(lock);
        continue;
      }
      auto first = queue_.begin();
      if (first->first.first > SteadyClock::now()) {
        // A copy: the wait lets go of the lock, and the entry (with the time in its key)
        // may be taken out meanwhile while the wait still reads the time.
        const auto due = first->first.first;
        wake_.wait_until(lock, due);
        continue;
      }
      // Taken out under the lock so that no other worker can run the same task. It then runs
      // unlocked, because tasks call Post, which takes this mutex, and it is not recursive.
      std::function<void()> fn = std::move(first->second);
      queue_.erase(first);
      lock.unlock();
      fn();
      fn = nullptr;  // release captures before taking the lock again
      lock.lock();
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::multimap<std::pair<SteadyClock::time_point, uint64_t>, std::function<void()>> queue_;
  uint64_t nextSeq_ = 0;
  bool stopping_ = false;
  std::mt19937_64 rng_;
  RequestConfiguration configuration_;
  std::vector<std::thread> workers_;
};

namespace {

using Core = SimulatedAdsNetwork::Core;

// Amounts are in millionths of the currency unit: 2500 micros is 0.0025 USD.
AdValue Earning(int64_t micros) { return AdValue{micros, "USD", AdValue::Precision::Estimated}; }

// The doubled braces are fmt's escape for literal ones. The latency is the configured delay in
// milliseconds, so 1.5 seconds is written as 1500.
std::string ResponseText(const std::string& unitId, double delaySeconds) {
  return fmt::format("{{ \"network\": \"simulated\", \"adUnit\": \"{}\", \"latencyMs\": {} }}", unitId,
                     static_cast<int>(std::lround(delaySeconds * 1000)));
}

/// What a load answers: an error, or nothing for success. Drawn on the caller's thread so
/// the order of draws is the order of calls.
std::optional<LoadAdError> DrawLoad(Core& core, const std::string& unitId) {
  const double delay = core.settings.loadDelaySeconds;
  auto error = [&](int code, const char* message) {
    LoadAdError e;
    e.code = code;
    e.domain = kDomain;
    e.message = message;
    e.responseInfo = ResponseText(unitId, delay);
    return e;
  };
  // An empty id is refused before the draw, so it uses up no number from the generator.
  if (unitId.empty()) return error(kInvalidRequest, "Invalid request: the ad unit id is empty.");
  if (core.Chance(core.settings.loadFailureRate)) return error(kNoFill, "No fill.");
  return std::nullopt;
}

// One full-screen ad: loaded → showing → shown, or destroyed at any point.
template <class Interface>
class SimFullScreenAd : public Interface,
                        public std::enable_shared_from_this<SimFullScreenAd<Interface>> {
 public:
  SimFullScreenAd(std::weak_ptr<Core> core, std::string response, bool rewarded)
      : core_(std::move(core)), response_(std::move(response)), rewarded_(rewarded) {}

  bool CanShowAd() const override {
    std::lock_guard lock(mutex_);
    // An ad that outlives its network reports that it can't be shown, since no worker is left to
    // deliver its events.
    return state_ == State::Loaded && !core_.expired();
  }
  std::string GetResponseInfo() const override { return response_; }
  void SetHandlers(FullScreenContentHandlers handlers) override {
    std::lock_guard lock(mutex_);
    handlers_ = std::move(handlers);
  }
  // The handlers are moved into locals declared outside the locked block, so their captures are
  // released after the mutex is. Events that come later find no handler, but one already copied
  // out by Handler may still be running on a worker.
  void Destroy() override {
    FullScreenContentHandlers old;
    RewardedAd::RewardHandler oldReward;
    {
      std::lock_guard lock(mutex_);
      state_ = State::Destroyed;
      old = std::move(handlers_);
      oldReward = std::move(reward_);
      handlers_ = {};
      reward_ = nullptr;
    }
  }

 protected:
  // Claims the ad under its lock, draws the outcome on the caller's thread, then posts the events.
  // A destroyed ad or a stopped network gives no event. With the default settings a rewarded ad
  // opens at once, pays its reward after 5 seconds and closes 0.5 seconds later; an interstitial
  // closes after 3 seconds.
  void StartShow(RewardedAd::RewardHandler onReward) {
    auto core = core_.lock();
    if (!core) return;
    AdError error;
    error.domain = kDomain;
    {
      std::lock_guard lock(mutex_);
      if (state_ == State::Destroyed) return;
      if (state_ != State::Loaded) {
        error.code = kAlreadyShown;
        error.message = "The ad has already been shown.";
      } else {
        // Marked as shown before the failure draw, so of two concurrent calls only one proceeds,
        // and a show that fails uses the ad up as well.
        state_ = State::Shown;
        reward_ = std::move(onReward);
      }
    }
    // Chance takes the core's mutex, so it is called after the ad's own lock is released; a show
    // refused as already shown makes no draw.
    if (error.code == 0 && core->Chance(core->settings.showFailureRate)) {
      error.code = kShowFailed;
      error.message = "The ad failed to show.";
    }
    // The tasks hold the ad strongly, so its events still arrive if the caller drops its pointer
    // after Show.
    auto self = this->shared_from_this();
    if (error.code != 0) {
      core->Post(0, [self, error] {
        if (auto h = self->Handler(&FullScreenContentHandlers::onAdFullScreenContentFailed)) h(error);
      });
      return;
    }
    bool click = core->Chance(core->settings.clickRate);
    double untilPay = rewarded_ ? core->settings.rewardedWatchSeconds : core->settings.interstitialShowSeconds;
    double closeDelay = rewarded_ ? core->settings.closeDelaySeconds : 0;
    int64_t micros = rewarded_ ? 8000 : 2500;
    // The tasks sit in the core's own queue, so a strong reference here would make the core keep
    // itself alive.
    std::weak_ptr<Core> weakCore = core_;
    core->Post(0, [self, weakCore, click, untilPay, closeDelay, micros] {
      self->Fire(&FullScreenContentHandlers::onAdFullScreenContentOpened);
      self->Fire(&FullScreenContentHandlers::onAdImpressionRecorded);
      if (auto h = self->Handler(&FullScreenContentHandlers::onAdPaid)) h(Earning(micros));
      if (click) self->Fire(&FullScreenContentHandlers::onAdClicked);
      auto next = weakCore.lock();
      if (!next) return;
      next->Post(untilPay, [self, weakCore, closeDelay] {
        if (self->rewarded_) {
          RewardedAd::RewardHandler pay;
          {
            std::lock_guard lock(self->mutex_);
            pay = std::move(self->reward_);  // pays once
            // A moved-from std::function has no defined content, so it is emptied explicitly.
            self->reward_ = nullptr;
          }
          // Destroy also clears the reward; this second check covers a Destroy that came after the
          // handler was taken out.
          if (pay && !self->Destroyed()) pay(AdReward{"coins", 1});
        }
        auto last = weakCore.lock();
        if (!last) return;
        last->Post(closeDelay, [self] { self->Fire(&FullScreenContentHandlers::onAdFullScreenContentClosed); });
      });
    });
  }

 private:
  enum class State { Loaded, Shown, Destroyed };

  bool Destroyed() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Destroyed;
  }
  // Returns a copy made under the lock, or an empty function once destroyed. The caller invokes it
  // unlocked, so a handler may call Destroy or SetHandlers on the same ad without deadlock.
  template <class F>
  F Handler(F FullScreenContentHandlers::*member) const {
    std::lock_guard lock(mutex_);
    return state_ == State::Destroyed ? F() : handlers_.*member;
  }
  void Fire(std::function<void()> FullScreenContentHandlers::*member) const {
    if (auto h = Handler(member)) h();
  }

  std::weak_ptr<Core> core_;
  const std::string response_;
  const bool rewarded_;
  mutable std::mutex mutex_;
  State state_ = State::Loaded;
  FullScreenContentHandlers handlers_;
  RewardedAd::RewardHandler reward_;
};

class SimInterstitial final : public SimFullScreenAd<InterstitialAd> {
 public:
  using SimFullScreenAd::SimFullScreenAd;
  void Show() override { StartShow(nullptr); }
};

class SimRewarded final : public SimFullScreenAd<RewardedAd> {
 public:
  using SimFullScreenAd::SimFullScreenAd;
  void Show(RewardHandler onUserEarnedReward) override { StartShow(std::move(onUserEarnedReward)); }
};

class SimBanner final : public BannerView, public std::enable_shared_from_this<SimBanner> {
 public:
  SimBanner(std::weak_ptr<Core> core, std::string unitId, AdSize size, AdPosition position)
      : core_(std::move(core)), unitId_(std::move(unitId)), size_(size), position_(position) {}

  void SetHandlers(BannerHandlers handlers) override {
    std::lock_guard lock(mutex_);
    handlers_ = std::move(handlers);
  }
  // May be called repeatedly. The failure and click are drawn here, on the caller's thread; a
  // failed load makes no click draw. After the delay a success reports loaded, then paid, then for
  // a click clicked and opened, with closed following after the close delay.
  void LoadAd(const AdRequest&) override {
    auto core = core_.lock();
    if (!core || IsDestroyed()) return;
    std::optional<LoadAdError> error = DrawLoad(*core, unitId_);
    bool click = !error && core->Chance(core->settings.clickRate);
    double closeDelay = core->settings.closeDelaySeconds;
    auto self = shared_from_this();
    std::weak_ptr<Core> weakCore = core_;
    core->Post(core->settings.loadDelaySeconds, [self, weakCore, error, click, closeDelay] {
      if (error) {
        if (auto h = self->Handler(&BannerHandlers::onBannerAdLoadFailed)) h(*error);
        return;
      }
      {
        std::lock_guard lock(self->mutex_);
        // The banner may have been destroyed during the load delay; it must not become loaded
        // then.
        if (self->destroyed_) return;
        self->loaded_ = true;
      }
      self->Fire(&BannerHandlers::onBannerAdLoaded);
      if (auto h = self->Handler(&BannerHandlers::onAdPaid)) h(Earning(300));
      if (!click) return;
      self->Fire(&BannerHandlers::onAdClicked);
      self->Fire(&BannerHandlers::onAdFullScreenContentOpened);
      if (auto next = weakCore.lock())
        next->Post(closeDelay, [self] { self->Fire(&BannerHandlers::onAdFullScreenContentClosed); });
    });
  }
  void Show() override {
    std::lock_guard lock(mutex_);
    hidden_ = false;
  }
  void Hide() override {
    std::lock_guard lock(mutex_);
    hidden_ = true;
  }
  void Destroy() override {
    // Declared before the lock guard and so destroyed after it: the old handlers' captures are
    // released with the mutex free.
    BannerHandlers old;
    std::lock_guard lock(mutex_);
    destroyed_ = true;
    old = std::move(handlers_);
    handlers_ = {};
  }
  AdSize GetSize() const override { return size_; }
  AdPosition GetPosition() const override { return position_; }
  bool IsVisible() const override {
    std::lock_guard lock(mutex_);
    // Hide works before the load finishes too: the banner then stays invisible until Show. A later
    // load that fails leaves loaded_ as it was.
    return loaded_ && !hidden_ && !destroyed_;
  }

 private:
  bool IsDestroyed() const {
    std::lock_guard lock(mutex_);
    return destroyed_;
  }
  template <class F>
  F Handler(F BannerHandlers::*member) const {
    std::lock_guard lock(mutex_);
    return destroyed_ ? F() : handlers_.*member;
  }
  void Fire(std::function<void()> BannerHandlers::*member) const {
    if (auto h = Handler(member)) h();
  }

  std::weak_ptr<Core> core_;
  const std::string unitId_;
  const AdSize size_;
  const AdPosition position_;
  mutable std::mutex mutex_;
  BannerHandlers handlers_;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
};

/// Loads a full-screen ad of type Ad and answers callback from a worker.
template <class Ad, class Callback>
void LoadFullScreen(const std::shared_ptr<Core>& core, const std::string& unitId, bool rewarded,
                    Callback callback) {
  // Returns before the draw, so a call without a callback doesn't shift the outcomes of later
  // loads.
  if (!callback) return;
  std::optional<LoadAdError> error = DrawLoad(*core, unitId);
  double delay = core->settings.loadDelaySeconds;
  std::weak_ptr<Core> weakCore = core;
  std::string response = ResponseText(unitId, delay);
  core->Post(delay, [weakCore, error, response, rewarded, callback = std::move(callback)] {
    if (error) {
      callback(nullptr, error);
      return;
    }
    // The ad is created only when the load is answered, and the callback receives its first
    // reference. It gets the core weakly, so keeping the ad doesn't keep the network's core alive.
    callback(std::make_shared<Ad>(weakCore, response, rewarded), std::nullopt);
  });
}

}  // namespace

// settings_ is declared before core_, so the cleaned-up copy is ready when the core is built from
// it.
SimulatedAdsNetwork::SimulatedAdsNetwork(const SimulatedAdsSettings& settings)
    : settings_(settings.Sanitised()), core_(std::make_shared<Core>(settings_)) {
  core_->Start();
}

SimulatedAdsNetwork::~SimulatedAdsNetwork() { core_->Shutdown(); }

void SimulatedAdsNetwork::Initialize(InitCompletion completion) {
  if (!completion) return;
  core_->Post(settings_.initDelaySeconds, [completion = std::move(completion)] {
    completion(InitializationStatus{true, "Simulated ads network ready"});
  });
}

void SimulatedAdsNetwork::SetRequestConfiguration(const RequestConfiguration& configuration) {
  // The configuration is only stored for reading back; loads don't consult it.
  core_->SetConfiguration(configuration);
}

RequestConfiguration SimulatedAdsNetwork::GetRequestConfiguration() const { return core_->Configuration(); }

void SimulatedAdsNetwork::SetiOSAppPauseOnBackground(bool) {}

void SimulatedAdsNetwork::LoadInterstitial(const std::string& adUnitId, const AdRequest&,
                                           InterstitialLoadCallback callback) {
  LoadFullScreen<SimInterstitial>(core_, adUnitId, false, std::move(callback));
}

void SimulatedAdsNetwork::LoadRewarded(const std::string& adUnitId, const AdRequest&,
                                       RewardedLoadCallback callback) {
  LoadFullScreen<SimRewarded>(core_, adUnitId, true, std::move(callback));
}

std::shared_ptr<BannerView> SimulatedAdsNetwork::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                                  AdPosition position) {
  return std::make_shared<SimBanner>(core_, adUnitId, size, position);
}

}  // namespace engine
