// The ads layer's shared vocabulary: which provider serves an ad kind, where a banner sits,
// and the answers a show request gets.
#pragma once

#include <functional>

/// A provider of ads. LegacyNetwork names a network no provider object exists for.
enum class AdvertisingModules : int { Disable = 0, Dummy = 1, AdMob = 2, LegacyNetwork = 3 };

/// The screen edge a banner is shown at.
enum class BannerPosition : int { Bottom = 0, Top = 1 };

/// Answer to an interstitial request: whether one was shown.
using InterstitialCallback = std::function<void(bool isDisplayed)>;
/// Answer to a rewarded-video request: whether the video ran far enough to pay.
using RewardedVideoCallback = std::function<void(bool hasReward)>;
