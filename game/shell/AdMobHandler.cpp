/*
 * Turns requests from the ads facade into calls on an ads network and reports the outcomes through
 * AdsManager's events and callbacks. Interstitials and rewarded videos load only after Init has
 * led to a ready status in HandleInitialized. Each then follows a cycle: a request starts a
 * numbered load, the answer is stored and given handlers, a show uses the ad up, and the handlers
 * answer the caller and see to the next load. A banner is one view that a new request replaces
 * whole. Callbacks pass through Relay and so run later than their cause, which is why many first
 * check that their load or ad is still the current one.
 */
#include "game/shell/AdMobHandler.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/framework/Tween.h"
#include "game/shell/AdsData.h"
#include "game/shell/AdsManager.h"

namespace {

// Placement types without a case of their own get the standard banner size.
engine::AdSize BannerSize(AdMobData::BannerPlacementType type) {
  switch (type) {
    case AdMobData::BannerPlacementType::MediumRectangle: return engine::AdSize::MediumRectangle;
    case AdMobData::BannerPlacementType::IABBanner: return engine::AdSize::IABBanner;
    case AdMobData::BannerPlacementType::Leaderboard: return engine::AdSize::Leaderboard;
    default: return engine::AdSize::Banner;
  }
}

/// Calls `work` after `seconds` of real time (frame time that ignores the time scale).
void AfterRealSeconds(int seconds, std::function<void()> work) {
  Tween::DelayedCall(static_cast<float>(seconds), std::move(work), /*unscaledTime=*/true);
}

}  // namespace

AdMobHandler::AdMobHandler(std::shared_ptr<engine::AdsNetwork> network)
    : AdvertisingHandler(AdvertisingModules::AdMob), network_(std::move(network)) {}

AdMobHandler::~AdMobHandler() {
  life_.reset();  // queued work and pending retries now do nothing
  // rewardedAd_ and showingRewardedAd_ never hold the same ad, because RequestRewardedVideo moves
  // the pointer from one to the other, so no ad is destroyed twice here.
  if (interstitial_) interstitial_->Destroy();
  if (rewardedAd_) rewardedAd_->Destroy();
  if (showingRewardedAd_) showingRewardedAd_->Destroy();
  if (bannerView_) bannerView_->Destroy();
}

// False while there are no settings, so callers may ask before Init.
bool AdMobHandler::Logs() const { return adsSettings && adsSettings->SystemLogs(); }

void AdMobHandler::Init(const AdsData* settings) {
  adsSettings = settings;
  if (Logs()) engine::Log::Info("[AdsManager]: AdMob is trying to initialize!");
  // A network given to the constructor, or made by an earlier Init, is kept. With neither network
  // nor settings Init stops below, isInitialized is not set, and later load requests return at
  // once.
  if (!network_ && settings) network_ = std::make_shared<engine::SimulatedAdsNetwork>(settings->simulatedAdsNetwork);
  if (!network_) return;

  network_->SetiOSAppPauseOnBackground(true);
  engine::RequestConfiguration configuration;
  configuration.tagForChildDirectedTreatment = engine::TagForChildDirectedTreatment::Unspecified;
  configuration.testDeviceIds = TEST_DEVICES;
  // The configuration is handed over before Initialize, so it is in place before any ad is loaded.
  network_->SetRequestConfiguration(configuration);
  network_->Initialize(
      Relay<engine::InitializationStatus>([this](const engine::InitializationStatus& s) { HandleInitialized(s); }));
}

