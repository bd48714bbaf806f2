// SimulatedAdsNetwork: the desktop's ads network. Nothing is fetched or drawn: it answers
// as a network would, after delays and with failures drawn from a seeded generator, so the
// game's ads adapter can run and be tested on a machine with no ads SDK.
//
// Every completion and event is called from the network's own worker threads, never the
// caller's. A loaded full-screen ad that is shown reports opened and paid, perhaps a click,
// then (rewarded) the reward after the watch time, then closed; or failed-to-show.
//
// Failures are drawn in call order from one generator, so the same seed and the same
// sequence of calls give the same answers. Destroying the network stops and joins its
// workers and drops every callback not yet run (a callback already running finishes
// first). If the network is destroyed from inside one of its own callbacks, that worker
// cannot join itself: it is let go and ends as soon as the callback returns.
#pragma once

#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/platform/AdsNetwork.h"

namespace engine {

struct SimulatedAdsSettings {
  double initDelaySeconds = 0.3;
  double loadDelaySeconds = 1.0;
  /// Chance in [0, 1] that a load (full-screen or banner) answers "no fill".
  double loadFailureRate = 0.1;
  /// Chance in [0, 1] that showing a loaded full-screen ad reports failed-to-show.
  double showFailureRate = 0.02;
  /// Chance in [0, 1] that a shown ad or a loaded banner reports a click.
  double clickRate = 0.05;
  /// Opened to closed for an interstitial.
  double interstitialShowSeconds = 3.0;
  /// Opened to the reward for a rewarded ad.
  double rewardedWatchSeconds = 5.0;
  /// The reward (or a banner click's page) to closed.
  double closeDelaySeconds = 0.5;
  uint64_t seed = 1;
  /// Threads the callbacks run on (at least 1).
  int workerThreads = 2;

  /// A copy with negative or non-finite delays made 0, rates clamped to [0, 1] (non-finite
  /// rates 0) and at least one worker.
  SimulatedAdsSettings Sanitised() const;

  // Limits of the settings record, checked by FromJson.
  static constexpr double kMaxDelaySeconds = 600;
  static constexpr int kMaxWorkerThreads = 16;

  /// Reads a settings record ({"loadDelaySeconds": 1.5, "loadFailureRate": 0.1, ...}, every
  /// member optional) over `out`. False, with the reader failed at the rejected value, for
  /// a wrong type or a value out of range; `out` is then unchanged.
  static bool FromJson(const nlohmann::json& record, SimulatedAdsSettings& out, JsonReader& reader);
};

class SimulatedAdsNetwork final : public AdsNetwork {
 public:
  explicit SimulatedAdsNetwork(const SimulatedAdsSettings& settings = {});
  ~SimulatedAdsNetwork() override;
  SimulatedAdsNetwork(const SimulatedAdsNetwork&) = delete;
  SimulatedAdsNetwork& operator=(const SimulatedAdsNetwork&) = delete;

  void Initialize(InitCompletion completion) override;
  void SetRequestConfiguration(const RequestConfiguration& configuration) override;
  void SetiOSAppPauseOnBackground(bool pause) override;
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                        InterstitialLoadCallback callback) override;
  void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                    RewardedLoadCallback callback) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                               AdPosition position) override;

  /// The configuration last set (a copy).
  RequestConfiguration GetRequestConfiguration() const;
  const SimulatedAdsSettings& settings() const { return settings_; }

  class Core;

 private:
  SimulatedAdsSettings settings_;
  std::shared_ptr<Core> core_;
};

}  // namespace engine
