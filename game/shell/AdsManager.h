// AdsManager: rewarded videos and banners behind the consent step. Until the ads layer is
// in place no video can be shown, so a request reports at once that no reward was earned.
#pragma once

#include <functional>

enum class AdvertisingModules : int { Dummy = 0, AdMob = 1 };

class AdsManager {
 public:
  using RewardCallback = std::function<void(bool hasReward)>;
  /// Shows a rewarded video; callback is called once with whether the reward was earned.
  static void ShowRewardBasedVideo(AdvertisingModules module, RewardCallback callback,
                                   bool showErrorMessage = true);
  /// The module the ads settings name for rewarded videos.
  static AdvertisingModules RewardedVideoType() { return AdvertisingModules::Dummy; }
};
