// AdvertisingHandler: one ads provider behind the facade (the placeholder ads, a network
// adapter). The facade picks a provider per ad kind from the ads settings and calls it on
// the main thread only.
//
// A provider answers show requests through the facade, never to the caller directly:
// AdsManager::ExecuteRewardVideoCallback(true) when a video pays (or false when it can't
// show), AdsManager::ExecuteInterstitialCallback(isDisplayed) when an interstitial closes
// or can't show. The callback handed to ShowInterstitial / ShowRewardedVideo does the same,
// so either way the caller is answered once, on the main thread. Work arriving on other
// threads (a network's callbacks) is posted with AdsManager::CallEventInMainThread before
// it touches any state. A provider raises the facade's events (OnRewardedAdHiddenEvent, ...)
// on the main thread, and OnAdsModuleInitializedEvent(kind) once it has set isInitialized.
#pragma once

#include "engine/core/Math.h"
#include "game/shell/AdsTypes.h"

class AdsData;

class AdvertisingHandler {
 public:
  explicit AdvertisingHandler(AdvertisingModules moduleType) : moduleType(moduleType) {}
  virtual ~AdvertisingHandler() = default;
  AdvertisingHandler(const AdvertisingHandler&) = delete;
  AdvertisingHandler& operator=(const AdvertisingHandler&) = delete;

  /// Starts the provider with the ads settings (kept for the provider's life).
  virtual void Init(const AdsData* settings) = 0;
  /// The player's consent answer: true asks for non-personalised ads.
  virtual void SetGDPR(bool state) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;
  /// The banner's rectangle on screen (pixels, origin bottom-left, y up) while one is shown;
  /// false when none is. Pages keep their controls out of it.
  virtual bool ShownBannerRect(engine::Rect& /*pixels*/) const { return false; }
  virtual void RequestInterstitial() = 0;
  virtual void ShowInterstitial(InterstitialCallback callback) = 0;
  virtual bool IsInterstitialLoaded() = 0;
  virtual void RequestRewardedVideo() = 0;
  virtual void ShowRewardedVideo(RewardedVideoCallback callback) = 0;
  virtual bool IsRewardedVideoLoaded() = 0;

  AdvertisingModules ModuleType() const { return moduleType; }
  /// True once the provider has finished starting and can load ads.
  bool IsInitialized() const { return isInitialized; }

 protected:
  AdvertisingModules moduleType;
  const AdsData* adsSettings = nullptr;
  bool isInitialized = false;
};
