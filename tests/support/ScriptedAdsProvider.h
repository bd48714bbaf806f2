// ScriptedAdsProvider: an ads provider a test drives by hand, installed in place of the
// built-in one of its kind, so the facade's callers (the revive offer, the store) can be
// tested with a rewarded video that pays, fails or is closed early.
//
//   AdsManager::ResetForTests();
//   auto* ads = ScriptedAds::Start();            // Dummy kind for every ad type, consent given
//   ads->videoLoaded = true;
//   AdsManager::ShowRewardBasedVideo([&](bool r) { answer = r; }, true);
//   ads->PayVideo(); ads->CloseVideo();          // or CloseVideo() alone, or FailVideo()
//   rt.Frame();                                  // the answer arrives at the next pump
//
// Like a real provider it answers through the facade and raises the facade's events. The
// provider starts at once unless `startAtOnce` is false (then FinishInit() starts it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/shell/AdsData.h"
#include "game/shell/AdsManager.h"
#include "game/shell/AdvertisingHandler.h"
#include "game/shell/InitModules.h"

class ScriptedAdsProvider : public AdvertisingHandler {
 public:
  explicit ScriptedAdsProvider(AdvertisingModules kind = AdvertisingModules::Dummy) : AdvertisingHandler(kind) {}

  // --- the script ----------------------------------------------------------------------
  bool startAtOnce = true;
  /// What a load request does: true loads at once, false fails (raising the load-failed event).
  bool loadsSucceed = true;
  bool videoLoaded = false;
  bool interstitialLoaded = false;

  // --- what the facade asked ------------------------------------------------------------
  int initCalls = 0, videoRequests = 0, interstitialRequests = 0, videoShows = 0, interstitialShows = 0;
  int bannerShows = 0, bannerHides = 0, bannerDestroys = 0;
  std::vector<bool> gdprStates;
  bool videoShowing = false, interstitialShowing = false;

  void FinishInit() {
    isInitialized = true;
    AdsManager::OnAdsModuleInitializedEvent.Invoke(moduleType);
  }
  /// The video ran to its end: the caller is paid.
  void PayVideo() {
    AdsManager::ExecuteRewardVideoCallback(true);
    AdsManager::OnRewardedAdReceivedRewardEvent.Invoke();
  }
  /// The video goes away (after paying, or early without pay).
  void CloseVideo() {
    videoShowing = false;
    AdsManager::OnRewardedAdHiddenEvent.Invoke();
  }
  /// The video could not show.
  void FailVideo() {
    videoShowing = false;
    AdsManager::ExecuteRewardVideoCallback(false);
  }
  /// The interstitial was shown and closed.
  void CloseInterstitial() {
    interstitialShowing = false;
    AdsManager::OnInterstitialHiddenEvent.Invoke();
    AdsManager::ExecuteInterstitialCallback(true);
  }

  // --- AdvertisingHandler ----------------------------------------------------------------
  void Init(const AdsData* settings) override {
    adsSettings = settings;
    ++initCalls;
    if (startAtOnce) FinishInit();
  }
  void SetGDPR(bool state) override { gdprStates.push_back(state); }
  void ShowBanner() override { ++bannerShows; }
  void HideBanner() override { ++bannerHides; }
  void DestroyBanner() override { ++bannerDestroys; }
  void RequestInterstitial() override {
    Load(interstitialRequests, interstitialLoaded, AdsManager::OnInterstitialLoadedEvent,
         AdsManager::OnInterstitialLoadFailedEvent);
  }
  void ShowInterstitial(InterstitialCallback) override {
    Show(interstitialShows, interstitialLoaded, interstitialShowing, AdsManager::OnInterstitialDisplayedEvent);
  }
  bool IsInterstitialLoaded() override { return interstitialLoaded; }
  void RequestRewardedVideo() override {
    Load(videoRequests, videoLoaded, AdsManager::OnRewardedAdLoadedEvent, AdsManager::OnRewardedAdLoadFailedEvent);
  }
  void ShowRewardedVideo(RewardedVideoCallback) override {
    Show(videoShows, videoLoaded, videoShowing, AdsManager::OnRewardedAdDisplayedEvent);
  }
  bool IsRewardedVideoLoaded() override { return videoLoaded; }

 private:
  // A load request of either full-screen kind: counted, then loaded or failed as the
  // script says, with the facade's event for the outcome.
  void Load(int& requests, bool& loaded, engine::UIEvent<>& onLoaded, engine::UIEvent<>& onFailed) {
    ++requests;
    loaded = loadsSucceed;
    if (loadsSucceed) onLoaded.Invoke();
    else onFailed.Invoke();
  }
  // A show of either full-screen kind: counted, the loaded ad used up and on screen.
  static void Show(int& shows, bool& loaded, bool& showing, engine::UIEvent<>& onDisplayed) {
    ++shows;
    loaded = false;
    showing = true;
    onDisplayed.Invoke();
  }
};

namespace ScriptedAds {

/// Settings with every ad type on `kind`, consent off, pacing 30 s.
inline std::shared_ptr<AdsData> Settings(AdvertisingModules kind = AdvertisingModules::Dummy) {
  auto s = std::make_shared<AdsData>();
  s->bannerType = s->interstitialType = s->rewardedVideoType = kind;
  s->isGDPREnabled = false;
  return s;
}

/// Installs a scripted provider of the settings' rewarded-video kind and starts the facade
/// with those settings (no placeholder canvas, no consent template). Call after
/// AdsManager::ResetForTests(), with a Runtime current (the pump is a component).
inline ScriptedAdsProvider* Start(std::shared_ptr<AdsData> settings = Settings(), bool loadOnStart = true) {
  auto* provider = static_cast<ScriptedAdsProvider*>(
      AdsManager::InstallProviderForTests(std::make_unique<ScriptedAdsProvider>(settings->rewardedVideoType)));
  AdsManagerInitModule module;
  module.adsSettings = std::move(settings);
  AdsManager::Init(module, loadOnStart);
  return provider;
}

/// A fresh facade (AdsManager::ResetForTests) on a scripted provider with a rewarded video
/// ready, as a picture of the revive offer needs. With a Runtime current.
inline ScriptedAdsProvider* StartWithVideoLoaded() {
  AdsManager::ResetForTests();
  ScriptedAdsProvider* provider = Start();
  provider->videoLoaded = true;
  return provider;
}

}  // namespace ScriptedAds