void AdMobHandler::HandleInitialized(const engine::InitializationStatus& status) {
  // A second answer after a success is ignored, so the initialized event is raised once.
  if (isInitialized) return;
  if (!status.ready) {
    // The network could not start: try again later rather than loading into a dead SDK.
    ++initRetryAttempt_;
    engine::Log::Warning("[AdsManager]: AdMob failed to initialize: " + status.description);
    std::weak_ptr<int> life = life_;
    // The counter starts at 1 and is raised before use, so the first failure waits 2 seconds, the
    // next 3, with no upper limit.
    AfterRealSeconds(initRetryAttempt_, [this, life] {
      // The life check must come first: if the handler is gone, reading isInitialized would touch
      // a destroyed object.
      if (life.expired() || isInitialized) return;
      network_->Initialize(
          Relay<engine::InitializationStatus>([this](const engine::InitializationStatus& s) { HandleInitialized(s); }));
    });
    return;
  }
  initRetryAttempt_ = RETRY_ATTEMPT_DEFAULT_VALUE;
  // Set before the event is raised, so a listener that answers it by requesting an ad gets past
  // the isInitialized guards.
  isInitialized = true;
  AdsManager::OnAdsModuleInitializedEvent.Invoke(AdvertisingModules::AdMob);
  if (Logs()) engine::Log::Info("[AdsManager]: AdMob is initialized!");
}

void AdMobHandler::SetGDPR(bool) {
  // The stored consent is read into every request (GetAdRequest); nothing else changes.
}

engine::AdRequest AdMobHandler::GetAdRequest() const {
  engine::AdRequest request;
  request.AddExtra("npa", AdsManager::GetGDPRState() ? "1" : "0");
  return request;
}

// ---- Interstitial ----

void AdMobHandler::RequestInterstitial() {
  // The settings may give interstitials to another provider; this handler then loads none.
  if (!isInitialized || !adsSettings || adsSettings->InterstitialType() != AdvertisingModules::AdMob) return;
  const double now = engine::Time::realtimeSinceStartup();
  // With a load started at 100 s and still unanswered, a request at 130 s is ignored, while one at
  // 160 s may start a new load. The check precedes the destruction below, so a refused request
  // changes nothing.
  if (!interstitialLoad_.MayStart(now)) return;
  if (interstitial_) {
    interstitial_->Destroy();
    interstitial_.reset();
  }
  // The number travels with the callback to tell answers apart. If load 1 is given up and load 2
  // started, an answer carrying 1 no longer matches and HandleInterstitialLoaded drops it.
  const unsigned load = interstitialLoad_.Start(now);
  network_->LoadInterstitial(
      adsSettings->AdMobSettings().androidInterstitialID, GetAdRequest(),
      Relay<std::shared_ptr<engine::InterstitialAd>, std::optional<engine::LoadAdError>>(
          [this, load](const std::shared_ptr<engine::InterstitialAd>& ad,
                       const std::optional<engine::LoadAdError>& error) { HandleInterstitialLoaded(load, ad, error); }));
}

void AdMobHandler::HandleInterstitialLoaded(unsigned load, std::shared_ptr<engine::InterstitialAd> ad,
                                            const std::optional<engine::LoadAdError>& error) {
  if (!interstitialLoad_.Answer(load)) {
    if (ad) ad->Destroy();  // the late answer of a load given up
    return;
  }
  if (!ad) {
    if (Logs())
      engine::Log::Info("[AdsManager]: Interstitial ad failed to load an ad with error: " +
                        (error ? error->ToString() : std::string("unknown")));
    AdsManager::OnInterstitialLoadFailedEvent.Invoke();
    ++interstitialRetryAttempt;
    std::weak_ptr<int> life = life_;
    // The retry goes through the facade rather than this object's own method, so only the weak
    // life is captured and no pointer to the handler.
    AfterRealSeconds(interstitialRetryAttempt, [life] {
      if (!life.expired()) AdsManager::RequestInterstitial();
    });
    return;
  }
  if (Logs()) engine::Log::Info("[AdsManager]: Interstitial ad loaded with response: " + ad->GetResponseInfo());
  interstitial_ = std::move(ad);
  interstitialRetryAttempt = RETRY_ATTEMPT_DEFAULT_VALUE;
  AdsManager::OnInterstitialLoadedEvent.Invoke();
  interstitial_->SetHandlers(InterstitialHandlers(interstitial_.get()));
}

