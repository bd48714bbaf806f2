// The ads settings asset: the shipped file's choices, the defaults of members left out,
// refusals with file, line and place, and the start-up module that reads the asset.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/JsonRead.h"
#include "game/shell/AdsData.h"
#include "game/shell/InitModules.h"

using nlohmann::json;

namespace {

// Checks how ads settings travel from JSON through AdsData::FromJson into typed values, and how
// AdsManagerInitModule loads them by asset name. FromJson returns false on bad input and leaves
// the message in the JsonReader, which is why assertions print reader.error(). The tests cover the
// shipped asset, a partial object and refused values, the last also checking that the target
// object is untouched.
TEST(AdsSettings, TheShippedAssetUsesThePlaceholderAdsBehindTheConsentStep) {
  const json& asset = engine::Assets::RequireJson("ads_settings");
  engine::JsonReader reader = engine::Assets::ReaderFor("ads_settings");
  AdsData d;
  ASSERT_TRUE(AdsData::FromJson(asset, d, reader)) << reader.error();
  EXPECT_EQ(d.BannerType(), AdvertisingModules::Dummy);
  EXPECT_EQ(d.InterstitialType(), AdvertisingModules::Dummy);
  EXPECT_EQ(d.RewardedVideoType(), AdvertisingModules::Dummy);
  EXPECT_TRUE(d.IsGDPREnabled());
  EXPECT_FALSE(d.SystemLogs());
  EXPECT_FLOAT_EQ(d.InterstitialShowingDelay(), 30);
  EXPECT_EQ(d.AdMobSettings().androidRewardedVideoID, AdMobData::ANDROID_REWARDED_VIDEO_TEST_ID);

  // The start-up module reads the asset it names.
  const json entry = json::parse(R"({"settings": "ads_settings", "dummyCanvasPrefab": "AdsDummyCanvas",
                                     "gdprPrefab": "GDPRPanel", "loadAdOnStart": true})");
  AdsManagerInitModule module;
  engine::JsonReader moduleReader("init_settings.json");
  ASSERT_TRUE(module.LoadFields(entry, moduleReader)) << moduleReader.error();
  // Stops the test here on a null pointer, since the next line dereferences it.
  ASSERT_NE(module.adsSettings, nullptr);
  EXPECT_TRUE(module.adsSettings->IsGDPREnabled());
}

TEST(AdsSettings, MembersLeftOutKeepTheirDefaults) {
  AdsData d;
  engine::JsonReader reader("ads_settings.json");
  // Only three values are given, two of them inside adMobContainer. The nested object is merged
  // member by member, so androidBannerID below still has its default although its container is
  // present.
  ASSERT_TRUE(AdsData::FromJson(json::parse(R"({"rewardedVideoType": "AdMob",
      "adMobContainer": {"bannerType": "Leaderboard", "bannerPosition": "Top"}})"), d, reader));
  EXPECT_EQ(d.RewardedVideoType(), AdvertisingModules::AdMob);
  // The top-level bannerType picks the ads provider, while adMobContainer.bannerType picks a
  // banner size; setting the nested one must not affect this one.
  EXPECT_EQ(d.BannerType(), AdvertisingModules::Dummy);
  EXPECT_EQ(d.AdMobSettings().bannerType, AdMobData::BannerPlacementType::Leaderboard);
  EXPECT_EQ(d.AdMobSettings().bannerPosition, BannerPosition::Top);
  EXPECT_EQ(d.AdMobSettings().androidBannerID, AdMobData::ANDROID_BANNER_TEST_ID);
  EXPECT_EQ(d.DummySettings().bannerPosition, BannerPosition::Bottom);
  EXPECT_FALSE(d.TestMode());
  EXPECT_FLOAT_EQ(d.InsterstitialFirstDelay(), 40);
  EXPECT_FLOAT_EQ(d.InterstitialShowingDelay(), 30);
  EXPECT_FALSE(d.IsGDPREnabled());
  EXPECT_FALSE(d.IsIDFAEnabled());
  EXPECT_EQ(d.TrackingDescription(), "Your data will be used to deliver personalized ads to you.");
  EXPECT_TRUE(d.IsDummyEnabled());
}

TEST(AdsSettings, MalformedValuesAreRefusedWithTheirPlaceAndChangeNothing) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"[]", "ads_settings.json:1: (top level): the ads settings must be an object"},
      {"{\n\"bannerType\": \"Fancy\"}",
       "ads_settings.json:2: bannerType: no ads provider is named \"Fancy\" (known: Disable, Dummy, AdMob, LegacyNetwork)"},
      {"{\"rewardedVideoType\": 2}", "rewardedVideoType"},
      {"{\"interstitialShowingDelay\": -1}", "interstitialShowingDelay"},
      {"{\"interstitialShowingDelay\": 1e9}", "interstitialShowingDelay"},
      {"{\"adMobContainer\": {\"bannerType\": \"Huge\"}}", "adMobContainer.bannerType: no banner size is named \"Huge\""},
      {"{\"adMobContainer\": []}", "adMobContainer"},
      {"{\"dummyContainer\": {\"bannerPosition\": \"Left\"}}", "dummyContainer.bannerPosition"},
      {"{\"privacyLink\": \"javascript:alert(1)\"}", "privacyLink: must be an http:// or https:// address"},
      {"{\"termsOfUseLink\": \"https://a.example/x y\"}", "termsOfUseLink: must be an http:// or https:// address"},
      {"{\"trackingDescription\": \"line\\u0007bell\"}", "trackingDescription: must not hold control characters"},
      {"{\"isGDPREnabled\": \"yes\"}", "isGDPREnabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    AdsData d;
    // Set to the opposite of its default (false), so a refused load that reset the object or wrote
    // defaults into it would show in the check below.
    d.isGDPREnabled = true;
    // A parsed json value carries no line positions, so the reader also gets the source text. It
    // takes the address, which is why the text is a named string declared before the reader.
    engine::JsonReader reader("ads_settings.json", &text);
    EXPECT_FALSE(AdsData::FromJson(json::parse(text), d, reader));
    EXPECT_NE(reader.error().find(c.error), std::string::npos) << reader.error();
    EXPECT_TRUE(d.IsGDPREnabled());
    EXPECT_EQ(d.BannerType(), AdvertisingModules::Dummy);
  }

  // The module reports a settings asset that does not exist where the module names it.
  AdsManagerInitModule module;
  engine::JsonReader reader("init_settings.json");
  // An unknown asset name makes LoadFields return false with an error placed at the "settings"
  // member, and adsSettings stays null.
  EXPECT_FALSE(module.LoadFields(json::parse(R"({"settings": "no_such_ads_settings"})"), reader));
  EXPECT_NE(reader.error().find("settings: "), std::string::npos) << reader.error();
  EXPECT_EQ(module.adsSettings, nullptr);
}

}  // namespace
