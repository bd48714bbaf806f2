// AdsManager: rewarded videos, interstitials and banners behind the consent step. Until
// the ads layer is in place no video can be shown, so a request reports at once that no
// reward was earned.
#pragma once

#include <string>
#include <utility>

#include "game/shell/AdsTypes.h"

class AdsManager {
 public:
  using RewardCallback = RewardedVideoCallback;
  /// Shows a rewarded video; callback is called once with whether the reward was earned.
  static void ShowRewardBasedVideo(AdvertisingModules module, RewardCallback callback,
                                   bool showErrorMessage = true);
  static void ShowRewardBasedVideo(RewardCallback callback, bool showErrorMessage = true) {
    ShowRewardBasedVideo(RewardedVideoType(), std::move(callback), showErrorMessage);
  }
  /// Whether a rewarded video is loaded and can show now.
  static bool IsRewardBasedVideoLoaded(AdvertisingModules) { return false; }
  static bool IsRewardBasedVideoLoaded() { return IsRewardBasedVideoLoaded(RewardedVideoType()); }
  /// Stores the consent answer in "GDPR_STATE": 1 when the player asked for
  /// non-personalised ads (state true), 0 when personalised ads were accepted.
  static void SetGDPR(bool state);
  static bool GetGDPRState();
  static bool IsGDPRStateExist();
  static constexpr const char* GDPR_PREF_NAME = "GDPR_STATE";

  /// The consent panel's template name, from the start-up module.
  static const std::string& GDPRPrefab() { return gdprPrefab; }
  static inline std::string gdprPrefab;

  /// The module the ads settings name for rewarded videos.
  static AdvertisingModules RewardedVideoType() { return AdvertisingModules::Dummy; }
};