// The ad pointer serves only as an identity to compare with interstitial_; it is never
// dereferenced, so it may outlive the ad.
engine::FullScreenContentHandlers AdMobHandler::InterstitialHandlers(const engine::InterstitialAd* ad) {
  engine::FullScreenContentHandlers h;
  h.onAdFullScreenContentOpened = Relay<>([this] {
    if (Logs()) engine::Log::Info("[AdsManager]: HandleInterstitialOpened event received");
    AdsManager::OnInterstitialDisplayedEvent.Invoke();
  });
  h.onAdFullScreenContentClosed = Relay<>([this] {
    if (Logs()) engine::Log::Info("[AdsManager]: HandleInterstitialClosed event received");
    AdsManager::OnInterstitialHiddenEvent.Invoke();
    AdsManager::ExecuteInterstitialCallback(true);
    AdsManager::ResetInterstitialDelayTime();
    // Runs after the caller has its answer. The closed ad is still in interstitial_, and the
    // request destroys it before loading the next.
    RequestInterstitial();
  });
  h.onAdClicked = Relay<>([this] {
    if (Logs()) engine::Log::Info("[AdsManager]: HandleInterstitialClicked event received");
    AdsManager::OnInterstitialClickedEvent.Invoke();
  });
  // An interstitial that can't show would otherwise leave its caller waiting for an answer
  // that never comes: answer "not displayed" and load the next one.
  h.onAdFullScreenContentFailed = Relay<engine::AdError>([this, ad](const engine::AdError& error) {
    if (Logs())
      engine::Log::Info("[AdsManager]: HandleInterstitialFailedToShow event received with message: " +
                        error.message);
    AdsManager::ExecuteInterstitialCallback(false);
    // The callback above may already have led to a new request, which empties interstitial_; the
    // comparison then fails and no second request is made.
    if (interstitial_.get() == ad) RequestInterstitial();
  });
  return h;
}

void AdMobHandler::ShowInterstitial(InterstitialCallback) {
  // The facade keeps the callback and is answered through ExecuteInterstitialCallback.
  if (isInitialized && interstitial_ && interstitial_->CanShowAd()) {
    interstitial_->Show();
    return;
  }
  // With nothing ready to show, the caller is answered at once instead of being left waiting for a
  // load.
  AdsManager::ExecuteInterstitialCallback(false);
}

bool AdMobHandler::IsInterstitialLoaded() { return interstitial_ && interstitial_->CanShowAd(); }

// ---- Rewarded video ----

void AdMobHandler::RequestRewardedVideo() {
  if (!isInitialized || !adsSettings || adsSettings->RewardedVideoType() != AdvertisingModules::AdMob) return;
  const double now = engine::Time::realtimeSinceStartup();
  if (!rewardedLoad_.MayStart(now)) return;
  if (rewardedAd_) {
    // CanShowAd separates an ad still waiting to be shown from one already used, as when
    // HandleReward asks for the next video while the current one is open.
    if (rewardedAd_->CanShowAd()) {
      rewardedAd_->Destroy();  // replaced before it was shown
    } else {
      // It paid and is still on screen: keep it until it reports closed.
      if (showingRewardedAd_) showingRewardedAd_->Destroy();
      // Moving the shared pointer keeps the ad's address, so HandleRewardedClosed can still
      // recognise it by the raw pointer its handlers captured.
      showingRewardedAd_ = std::move(rewardedAd_);
    }
    rewardedAd_.reset();
  }
  const unsigned load = rewardedLoad_.Start(now);
  network_->LoadRewarded(
      adsSettings->AdMobSettings().androidRewardedVideoID, GetAdRequest(),
      Relay<std::shared_ptr<engine::RewardedAd>, std::optional<engine::LoadAdError>>(
          [this, load](const std::shared_ptr<engine::RewardedAd>& ad, const std::optional<engine::LoadAdError>& error) {
            HandleRewardedLoaded(load, ad, error);
          }));
}

