// AdMobHandler: the ads provider of kind AdMob, an adapter over the ads network layer
// (engine::AdsNetwork). It initialises the network with the request configuration, loads
// interstitials and rewarded videos for the Android unit identifiers and keeps them
// ready, retries failed loads after 2, 3, 4, ... seconds of real time (back to 2 after a
// success), places the banner at the edge and size the settings choose, and marks every
// request "npa" = "1" when the player asked for non-personalised ads ("GDPR_STATE" 1).
//
// The network calls back from its own threads. Every callback only posts its work to
// AdsManager::CallEventInMainThread; the work runs at the facade's next pump on the main
// thread, and only there reads or changes this object. Work still queued when the handler
// is destroyed finds it gone and does nothing. All public calls belong to the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AdsNetwork.h"
#include "engine/platform/SimulatedAdsNetwork.h"
#include "game/shell/AdsManager.h"
#include "game/shell/AdvertisingHandler.h"

class AdMobHandler final : public AdvertisingHandler {
 public:
  static constexpr int RETRY_ATTEMPT_DEFAULT_VALUE = 1;
  /// Real seconds after which a load with no answer is given up.
  static constexpr double kLoadAnswerTimeout = 60;

  /// With no network, Init starts the desktop's simulated network with the settings'
  /// simulatedAdsNetwork record.
  explicit AdMobHandler(std::shared_ptr<engine::AdsNetwork> network = nullptr);
  ~AdMobHandler() override;

  void Init(const AdsData* settings) override;
  void SetGDPR(bool state) override;
  void ShowBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void RequestInterstitial() override;
  void ShowInterstitial(InterstitialCallback callback) override;
  bool IsInterstitialLoaded() override;
  void RequestRewardedVideo() override;
  void ShowRewardedVideo(RewardedVideoCallback callback) override;
  bool IsRewardedVideoLoaded() override;

  /// Destroys any banner view and makes a new one for the banner unit, then loads it.
  void RequestBanner();
  /// The request every load carries: "npa" from the stored consent.
  engine::AdRequest GetAdRequest() const;

  int interstitialRetryAttempt = RETRY_ATTEMPT_DEFAULT_VALUE;
  int rewardedRetryAttempt = RETRY_ATTEMPT_DEFAULT_VALUE;

  /// Devices that are always served test ads.
  const std::vector<std::string> TEST_DEVICES = {
      "3F1A9C2E7B4D4E0F8A6C5B2D1E9F7A30", "B7E2D4C6A8F04B1D9E3C7A5F2D8B6E41",
      "5C9E1A3F7D2B4C6E8A0F1D3B5E7C9A52", "E4A6C8F0B2D14E3A5C7F9B1D3E5A7C63"};

  // What the network gave (for the facade's diagnostics and tests).
  const std::shared_ptr<engine::AdsNetwork>& network() const { return network_; }
  const std::shared_ptr<engine::BannerView>& bannerView() const { return bannerView_; }

 private:
  /// Made on the main thread: a callable for a network thread that posts work(args...) to
  /// the main thread, where it runs only if this handler still exists. The callable reads
  /// nothing of the handler; it carries the work and a weak hold on the handler's life.
  template <class... Args, class Work>
  auto Relay(Work work) const {
    return [life = std::weak_ptr<int>(life_), work = std::move(work)](Args... args) {
      AdsManager::CallEventInMainThread([life, work, args...] {
        if (!life.expired()) work(args...);
      });
    };
  }
  bool Logs() const;

  void HandleInitialized(const engine::InitializationStatus& status);
  void HandleInterstitialLoaded(unsigned load, std::shared_ptr<engine::InterstitialAd> ad,
                                const std::optional<engine::LoadAdError>& error);
  void HandleRewardedLoaded(unsigned load, std::shared_ptr<engine::RewardedAd> ad,
                            const std::optional<engine::LoadAdError>& error);
  void HandleRewardedFailedToShow(const engine::RewardedAd* ad, const engine::AdError& error);
  void HandleRewardedClosed(const engine::RewardedAd* ad);
  void HandleReward();
  void RetryRewarded();
  engine::FullScreenContentHandlers InterstitialHandlers(const engine::InterstitialAd* ad);
  engine::FullScreenContentHandlers RewardedHandlers(const engine::RewardedAd* ad);

  std::shared_ptr<engine::AdsNetwork> network_;
  std::shared_ptr<engine::BannerView> bannerView_;
  std::shared_ptr<engine::InterstitialAd> interstitial_;
  std::shared_ptr<engine::RewardedAd> rewardedAd_;
  /// A rewarded ad that paid and is still on screen while the next one loads.
  std::shared_ptr<engine::RewardedAd> showingRewardedAd_;
  /// One load per kind at a time: a request while one is on its way waits for its answer,
  /// so repeated requests never leave two ads, or two retry chains, behind. A load still
  /// unanswered after kLoadAnswerTimeout real seconds is given up: the next request starts
  /// a new one, and a late answer to the old one is dropped.
  struct LoadInFlight {
    unsigned number = 0;  // of the latest load
    bool waiting = false;
    double startedAt = 0;
    /// Whether a new load may start now (none waiting, or the one waiting is given up).
    bool MayStart(double now) const { return !waiting || now - startedAt >= kLoadAnswerTimeout; }
    unsigned Start(double now) {
      waiting = true;
      startedAt = now;
      return ++number;
    }
    /// Whether an answer belongs to the latest load; it then ends the wait.
    bool Answer(unsigned load) {
      if (load != number) return false;
      waiting = false;
      return true;
    }
  };
  LoadInFlight interstitialLoad_;
  LoadInFlight rewardedLoad_;
  int initRetryAttempt_ = RETRY_ATTEMPT_DEFAULT_VALUE;
  /// Alive as long as the handler; queued work holds it weakly.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
