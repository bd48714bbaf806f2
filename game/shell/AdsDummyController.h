// AdsDummyController: placeholder ads drawn with our own UI, for the Dummy provider. A
// banner strip at the chosen screen edge; a full-screen interstitial with a close button;
// a rewarded video with a countdown and a progress bar that pays only when it runs to its
// end, and a close button that ends it early without pay. The canvas sits above every page
// and takes the input while a full-screen ad is up. Its timings run on real time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectName.h"
#include "game/shell/AdsTypes.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class AdsDummyController : public engine::Component {
 public:
  /// Seconds a placeholder rewarded video plays before it pays.
  float rewardedVideoDuration = 5.0f;

  /// Lays the canvas out with the banner strip at bannerPosition; everything starts hidden.
  void Init(BannerPosition bannerPosition);

  void ShowBanner();
  void HideBanner();
  bool IsBannerShown() const;
  /// The shown banner's rectangle in screen pixels (y up); false while it is hidden.
  bool ShownBannerRect(engine::Rect& pixels) const;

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

  // --- state read by tests and screenshots --------------------------------------------
  /// The edge the banner was laid out at by Init.
  BannerPosition bannerPosition() const { return bannerPosition_; }
  /// Real seconds the current rewarded video has played (capped at its duration).
  float rewardedVideoElapsed() const { return videoElapsed_; }
  /// Whether the current rewarded video has paid and now waits for its close.
  bool IsRewardEarned() const { return rewardEarned_; }
  /// Whether a full-screen ad is up (it then takes every tap and key).
  bool IsFullScreenAdShown() const { return IsInterstitialShown() || IsRewardedVideoShown(); }

  // The template's widgets (filled by the template builder).
  engine::Handle<engine::GameObject> bannerObject, interstitialObject, rewardedVideoObject;
  engine::Handle<engine::RectTransform> bannerRect;
  engine::Handle<engine::Button> interstitialCloseButton, rewardedCloseButton;
  engine::Handle<engine::Text> countdownText, rewardEarnedText;
  engine::Handle<engine::Image> progressFill;
  /// The moving parts of the video's picture: a ball, the ground strip's blocks, a cloud.
  engine::Handle<engine::RectTransform> videoStage, videoBall, videoCloud;
  engine::Handle<engine::RectTransform> videoBlocks[6];
  /// The interstitial's card (scaled down to fit short screens).
  engine::Handle<engine::RectTransform> interstitialCard;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FitToScreen();
  void RefreshCountdown();
  void AnimateVideo();
  void FinishVideo();
  // Input hooks: before the UI routes this frame's input, and after it.
  void BeforeUIInput();
  void AfterUIInput();

  BannerPosition bannerPosition_ = BannerPosition::Bottom;
  std::function<void()> interstitialClosed_;
  std::function<void()> videoRewarded_, videoClosed_;
  float videoElapsed_ = 0;
  double videoClock_ = 0;  // real seconds since the video started, for its animation
  int shownCountdown_ = -1;
  // The countdown's text, built in place (recycled storage: a countdown in most scripts
  // outgrows a string's inline room, and the controller is built again at scene loads).
  engine::ObjectName::Storage countdown_;
  bool rewardEarned_ = false;
  bool blockingThisFrame_ = false;
  int beforeHook_ = 0, afterHook_ = 0;
};