void AdMobHandler::HandleRewardedLoaded(unsigned load, std::shared_ptr<engine::RewardedAd> ad,
                                        const std::optional<engine::LoadAdError>& error) {
  if (!rewardedLoad_.Answer(load)) {
    if (ad) ad->Destroy();
    return;
  }
  if (!ad) {
    AdsManager::ExecuteRewardVideoCallback(false);
    if (Logs())
      engine::Log::Info("[AdsManager]: HandleRewardBasedVideoFailedToLoad event received with message: " +
                        (error ? error->message : std::string("unknown")));
    RetryRewarded();
    AdsManager::OnRewardedAdLoadFailedEvent.Invoke();
    return;
  }
  if (Logs()) engine::Log::Info("[AdsManager]: Rewarded ad loaded with response: " + ad->GetResponseInfo());
  rewardedRetryAttempt = RETRY_ATTEMPT_DEFAULT_VALUE;
  AdsManager::OnRewardedAdLoadedEvent.Invoke();
  rewardedAd_ = std::move(ad);
  rewardedAd_->SetHandlers(RewardedHandlers(rewardedAd_.get()));
}

// Failed loads and failed shows share this counter, so a failed load followed by a failed show of
// the same kind of ad lengthens the wait; only a successful load sets it back.
void AdMobHandler::RetryRewarded() {
  ++rewardedRetryAttempt;
  std::weak_ptr<int> life = life_;
  AfterRealSeconds(rewardedRetryAttempt, [life] {
    if (!life.expired()) AdsManager::RequestRewardBasedVideo();
  });
}

// As with interstitials, the captured pointer is only compared, never dereferenced. Handlers that
// just raise an event capture nothing, yet Relay still drops them once the handler is gone.
engine::FullScreenContentHandlers AdMobHandler::RewardedHandlers(const engine::RewardedAd* ad) {
  engine::FullScreenContentHandlers h;
  h.onAdFullScreenContentFailed = Relay<engine::AdError>(
      [this, ad](const engine::AdError& error) { HandleRewardedFailedToShow(ad, error); });
  h.onAdFullScreenContentOpened = Relay<>([] { AdsManager::OnRewardedAdDisplayedEvent.Invoke(); });
  h.onAdFullScreenContentClosed = Relay<>([this, ad] { HandleRewardedClosed(ad); });
  h.onAdClicked = Relay<>([] { AdsManager::OnRewardedAdClickedEvent.Invoke(); });
  return h;
}

void AdMobHandler::HandleRewardedFailedToShow(const engine::RewardedAd* ad, const engine::AdError& error) {
  AdsManager::ExecuteRewardVideoCallback(false);
  if (Logs())
    engine::Log::Info("[AdsManager]: HandleRewardBasedVideoFailedToShow event received with message: " +
                      error.message);
  // Only the ad that failed is discarded; if another has taken its place, that one stays ready.
  if (rewardedAd_.get() == ad) {
    rewardedAd_->Destroy();  // it can't show again
    rewardedAd_.reset();
  }
  RetryRewarded();
  AdsManager::OnRewardedAdLoadFailedEvent.Invoke();
}

// Where the closed ad is found tells what happened. After a reward, the next request has moved it
// to showingRewardedAd_, so it only needs destroying. If it is still in rewardedAd_, no reward
// came. If it is in neither, it has already been replaced and nothing is left to do.
void AdMobHandler::HandleRewardedClosed(const engine::RewardedAd* ad) {
  AdsManager::OnRewardedAdHiddenEvent.Invoke();
  if (showingRewardedAd_.get() == ad) {
    showingRewardedAd_->Destroy();
    showingRewardedAd_.reset();
  } else if (rewardedAd_.get() == ad) {
    // Closed before it paid: the ad is spent and the reward path that loads the next one
    // never ran, so load it here or no video would be ready again.
    rewardedAd_->Destroy();
    rewardedAd_.reset();
    RequestRewardedVideo();
  }
}

