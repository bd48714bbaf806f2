// AdsDummyController: placeholder ads drawn with our own UI, for the Dummy provider. A
// banner strip at the chosen screen edge; a full-screen interstitial with a close button;
// a rewarded video with a countdown and a progress bar that pays only when it runs to its
// end, and a close button that ends it early without pay. The canvas sits above every page
// and takes the input while a full-screen ad is up. Its timings run on real time.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "game/shell/AdsTypes.h"

class AdsDummyController : public engine::Component {
 public:
  /// Seconds a placeholder rewarded video plays before it pays.
  float rewardedVideoDuration = 5.0f;

  /// Lays the canvas out with the banner strip at bannerPosition; everything starts hidden.
  void Init(BannerPosition bannerPosition);

  void ShowBanner();
  void HideBanner();
  bool IsBannerShown() const;

  /// Shows the interstitial; onClosed runs once when the player closes it.
  void ShowInterstitial(std::function<void()> onClosed);
  bool IsInterstitialShown() const;

  /// Starts the rewarded video. onRewarded runs once if it plays to its end; onClosed runs
  /// once when it goes away (after the reward, or early without it).
  void ShowRewardedVideo(std::function<void()> onRewarded, std::function<void()> onClosed);
  bool IsRewardedVideoShown() const;

  /// The close buttons, as a tap on them (also for tests).
  void CloseInterstitial();
  void CloseRewardedVideo();

  /// Registers the template "AdsDummyCanvas" (the placeholder ads' canvas and this component).
  static void RegisterTemplate();
};
