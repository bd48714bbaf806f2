// AdsData: reading the ads settings asset against the limits beside its declaration.
#include "game/shell/AdsData.h"

#include <string_view>

using nlohmann::json;

namespace {

// One row of a table tying an enumerator to its spelling in the asset. ReadNamed searches these
// tables by name, and AdvertisingModuleName searches kModules by value.
template <class E> struct Named {
  const char* name;
  E value;
};

// A provider kind without a row here can be neither read from the asset nor named in logs. Row
// order is also the order in which ReadNamed's error lists the known names.
constexpr Named<AdvertisingModules> kModules[] = {
    {"Disable", AdvertisingModules::Disable},
    {"Dummy", AdvertisingModules::Dummy},
    {"AdMob", AdvertisingModules::AdMob},
    {"LegacyNetwork", AdvertisingModules::LegacyNetwork},
};
// Shared by the AdMob record and the placeholder record, so both accept the same two edges.
constexpr Named<BannerPosition> kPositions[] = {{"Bottom", BannerPosition::Bottom}, {"Top", BannerPosition::Top}};
constexpr Named<AdMobData::BannerPlacementType> kPlacements[] = {
    {"Banner", AdMobData::BannerPlacementType::Banner},
    {"MediumRectangle", AdMobData::BannerPlacementType::MediumRectangle},
    {"IABBanner", AdMobData::BannerPlacementType::IABBanner},
    {"Leaderboard", AdMobData::BannerPlacementType::Leaderboard},
};

// An enumeration member written by name; an absent member keeps `out`.
template <class E, size_t N>
bool ReadNamed(const json& obj, const char* key, E& out, const Named<E> (&names)[N], const char* what,
               engine::JsonReader& r) {
  // Absence counts as success only while the reader has not already failed.
  if (!obj.contains(key)) return !r.failed();
  std::string text;
  if (!r.String(obj, key, text, 32)) return false;
  // The match is exact and case-sensitive: "Top" is found, "top" falls through to the error below.
  for (const Named<E>& n : names)
    if (text == n.name) {
      out = n.value;
      return true;
    }
  std::string known;
  // The separator is left out while the list is empty, so kPositions gives "Bottom, Top".
  for (const Named<E>& n : names) known += std::string(known.empty() ? "" : ", ") + n.name;
  // The key is on the reader's path only while Fail runs, so the error points at this member
  // rather than at its parent.
  r.Push(key);
  r.Fail(std::string("no ") + what + " is named \"" + text + "\" (known: " + known + ")");
  r.Pop();
  return false;
}

bool ReadModule(const json& obj, const char* key, AdvertisingModules& out, engine::JsonReader& r) {
  return ReadNamed(obj, key, out, kModules, "ads provider", r);
}

// Printable text without control characters, so logs and labels show it as written.
bool Printable(std::string_view s) {
  // Unsigned matters: with a signed char, UTF-8 bytes from 0x80 up would be negative, fall below
  // 0x20 and get accented text refused.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

bool ReadText(const json& obj, const char* key, std::string& out, size_t maxLength, engine::JsonReader& r) {
  // Starts from the current value so that an absent member keeps it; `out` is assigned only after
  // every check has passed.
  std::string text = out;
  if (!r.String(obj, key, text, maxLength)) return false;
  if (!Printable(text)) {
    r.Push(key);
    r.Fail("must not hold control characters");
    r.Pop();
    return false;
  }
  out = std::move(text);
  return true;
}

// A web address the browser may open: http or https, no spaces or control characters.
bool ReadLink(const json& obj, const char* key, std::string& out, engine::JsonReader& r) {
  std::string link = out;
  if (!r.String(obj, key, link, AdsData::kMaxTextLength)) return false;
  const bool scheme = link.rfind("https://", 0) == 0 || link.rfind("http://", 0) == 0;
  bool clean = true;
  // Unlike Printable, the bound includes 0x20, so a space is refused too.
  for (unsigned char c : link)
    if (c <= 0x20 || c == 0x7f) clean = false;
  if (!scheme || !clean || link.size() <= 8) {
    r.Push(key);
    r.Fail("must be an http:// or https:// address without spaces, not " + engine::JsonBrief(json(link)));
    r.Pop();
    return false;
  }
  out = std::move(link);
  return true;
}

// Fields are written straight into `out` and reading stops at the first bad one, which can leave
// the record half updated. FromJson therefore passes its working copy.
bool ReadAdMob(const json& obj, AdMobData& out, engine::JsonReader& r) {
  if (!r.IsObject(obj, "the network's record")) return false;
  constexpr size_t n = AdsData::kMaxIdLength;
  return ReadText(obj, "androidBannerID", out.androidBannerID, n, r) &&
         ReadText(obj, "iOSBannerID", out.iOSBannerID, n, r) &&
         ReadText(obj, "androidInterstitialID", out.androidInterstitialID, n, r) &&
         ReadText(obj, "iOSInterstitialID", out.iOSInterstitialID, n, r) &&
         ReadText(obj, "androidRewardedVideoID", out.androidRewardedVideoID, n, r) &&
         ReadText(obj, "iOSRewardedVideoID", out.iOSRewardedVideoID, n, r) &&
         ReadNamed(obj, "bannerType", out.bannerType, kPlacements, "banner size", r) &&
         ReadNamed(obj, "bannerPosition", out.bannerPosition, kPositions, "banner position", r) &&
         ReadText(obj, "androidAppId", out.androidAppId, n, r) && ReadText(obj, "iosAppId", out.iosAppId, n, r);
}

// A record member: absent keeps the defaults, present must be an object.
template <class F> bool ReadRecord(const json& asset, const char* key, F&& read, engine::JsonReader& r) {
  // A member that is present but null counts as present, so it goes to `read` and its object
  // check.
  if (!asset.contains(key)) return true;
  r.Push(key);
  // Indexing a const json with a missing key is undefined behaviour, so the check above must come
  // first.
  const bool ok = read(asset[key]);
  // On failure the key stays pushed; FromJson's chain stops there, so no later member is read
  // under it.
  if (ok) r.Pop();
  return ok;
}

}  // namespace

// Scans kModules for the value. The result points to a string literal, so callers need not free or
// copy it; a value outside the table gives "Unknown", which ReadModule would not accept back.
const char* AdvertisingModuleName(AdvertisingModules kind) {
  for (const auto& n : kModules)
    if (n.value == kind) return n.name;
  return "Unknown";
}

bool AdsData::FromJson(const json& asset, AdsData& out, engine::JsonReader& r) {
  if (!r.IsObject(asset, "the ads settings")) return false;
  // All reading goes into this copy, which starts from the caller's values; these are the defaults
  // that absent members keep.
  AdsData d = out;
  // The && chain stops at the first rejected member, so the order here decides which of several
  // errors is reported.
  const bool ok =
      ReadModule(asset, "bannerType", d.bannerType, r) && ReadModule(asset, "interstitialType", d.interstitialType, r) &&
      ReadModule(asset, "rewardedVideoType", d.rewardedVideoType, r) &&
      ReadRecord(asset, "adMobContainer", [&](const json& v) { return ReadAdMob(v, d.adMobContainer, r); }, r) &&
      ReadRecord(asset, "simulatedAdsNetwork",
                 [&](const json& v) { return engine::SimulatedAdsSettings::FromJson(v, d.simulatedAdsNetwork, r); }, r) &&
      ReadRecord(asset, "legacyNetworkContainer", [&](const json& v) { return r.IsObject(v, "the network's record"); }, r) &&
      ReadRecord(asset, "dummyContainer",
                 [&](const json& v) {
                   // The object check runs first because ReadNamed would take a non-object as
                   // merely lacking the key and accept it.
                   return r.IsObject(v, "the placeholder record") &&
                          ReadNamed(v, "bannerPosition", d.dummyContainer.bannerPosition, kPositions,
                                    "banner position", r);
                 },
                 r) &&
      r.Bool(asset, "testMode", d.testMode) && r.Bool(asset, "systemLogs", d.systemLogs) &&
      r.Float(asset, "insterstitialFirstDelay", d.insterstitialFirstDelay, 0, kMaxDelaySeconds) &&
      r.Float(asset, "interstitialShowingDelay", d.interstitialShowingDelay, 0, kMaxDelaySeconds) &&
      r.Bool(asset, "isGDPREnabled", d.isGDPREnabled) && r.Bool(asset, "isIDFAEnabled", d.isIDFAEnabled) &&
      ReadText(asset, "trackingDescription", d.trackingDescription, kMaxTextLength, r) &&
      ReadLink(asset, "privacyLink", d.privacyLink, r) && ReadLink(asset, "termsOfUseLink", d.termsOfUseLink, r);
  // The partly filled copy is dropped here, leaving `out` as the caller passed it.
  if (!ok) return false;
  out = std::move(d);
  return true;
}
