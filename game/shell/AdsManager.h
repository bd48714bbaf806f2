// AdsManager: the ads facade. Rewarded videos, interstitials and banners are served by a
// provider per ad kind (the placeholder ads, a network adapter), chosen in the ads
// settings, behind a consent step shown once during loading.
//
// Every answer reaches its caller on the main thread, at a frame's pump: providers' work
// from other threads is queued with CallEventInMainThread (one lock; callbacks run outside
// it) and the AdEventExecutor component on the start-up object drains the queue each frame.
//
// - A rewarded-video request is answered exactly once: true when it paid, false when none
//   could show or it failed. A video closed before it pays gets no answer at the close; if
//   no reward follows within kRewardedCloseGrace seconds of real time, it is answered
//   false then, so callers never wait for ever.
// - Interstitials are paced: none shows within interstitialShowingDelay seconds of start or
//   of any full-screen ad (clock: TimeUtils::GetCurrentUnixTimestamp).
// - After Init (and consent) a routine issues the first loads, retrying after 1, 2, 3 ...
//   seconds until the providers are ready.
//
// Testing: ResetForTests() forgets everything; InstallProviderForTests(provider) makes the
// next Init use that object for its kind (see tests/support/ScriptedAdsProvider.h, which
// scripts a provider whose video pays, fails or closes early). Then build an
// AdsManagerInitModule with `adsSettings` set and call Init.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UIEvent.h"
#include "game/shell/AdsTypes.h"

class AdsData;
class AdsManagerInitModule;
class AdvertisingHandler;
class GDPRPanel;