void AdMobHandler::HandleReward() {
  AdsManager::ExecuteRewardVideoCallback(true);
  if (Logs()) engine::Log::Info("[AdsManager]: HandleRewardBasedVideoRewarded event received");
  AdsManager::OnRewardedAdReceivedRewardEvent.Invoke();
  AdsManager::ResetInterstitialDelayTime();
  // Starts the next load while the paid ad may still be open; that ad is set aside until its
  // closed event arrives.
  RequestRewardedVideo();
}

void AdMobHandler::ShowRewardedVideo(RewardedVideoCallback) {
  // The facade keeps the callback and is answered through ExecuteRewardVideoCallback.
  if (isInitialized && rewardedAd_ && rewardedAd_->CanShowAd()) {
    // Show only passes on the reward; closing and failing to show arrive through the handlers set
    // when the ad was loaded.
    rewardedAd_->Show(Relay<engine::AdReward>([this](const engine::AdReward&) { HandleReward(); }));
    return;
  }
  AdsManager::ExecuteRewardVideoCallback(false);
}

bool AdMobHandler::IsRewardedVideoLoaded() { return rewardedAd_ && rewardedAd_->CanShowAd(); }

// ---- Banner ----

void AdMobHandler::RequestBanner() {
  if (!adsSettings || !network_) return;
  if (bannerView_) {
    bannerView_->Destroy();
    bannerView_.reset();
  }
  const AdMobData& data = adsSettings->AdMobSettings();
  // Any position other than Top places the banner at the bottom.
  engine::AdPosition position =
      data.bannerPosition == BannerPosition::Top ? engine::AdPosition::Top : engine::AdPosition::Bottom;
  bannerView_ = network_->CreateBannerView(data.androidBannerID, BannerSize(data.bannerType), position);
  // Kept for comparison only. Events still queued from a banner since replaced or destroyed no
  // longer match bannerView_ and are dropped.
  const engine::BannerView* view = bannerView_.get();

  engine::BannerHandlers h;
  h.onBannerAdLoaded = Relay<>([this, view] {
    if (bannerView_.get() != view) return;
    if (Logs()) engine::Log::Info("[AdsManager]: HandleAdLoaded event received");
    AdsManager::OnBannerAdLoadedEvent.Invoke();
  });
  h.onBannerAdLoadFailed = Relay<engine::LoadAdError>([this, view](const engine::LoadAdError& error) {
    if (bannerView_.get() != view) return;
    if (Logs())
      engine::Log::Info("[AdsManager]: HandleFailedToReceiveAd event received with message: " + error.message);
    AdsManager::OnBannerAdLoadFailedEvent.Invoke();
  });
  h.onAdClicked = Relay<>([this, view] {
    if (bannerView_.get() == view) AdsManager::OnBannerAdClickedEvent.Invoke();
  });
  // Paid and closed carry nothing the game acts on.
  bannerView_->SetHandlers(std::move(h));
  // Loading comes after SetHandlers, so the result of the load has handlers to reach.
  bannerView_->LoadAd(GetAdRequest());
}

void AdMobHandler::ShowBanner() {
  if (!isInitialized) return;
  if (!bannerView_) RequestBanner();
  // Checked again because RequestBanner makes no view when settings or network are missing. An
  // existing view is shown as it is, without a new load.
  if (bannerView_) bannerView_->Show();
}

void AdMobHandler::HideBanner() {
  // The view is kept, so a later ShowBanner brings it back without another request.
  if (bannerView_) bannerView_->Hide();
}

void AdMobHandler::DestroyBanner() {
  if (!bannerView_) return;
  bannerView_->Destroy();
  // Emptying the pointer makes the next ShowBanner create and load a new banner.
  bannerView_.reset();
}
