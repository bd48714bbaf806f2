// DummyHandler: the placeholder provider. Its ads are always "loaded" once requested and
// are drawn by the placeholder canvas's AdsDummyController: a banner strip, an
// interstitial that counts as shown when closed, a rewarded video that pays when it has
// run to its end and is closed (the game runs on beneath it, so the reward waits for the
// player to be back). Without the canvas nothing is loaded and every show request answers
// false.
#pragma once

#include "engine/core/Object.h"
#include "game/shell/AdvertisingHandler.h"

class AdsDummyController;

class DummyHandler : public AdvertisingHandler {
 public:
  DummyHandler() : AdvertisingHandler(AdvertisingModules::Dummy) {}

  /// The placeholder canvas's controller (set by the facade at Init).
  engine::Handle<AdsDummyController> dummyController;
  bool isInterstitialLoaded = false;
  bool isRewardVideoLoaded = false;

  void Init(const AdsData* settings) override;
  void SetGDPR(bool) override {}  // placeholder ads carry no personal data
  void ShowBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  bool ShownBannerRect(engine::Rect& pixels) const override;
  void RequestInterstitial() override;
  void ShowInterstitial(InterstitialCallback callback) override;
  bool IsInterstitialLoaded() override;
  void RequestRewardedVideo() override;
  void ShowRewardedVideo(RewardedVideoCallback callback) override;
  bool IsRewardedVideoLoaded() override;
};
