// AdsData: the ads settings asset ("ads_settings"): which provider serves each ad kind,
// the per-network records, the pacing of interstitials, the consent step and its links.
//
//   {"bannerType": "Dummy", "interstitialType": "Dummy", "rewardedVideoType": "Dummy",
//    "adMobContainer": {"androidBannerID": "...", ..., "bannerType": "Banner",
//                       "bannerPosition": "Bottom", "androidAppId": "...", "iosAppId": "..."},
//    "legacyNetworkContainer": {}, "dummyContainer": {"bannerPosition": "Bottom"},
//    "testMode": false, "systemLogs": false, "insterstitialFirstDelay": 40,
//    "interstitialShowingDelay": 30, "isGDPREnabled": true, "isIDFAEnabled": false,
//    "trackingDescription": "...", "privacyLink": "https://...", "termsOfUseLink": "https://..."}
//
// Every member is optional and keeps its default when left out. Kinds and positions are
// written by name. The links are opened in the browser, so only http and https addresses
// are accepted. Unit and application identifiers are configuration, not secrets.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/platform/SimulatedAdsNetwork.h"
#include "game/shell/AdsTypes.h"

/// The network's record: unit identifiers per platform, the banner's size and edge, the
/// application identifiers. The adapter reads the Android identifiers.
struct AdMobData {
  /// The standard banner sizes of the network.
  enum class BannerPlacementType : int { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3 };

  // Test units: always filled, never paid; the network layer serves them in test mode.
  static constexpr const char* ANDROID_BANNER_TEST_ID = "pogo-test/android/banner";
  static constexpr const char* ANDROID_INTERSTITIAL_TEST_ID = "pogo-test/android/interstitial";
  static constexpr const char* ANDROID_REWARDED_VIDEO_TEST_ID = "pogo-test/android/rewarded";
  static constexpr const char* IOS_BANNER_TEST_ID = "pogo-test/ios/banner";
  static constexpr const char* IOS_INTERSTITIAL_TEST_ID = "pogo-test/ios/interstitial";
  static constexpr const char* IOS_REWARDED_VIDEO_TEST_ID = "pogo-test/ios/rewarded";

  std::string androidBannerID = ANDROID_BANNER_TEST_ID;
  std::string iOSBannerID = IOS_BANNER_TEST_ID;
  std::string androidInterstitialID = ANDROID_INTERSTITIAL_TEST_ID;
  std::string iOSInterstitialID = IOS_INTERSTITIAL_TEST_ID;
  std::string androidRewardedVideoID = ANDROID_REWARDED_VIDEO_TEST_ID;
  std::string iOSRewardedVideoID = IOS_REWARDED_VIDEO_TEST_ID;
  BannerPlacementType bannerType = BannerPlacementType::Banner;
  BannerPosition bannerPosition = BannerPosition::Bottom;
  std::string androidAppId = "pogo-test-app/android";
  std::string iosAppId = "pogo-test-app/ios";
};

/// The further network's record. No provider exists for it, so it carries nothing; an
/// asset may still hold the member.
struct LegacyNetworkContainer {};

/// The placeholder provider's record.
struct DummyContainer {
  BannerPosition bannerPosition = BannerPosition::Bottom;
};

class AdsData {
 public:
  // Limits of the asset, checked by FromJson.
  static constexpr size_t kMaxIdLength = 128;
  static constexpr size_t kMaxTextLength = 512;
  static constexpr double kMaxDelaySeconds = 86400;

  AdvertisingModules bannerType = AdvertisingModules::Dummy;
  AdvertisingModules interstitialType = AdvertisingModules::Dummy;
  AdvertisingModules rewardedVideoType = AdvertisingModules::Dummy;
  AdMobData adMobContainer;
  /// The desktop's stand-in for the AdMob network: its delays and failure rates.
  engine::SimulatedAdsSettings simulatedAdsNetwork;
  LegacyNetworkContainer legacyNetworkContainer;
  DummyContainer dummyContainer;
  bool testMode = false;
  /// The facade and the adapters log what they do.
  bool systemLogs = false;
  float insterstitialFirstDelay = 40;  // kept with the settings; nothing reads it
  /// Seconds after start and after any full-screen ad before an interstitial may show.
  float interstitialShowingDelay = 30;
  /// Ask for consent (once, during loading) before ads load.
  bool isGDPREnabled = false;
  /// A tracking-authorisation step of another platform; always satisfied here.
  bool isIDFAEnabled = false;
  std::string trackingDescription = "Your data will be used to deliver personalized ads to you.";
  std::string privacyLink = "https://example.com/privacy-policy";
  std::string termsOfUseLink = "https://example.com/terms-of-use";

  AdvertisingModules BannerType() const { return bannerType; }
  AdvertisingModules InterstitialType() const { return interstitialType; }
  AdvertisingModules RewardedVideoType() const { return rewardedVideoType; }
  const AdMobData& AdMobSettings() const { return adMobContainer; }
  const DummyContainer& DummySettings() const { return dummyContainer; }
  bool TestMode() const { return testMode; }
  bool SystemLogs() const { return systemLogs; }
  float InsterstitialFirstDelay() const { return insterstitialFirstDelay; }
  float InterstitialShowingDelay() const { return interstitialShowingDelay; }
  bool IsGDPREnabled() const { return isGDPREnabled; }
  bool IsIDFAEnabled() const { return isIDFAEnabled; }
  const std::string& TrackingDescription() const { return trackingDescription; }
  const std::string& PrivacyLink() const { return privacyLink; }
  const std::string& TermsOfUseLink() const { return termsOfUseLink; }
  /// Whether any ad kind is served by the placeholder provider.
  bool IsDummyEnabled() const {
    return bannerType == AdvertisingModules::Dummy || interstitialType == AdvertisingModules::Dummy ||
           rewardedVideoType == AdvertisingModules::Dummy;
  }

  /// Reads the asset over the defaults. False, with the reader failed at the rejected
  /// value, for anything malformed (an unknown kind or position, a wrong type, a delay out
  /// of range, a link that is not an http or https address); `out` is then unchanged.
  static bool FromJson(const nlohmann::json& asset, AdsData& out, engine::JsonReader& reader);
};

/// The name of a provider kind ("Dummy"), as logs and the asset write it.
const char* AdvertisingModuleName(AdvertisingModules kind);
