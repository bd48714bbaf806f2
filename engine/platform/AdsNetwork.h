// AdsNetwork: the ads network's SDK behind one small interface, shaped as a phone ads SDK
// offers it: initialise once, load full-screen ads (interstitial, rewarded) for an ad unit
// with a request that carries extras, show them and hear their events, and place a banner
// view at a screen edge.
//
// Threads: like a real SDK, an implementation may call every completion and event from a
// thread of its own, never promising the caller's thread. Callers that touch their own
// state from a callback must move the work to their thread first. Calls into the network
// and into its ad objects may come from any thread.
//
// Lifetimes: ad objects are shared; an ad that is destroyed (Destroy) or whose network has
// gone reports no further events (a handler already running on a network thread at that
// moment still finishes). Event handlers are replaced whole.
//
// SimulatedAdsNetwork (SimulatedAdsNetwork.h) is the desktop implementation; a phone build
// binds the vendor's SDK behind the same interface.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The options of one ad request. Extras are network-specific key/value pairs ("npa" = "1"
/// asks for non-personalised ads).
struct AdRequest {
  std::map<std::string, std::string> extras;
  std::vector<std::string> keywords;

  AdRequest& AddExtra(std::string key, std::string value) {
    extras[std::move(key)] = std::move(value);
    return *this;
  }
  /// The extra's value, or empty when it is not set.
  std::string Extra(const std::string& key) const {
    auto it = extras.find(key);
    return it == extras.end() ? std::string() : it->second;
  }
};

/// Why a load or a show went wrong.
struct AdError {
  int code = 0;
  std::string domain;
  std::string message;
  /// "Code: 3, Domain: ..., Message: No fill." — the text callers log.
  std::string ToString() const;
};

/// A failed load: the error and the network's description of the response it got.
struct LoadAdError : AdError {
  std::string responseInfo;
  std::string ToString() const;
};

/// The estimated earning of one impression, reported by the paid event.
struct AdValue {
  enum class Precision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
  int64_t valueMicros = 0;
  std::string currencyCode;
  Precision precision = Precision::Unknown;
};

/// What a rewarded ad pays when watched to the end.
struct AdReward {
  std::string type;
  double amount = 0;
};

/// A banner's size in density-independent pixels, with the standard sizes.
struct AdSize {
  int width = 0;
  int height = 0;
  static const AdSize Banner;           // 320 x 50
  static const AdSize MediumRectangle;  // 300 x 250
  static const AdSize IABBanner;        // 468 x 60
  static const AdSize Leaderboard;      // 728 x 90
  bool operator==(const AdSize&) const = default;
};

/// Where a banner view sits on the screen.
enum class AdPosition : int { Top = 0, Bottom = 1 };

/// Whether requests are to be treated as directed at children.
enum class TagForChildDirectedTreatment : int { Unspecified = -1, False = 0, True = 1 };

/// Settings applied to every later request.
struct RequestConfiguration {
  TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
  std::vector<std::string> testDeviceIds;
};

/// The answer to Initialize.
struct InitializationStatus {
  bool ready = false;
  std::string description;
};

/// Events of a full-screen ad (interstitial or rewarded). Any may be empty.
struct FullScreenContentHandlers {
  std::function<void()> onAdFullScreenContentOpened;
  std::function<void()> onAdFullScreenContentClosed;
  std::function<void(const AdError&)> onAdFullScreenContentFailed;
  std::function<void(const AdValue&)> onAdPaid;
  std::function<void()> onAdClicked;
  std::function<void()> onAdImpressionRecorded;
};

/// A loaded full-screen ad. It shows once; a second Show reports failed-to-show.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  /// Whether Show would show it now (loaded, not shown yet, not destroyed).
  virtual bool CanShowAd() const = 0;
  /// The network's description of the response that served this ad.
  virtual std::string GetResponseInfo() const = 0;
  /// Replaces the event handlers.
  virtual void SetHandlers(FullScreenContentHandlers handlers) = 0;
  /// Releases the ad; no event is reported for it afterwards.
  virtual void Destroy() = 0;
};

class InterstitialAd : public FullScreenAd {
 public:
  /// Shows the ad: opened, paid, then closed when the player leaves it; or failed.
  virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  using RewardHandler = std::function<void(const AdReward&)>;
  /// Shows the ad; onUserEarnedReward is called once if it is watched far enough to pay,
  /// between opened and closed.
  virtual void Show(RewardHandler onUserEarnedReward) = 0;
};

/// Events of a banner view. Any may be empty.
struct BannerHandlers {
  std::function<void()> onBannerAdLoaded;
  std::function<void(const LoadAdError&)> onBannerAdLoadFailed;
  std::function<void(const AdValue&)> onAdPaid;
  std::function<void()> onAdClicked;
  std::function<void()> onAdFullScreenContentOpened;
  /// The page a click opened was closed and the game is back.
  std::function<void()> onAdFullScreenContentClosed;
};

/// A banner placed at a screen edge. It shows as soon as it has loaded unless hidden.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void SetHandlers(BannerHandlers handlers) = 0;
  /// Loads (or reloads) the banner's content; loaded or failed-to-load follows.
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  /// Removes the view; no event is reported for it afterwards.
  virtual void Destroy() = 0;

  virtual AdSize GetSize() const = 0;
  virtual AdPosition GetPosition() const = 0;
  /// Loaded, shown and not destroyed.
  virtual bool IsVisible() const = 0;
};

class AdsNetwork {
 public:
  using InitCompletion = std::function<void(const InitializationStatus&)>;
  using InterstitialLoadCallback =
      std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error)>;
  using RewardedLoadCallback =
      std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error)>;

  virtual ~AdsNetwork() = default;

  /// Starts the network; completion follows once (from a network thread).
  virtual void Initialize(InitCompletion completion) = 0;
  /// Applies to every later request.
  virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  /// Pauses the application while a full-screen ad shows. Only iPhones have the option;
  /// elsewhere it is accepted and does nothing.
  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;

  /// Loads an interstitial; the callback gets the ad, or no ad and the error.
  virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                InterstitialLoadCallback callback) = 0;
  /// Loads a rewarded ad; the callback gets the ad, or no ad and the error.
  virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                            RewardedLoadCallback callback) = 0;
  /// Makes a banner view for the unit; it loads when LoadAd is called.
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
};

}  // namespace engine
