#include "game/shell/DummyHandler.h"

#include <memory>

#include "engine/core/RecycledCallable.h"
#include "engine/core/RecyclingAllocator.h"
#include "game/shell/AdsDummyController.h"
#include "game/shell/AdsManager.h"

void DummyHandler::Init(const AdsData* settings) {
  adsSettings = settings;
  isInitialized = true;
  AdsManager::OnAdsModuleInitializedEvent.Invoke(AdvertisingModules::Dummy);
}

void DummyHandler::ShowBanner() {
  if (AdsDummyController* c = dummyController.Get()) c->ShowBanner();
}

void DummyHandler::HideBanner() {
  if (AdsDummyController* c = dummyController.Get()) c->HideBanner();
}

void DummyHandler::DestroyBanner() { HideBanner(); }

bool DummyHandler::ShownBannerRect(engine::Rect& pixels) const {
  AdsDummyController* c = dummyController.Get();
  return c && c->ShownBannerRect(pixels);
}

void DummyHandler::RequestInterstitial() {
  if (!dummyController.Get()) return;
  isInterstitialLoaded = true;
  AdsManager::OnInterstitialLoadedEvent.Invoke();
}

bool DummyHandler::IsInterstitialLoaded() { return isInterstitialLoaded && dummyController.Get(); }

void DummyHandler::ShowInterstitial(InterstitialCallback callback) {
  AdsDummyController* c = dummyController.Get();
  if (!c || c->IsFullScreenAdShown()) {
    if (callback) callback(false);
    return;
  }
  isInterstitialLoaded = false;
  AdsManager::OnInterstitialDisplayedEvent.Invoke();
  // The facade's callback and events are static, so nothing here outlives its owner.
  c->ShowInterstitial([callback] {
    AdsManager::OnInterstitialHiddenEvent.Invoke();
    if (callback) callback(true);
    AdsManager::RequestInterstitial(AdvertisingModules::Dummy);
  });
}

void DummyHandler::RequestRewardedVideo() {
  if (!dummyController.Get()) return;
  isRewardVideoLoaded = true;
  AdsManager::OnRewardedAdLoadedEvent.Invoke();
}

bool DummyHandler::IsRewardedVideoLoaded() { return isRewardVideoLoaded && dummyController.Get(); }

void DummyHandler::ShowRewardedVideo(RewardedVideoCallback callback) {
  AdsDummyController* c = dummyController.Get();
  if (!c || c->IsFullScreenAdShown()) {
    if (callback) callback(false);
    return;
  }
  isRewardVideoLoaded = false;
  AdsManager::OnRewardedAdDisplayedEvent.Invoke();
  // The placeholder covers the screen while the game runs on beneath it, so its reward is
  // handed over when the player closes it: a revive then starts with the player back in
  // the game, not behind the ad where no tap reaches the ball.
  // The flag and the two handlers sharing it live in recycled blocks: a revive asks for
  // them at a game over.
  auto earned = std::allocate_shared<bool>(engine::RecyclingAllocator<bool>(), false);
  c->ShowRewardedVideo(engine::Recycled([earned] { *earned = true; }),
                       engine::Recycled([earned, callback] {
                         if (*earned) {
                           if (callback) callback(true);
                           AdsManager::OnRewardedAdReceivedRewardEvent.Invoke();
                         }
                         AdsManager::OnRewardedAdHiddenEvent.Invoke();
                         AdsManager::RequestRewardBasedVideo(AdvertisingModules::Dummy);
                       }));
}