/// Predicates that must all hold before an ad kind may show (none registered: it may).
class AdsReadyConditions {
 public:
  using IsAdsReadyCallback = std::function<bool()>;
  /// Registers a predicate; returns an id for Remove.
  int Add(IsAdsReadyCallback predicate) {
    entries_.push_back({nextId_, std::move(predicate)});
    return nextId_++;
  }
  void Remove(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { entries_.clear(); }
  int size() const { return int(entries_.size()); }
  /// True when every registered predicate returns true (each is asked, in order).
  bool AllHold() const {
    bool all = true;
    for (const Entry& e : entries_)
      if (e.fn && !e.fn()) all = false;
    return all;
  }

 private:
  struct Entry {
    int id;
    IsAdsReadyCallback fn;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

class AdsManager {
 public:
  using SimpleCallback = std::function<void()>;
  using RewardCallback = RewardedVideoCallback;
  static constexpr const char* GDPR_PREF_NAME = "GDPR_STATE";
  /// Real seconds a closed, unpaid rewarded video waits for a late reward before it is
  /// answered false.
  static constexpr float kRewardedCloseGrace = 1.0f;
  /// The toast of a video that can't be shown: the key of "Network error. Please try
  /// again later" in the player's language.
  static constexpr const char* kNetworkErrorMessage = "PopupMsg_NetworkError";

  /// Starts the facade from its start-up module: the pump, the providers the settings use,
  /// the placeholder canvas, the pacing clock, the consent task (when consent is enabled and
  /// not yet given) and then the providers and, with loadOnStart, the first-load routine.
  /// A second call is refused with a warning. Main thread.
  static void Init(const AdsManagerInitModule& module, bool loadOnStart);

  // --- banners -------------------------------------------------------------------------
  /// Shows the banner if every extra banner condition holds (requests one if needed).
  static void ShowBanner() { ShowBanner(BannerType()); }
  static void ShowBanner(AdvertisingModules module);
  static void HideBanner() { HideBanner(BannerType()); }
  static void HideBanner(AdvertisingModules module);
  static void DestroyBanner() { DestroyBanner(BannerType()); }
  static void DestroyBanner(AdvertisingModules module);
  /// The banner's rectangle on screen (pixels, y up) while the banner provider shows one.
  static bool ShownBannerRect(engine::Rect& pixels);

  // --- interstitials -------------------------------------------------------------------
  /// Loads an interstitial unless one is loaded.
  static void RequestInterstitial() { RequestInterstitial(InterstitialType()); }
  static void RequestInterstitial(AdvertisingModules module);
  static bool IsInterstitialLoaded() { return IsInterstitialLoaded(InterstitialType()); }
  static bool IsInterstitialLoaded(AdvertisingModules module);
  /// Shows an interstitial when one is loaded and every extra condition (pacing among them)
  /// holds; callback(isDisplayed) is answered once, on the main thread. A new request
  /// replaces a pending one, which is answered false first.
  static void ShowInterstitial(InterstitialCallback callback) {
    ShowInterstitial(InterstitialType(), std::move(callback));
  }
  static void ShowInterstitial(AdvertisingModules module, InterstitialCallback callback);

  // --- rewarded videos -----------------------------------------------------------------
  /// Loads a rewarded video unless one is loaded.
  static void RequestRewardBasedVideo() { RequestRewardBasedVideo(RewardedVideoType()); }
  static void RequestRewardBasedVideo(AdvertisingModules module);
  /// Whether a rewarded video is loaded and can show now.
  static bool IsRewardBasedVideoLoaded() { return IsRewardBasedVideoLoaded(RewardedVideoType()); }
  static bool IsRewardBasedVideoLoaded(AdvertisingModules module);
  /// Shows a rewarded video; callback(hasReward) is answered once, on the main thread, at
  /// a later pump. With no video loaded it is answered false and, with showErrorMessage,
  /// the network-error message is shown. A new request replaces a pending one, which is
  /// answered false first.
  static void ShowRewardBasedVideo(AdvertisingModules module, RewardCallback callback,
                                   bool showErrorMessage = true);
  static void ShowRewardBasedVideo(RewardCallback callback, bool showErrorMessage = true) {
    ShowRewardBasedVideo(RewardedVideoType(), std::move(callback), showErrorMessage);
  }
  /// The providers' answer to the pending rewarded-video request: queues the caller's
  /// callback with the result, once; later answers are ignored. Any thread.
  static void ExecuteRewardVideoCallback(bool result);
  /// The providers' answer to the pending interstitial request, once. Any thread.
  static void ExecuteInterstitialCallback(bool isDisplayed);
  /// Whether a rewarded-video request still waits for its answer.
  static bool IsWaitingForRewardVideoCallback() { return waitingForRewardVideoCallback; }

  // --- consent ---------------------------------------------------------------------------
  /// Stores the consent answer in "GDPR_STATE" (1: the player asked for non-personalised
  /// ads, state true; 0: personalised ads accepted) and passes it to every started provider.
  static void SetGDPR(bool state);
  /// True when the stored answer asks for non-personalised ads.
  static bool GetGDPRState();
  /// Whether the player has answered: "GDPR_STATE" holds 0 or 1 (any other value is no answer).
  static bool IsGDPRStateExist();
  /// The consent panel while it waits for the player's answer during loading, else null.
  static GDPRPanel* ShownConsentPanel();

  // --- interstitial pacing ---------------------------------------------------------------
  /// The next interstitial may show `delay` seconds from now.
  static void SetInterstitialDelayTime(float delay);
  /// The next interstitial may show interstitialShowingDelay seconds from now.
  static void ResetInterstitialDelayTime();
  /// True once the paced moment has passed.
  static bool CheckInterstitialTime();

  // --- main thread -----------------------------------------------------------------------
  /// Queues a callback for the next pump on the main thread (an empty one is ignored).
  /// Safe from any thread.
  static void CallEventInMainThread(SimpleCallback callback);
  /// The pump: runs every queued callback in order, on the main thread, outside the lock;
  /// callbacks queued meanwhile run in the same pass. The AdEventExecutor calls it each frame.
  static void ExecuteMainThreadEvents();
  /// Callbacks waiting for the pump.
  static int MainThreadEventsCount();
  /// The network-error message panel.
  static void ShowErrorMessage();

  // --- properties ------------------------------------------------------------------------
  /// The ads settings, or null before Init (or when the module had none).
  static const AdsData* Settings();
  /// The consent panel's template name, from the start-up module.
  static const std::string& GDPRPrefab() { return gdprPrefab; }
  static inline std::string gdprPrefab;
  /// The provider kind the settings name for each ad kind (Disable before Init).
  static AdvertisingModules BannerType();
  static AdvertisingModules InterstitialType();
  static AdvertisingModules RewardedVideoType();
  static bool IsModuleInitialized() { return isModuleInitialized; }
  /// Whether the first loads have been issued.
  static bool IsFirstAdLoaded() { return isFirstAdLoaded; }
  /// The active provider of a kind, or null.
  static AdvertisingHandler* GetProvider(AdvertisingModules module);
  /// Issues the first loads once consent is given and every used provider has started;
  /// true when they have been issued (now or before).
  static bool LoadFirstAds();

  // --- events (raised on the main thread) ------------------------------------------------
  static inline engine::UIEvent<AdvertisingModules> OnAdsModuleInitializedEvent;
  static inline engine::UIEvent<> OnBannerAdLoadedEvent, OnBannerAdLoadFailedEvent, OnBannerAdClickedEvent;
  static inline engine::UIEvent<> OnInterstitialLoadedEvent, OnInterstitialLoadFailedEvent,
      OnInterstitialHiddenEvent, OnInterstitialDisplayedEvent, OnInterstitialClickedEvent;
  static inline engine::UIEvent<> OnRewardedAdLoadedEvent, OnRewardedAdLoadFailedEvent,
      OnRewardedAdDisplayedEvent, OnRewardedAdHiddenEvent, OnRewardedAdClickedEvent,
      OnRewardedAdReceivedRewardEvent;
  static inline AdsReadyConditions ExtraInterstitialReadyConditions;
  static inline AdsReadyConditions ExtraBannerReadyConditions;

  // --- tests -----------------------------------------------------------------------------
  /// Back to the state before the first Init: settings, providers (installed ones too),
  /// pending requests, the queue, every event's listeners and condition, the routine.
  static void ResetForTests();
  /// The next Init uses this provider object for its ModuleType() instead of the built-in
  /// one (and makes no placeholder canvas for it). Returns the provider, still owned by
  /// the facade until ResetForTests.
  static AdvertisingHandler* InstallProviderForTests(std::unique_ptr<AdvertisingHandler> provider);

 private:
  static void InitModules();
  static void InitModule(AdvertisingModules module);
  static void StartFirstLoadRoutine();
  static void OnRewardedAdHidden();
  static void CheckRewardedCloseGrace();
  static void EnsurePump();

  static inline bool isModuleInitialized = false;
  static inline bool isFirstAdLoaded = false;
  static inline bool waitingForRewardVideoCallback = false;
  static inline int initAttemps = 0;
};
