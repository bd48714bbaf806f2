// AdsManager: the facade's state, its start-up steps, the request paths of each ad kind,
// the main-thread queue and its pump, the first-load routine and the pacing clock.
#include "game/shell/AdsManager.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RecycledCallable.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "game/framework/Tween.h"
#include "game/shell/AdEventExecutor.h"
#include "game/shell/AdsData.h"
#include "game/shell/AdsProviders.h"
#include "game/shell/AdvertisingHandler.h"
#include "game/shell/GDPRLoadingTask.h"
#include "game/shell/GDPRPanel.h"
#include "game/shell/InitModules.h"
#include "game/shell/Initialiser.h"
#include "game/shell/TimeUtils.h"
#include "game/ui/FloatingMessage.h"
#include "game/ui/GameLoading.h"

using engine::Log;

namespace {

// --- state shared with other threads: the queue only ---------------------------------------
std::mutex queueMutex;
std::vector<AdsManager::SimpleCallback> mainThreadEvents;  // appended under the lock
std::vector<AdsManager::SimpleCallback> drainingEvents;    // the pump's, main thread only
// A callback that queues another each time it runs would keep one pass going for ever:
// after this many rounds in one pass the rest waits for the next frame.
constexpr int kMaxDrainRounds = 1000;

// --- main-thread state ---------------------------------------------------------------------
std::shared_ptr<const AdsData> settings;
std::string dummyCanvasPrefab;
// Every provider object, in kind order; the active map names those the settings use.
std::vector<std::unique_ptr<AdvertisingHandler>> advertisingModules;
std::map<AdvertisingModules, AdvertisingHandler*> advertisingActiveModules;
// Providers installed by tests for the next Init.
std::vector<std::unique_ptr<AdvertisingHandler>> installedForTests;

double lastInterstitialTime = 0;
engine::RoutineHandle loadingRoutine;
bool loadingRoutineRunning = false;
// Counts Inits and resets: a first-load routine of an earlier one ends at its next wake.
uint64_t generation = 0;
engine::Handle<AdEventExecutor> executor;
// Read by providers' threads to tell whether an answer must be posted to the main thread.
std::atomic<std::thread::id> mainThread{};
std::atomic<bool> mainThreadKnown{false};

RewardedVideoCallback rewardedVideoCallback;
uint64_t rewardedRequest = 0;        // counts show requests
uint64_t closeGraceRequest = 0;      // the request whose video closed unpaid (0: none)
double closeGraceUntil = 0;          // real time its answer is due
InterstitialCallback interstitialCallback;
std::weak_ptr<GDPRLoadingTask> consentTask;

bool SystemLogs() { return settings && settings->SystemLogs(); }
const char* BoolText(bool b) { return b ? "True" : "False"; }
std::string Name(AdvertisingModules kind) { return AdvertisingModuleName(kind); }

bool OnMainThread() { return !mainThreadKnown.load() || std::this_thread::get_id() == mainThread.load(); }

AdvertisingHandler* Active(AdvertisingModules kind) {
  auto it = advertisingActiveModules.find(kind);
  return it == advertisingActiveModules.end() ? nullptr : it->second;
}

bool ExtraInterstitialConditionsHold() {
  const bool state = AdsManager::ExtraInterstitialReadyConditions.AllHold();
  if (SystemLogs()) Log::Info(std::string("[AdsManager]: Extra condition interstitial state: ") + BoolText(state));
  return state;
}

bool ExtraBannerConditionsHold() {
  const bool state = AdsManager::ExtraBannerReadyConditions.AllHold();
  if (SystemLogs()) Log::Info(std::string("[AdsManager]: Extra condition banner state: ") + BoolText(state));
  return state;
}

// Waits 1 second, then tries the first loads, waiting one second more after each failure.
engine::Routine FirstLoadRoutine(int* attempts, uint64_t startedIn) {
  co_await engine::WaitForSecondsRealtime(1.0f);
  if (startedIn != generation) co_return;
  while (!AdsManager::LoadFirstAds()) {
    co_await engine::WaitForSecondsRealtime(float(*attempts + 1));
    if (startedIn != generation) co_return;
    *attempts += 1;
  }
  if (SystemLogs()) Log::Info("[AdsManager]: First ads have loaded!");
  loadingRoutineRunning = false;
  loadingRoutine = {};
}

}  // namespace

// --- start-up --------------------------------------------------------------------------------

void AdsManager::Init(const AdsManagerInitModule& module, bool loadOnStart) {
  if (isModuleInitialized) {
    Log::Warning("[AdsManager]: Module already exists!");
    return;
  }
  ++generation;
  mainThread = std::this_thread::get_id();
  mainThreadKnown = true;
  {
    // Room for a burst of answers up front (the queue and the pump's list trade storage),
    // so the first ad shown in play doesn't grow them.
    std::lock_guard<std::mutex> lock(queueMutex);
    mainThreadEvents.reserve(16);
    drainingEvents.reserve(16);
  }
  isFirstAdLoaded = false;
  isModuleInitialized = true;
  initAttemps = 0;
  settings = module.adsSettings;
  dummyCanvasPrefab = module.dummyCanvasPrefab;
  gdprPrefab = module.gdprPrefab;
  if (!settings) {
    Log::Error("[AdsManager]: Settings don't exist!");
    return;
  }

  EnsurePump();

  // The providers: each built-in kind in order, a test's object in place of its kind's.
  advertisingModules.clear();
  advertisingActiveModules.clear();
  bool dummyInstalledForTests = false;
  for (AdvertisingModules kind : {AdvertisingModules::Dummy, AdvertisingModules::AdMob}) {
    std::unique_ptr<AdvertisingHandler> provider;
    for (auto& p : installedForTests)
      if (p && p->ModuleType() == kind) provider = std::move(p);
    if (provider && kind == AdvertisingModules::Dummy) dummyInstalledForTests = true;
    if (!provider) provider = AdsProviders::Make(kind);
    if (provider) advertisingModules.push_back(std::move(provider));
  }
  std::erase_if(installedForTests, [](const auto& p) { return !p; });
  const AdvertisingModules chosen[3] = {settings->BannerType(), settings->InterstitialType(),
                                        settings->RewardedVideoType()};
  for (auto& provider : advertisingModules)
    for (AdvertisingModules kind : chosen)
      if (kind != AdvertisingModules::Disable && provider->ModuleType() == kind)
        advertisingActiveModules[kind] = provider.get();
  if (settings->SystemLogs()) {
    const char* labels[3] = {"[AdsManager]: Banner type (", "[AdsManager]: Interstitial type (",
                             "[AdsManager]: Rewarded Video type ("};
    for (int i = 0; i < 3; ++i)
      if (chosen[i] != AdvertisingModules::Disable && !Active(chosen[i]))
        Log::Warning(labels[i] + Name(chosen[i]) + ") is selected, but isn't active!");
  }

  // The placeholder ads' canvas.
  if (settings->IsDummyEnabled() && !dummyInstalledForTests) {
    AdvertisingHandler* dummy = Active(AdvertisingModules::Dummy);
    if (!dummy || !AdsProviders::AttachDummyCanvas(*dummy, dummyCanvasPrefab, settings->DummySettings().bannerPosition))
      Log::Error("[AdsManager]: Dummy controller can't be null!");
  }

  lastInterstitialTime = TimeUtils::GetCurrentUnixTimestamp() + settings->InterstitialShowingDelay();

  OnInterstitialDisplayedEvent.AddListener(&ResetInterstitialDelayTime);
  OnInterstitialHiddenEvent.AddListener(&ResetInterstitialDelayTime);
  OnRewardedAdHiddenEvent.AddListener(&ResetInterstitialDelayTime);
  OnRewardedAdReceivedRewardEvent.AddListener(&ResetInterstitialDelayTime);
  OnRewardedAdHiddenEvent.AddListener(&OnRewardedAdHidden);
  ExtraInterstitialReadyConditions.Add(&CheckInterstitialTime);

  auto startProviders = [loadOnStart] {
    InitModules();
    if (loadOnStart) StartFirstLoadRoutine();
  };
  if (settings->IsGDPREnabled() && !IsGDPRStateExist()) {
    auto task = std::make_shared<GDPRLoadingTask>();
    task->OnTaskCompleted.AddListener(startProviders);
    consentTask = task;
    GameLoading::AddTask(std::move(task));
  } else {
    startProviders();
  }
}

void AdsManager::InitModules() {
  for (AdvertisingModules kind : {AdvertisingModules::Dummy, AdvertisingModules::AdMob}) {
    // Only kinds with a provider object are listed; the rest have nothing to start.
    bool exists = false;
    for (auto& p : advertisingModules) exists = exists || p->ModuleType() == kind;
    if (exists) InitModule(kind);
  }
}

void AdsManager::InitModule(AdvertisingModules module) {
  AdvertisingHandler* provider = Active(module);
  if (!provider) {
    if (SystemLogs()) Log::Warning("[AdsManager]: Module " + Name(module) + " is disabled!");
    return;
  }
  if (provider->IsInitialized()) {
    if (SystemLogs()) Log::Info("[AdsManager]: Module " + Name(module) + " is already initialized!");
    return;
  }
  if (SystemLogs()) Log::Info("[AdsManager]: Module " + Name(module) + " trying to initialize!");
  provider->Init(settings.get());
}

void AdsManager::StartFirstLoadRoutine() {
  if (loadingRoutineRunning) return;
  loadingRoutineRunning = true;
  loadingRoutine = Tween::InvokeRoutine(FirstLoadRoutine(&initAttemps, generation));
  if (!loadingRoutine) loadingRoutineRunning = false;
}

bool AdsManager::LoadFirstAds() {
  if (isFirstAdLoaded) return true;
  if (!settings) return false;
  if (settings->IsGDPREnabled() && !IsGDPRStateExist()) return false;
  const AdvertisingModules chosen[3] = {settings->BannerType(), settings->InterstitialType(),
                                        settings->RewardedVideoType()};
  for (AdvertisingModules kind : chosen) {
    if (kind == AdvertisingModules::Disable) continue;
    // A kind with no provider object (a network this build lacks) can never start; it
    // loads nothing and must not hold back the kinds that can.
    AdvertisingHandler* provider = Active(kind);
    if (provider && !provider->IsInitialized()) return false;
  }
  if (settings->RewardedVideoType() != AdvertisingModules::Disable) RequestRewardBasedVideo();
  if (settings->InterstitialType() != AdvertisingModules::Disable) RequestInterstitial();
  isFirstAdLoaded = true;
  return true;
}

void AdsManager::EnsurePump() {
  if (executor.Get() || !engine::Runtime::Current()) return;
  engine::GameObject* host = Initialiser::InitialiserObject;
  if (!host) {
    // No start-up object (tools, tests): a host of our own that survives scene changes.
    host = engine::GameObject::Create("AdsManager");
    engine::GameObject::DontDestroyOnLoad(host);
  }
  executor = host->GetComponent<AdEventExecutor>();
  if (!executor.Get()) executor = host->AddComponent<AdEventExecutor>();
}

void AdEventExecutor::Update() { AdsManager::ExecuteMainThreadEvents(); }

// --- banners ---------------------------------------------------------------------------------

void AdsManager::ShowBanner(AdvertisingModules module) {
  AdvertisingHandler* provider = Active(module);
  if (!provider || !ExtraBannerConditionsHold()) return;
  OnBannerAdLoadedEvent.Invoke();
  provider->ShowBanner();
}

void AdsManager::HideBanner(AdvertisingModules module) {
  if (AdvertisingHandler* provider = Active(module)) provider->HideBanner();
}

bool AdsManager::ShownBannerRect(engine::Rect& pixels) {
  const AdvertisingHandler* provider = Active(BannerType());
  return provider && provider->ShownBannerRect(pixels);
}

void AdsManager::DestroyBanner(AdvertisingModules module) {
  if (AdvertisingHandler* provider = Active(module)) provider->DestroyBanner();
}

// --- interstitials ---------------------------------------------------------------------------

void AdsManager::RequestInterstitial(AdvertisingModules module) {
  AdvertisingHandler* provider = Active(module);
  if (provider && !provider->IsInterstitialLoaded()) provider->RequestInterstitial();
}

bool AdsManager::IsInterstitialLoaded(AdvertisingModules module) {
  AdvertisingHandler* provider = Active(module);
  return provider && provider->IsInterstitialLoaded();
}

void AdsManager::ShowInterstitial(AdvertisingModules module, InterstitialCallback callback) {
  EnsurePump();
  // As with videos: a request still waiting is answered before it is replaced, or its
  // caller would wait for ever.
  if (interstitialCallback) ExecuteInterstitialCallback(false);
  interstitialCallback = std::move(callback);
  AdvertisingHandler* provider = Active(module);
  if (provider && ExtraInterstitialConditionsHold() && provider->IsInterstitialLoaded())
    provider->ShowInterstitial([](bool isDisplayed) { ExecuteInterstitialCallback(isDisplayed); });
  else
    ExecuteInterstitialCallback(false);
}

void AdsManager::ExecuteInterstitialCallback(bool isDisplayed) {
  if (!OnMainThread()) {
    CallEventInMainThread([isDisplayed] { ExecuteInterstitialCallback(isDisplayed); });
    return;
  }
  if (!interstitialCallback) return;
  // Holding the caller's callback, the handler is too big to sit inside the queued one.
  CallEventInMainThread(engine::Recycled([cb = std::move(interstitialCallback), isDisplayed] { cb(isDisplayed); }));
  interstitialCallback = nullptr;
}

// --- rewarded videos -------------------------------------------------------------------------

void AdsManager::RequestRewardBasedVideo(AdvertisingModules module) {
  AdvertisingHandler* provider = Active(module);
  if (provider && !provider->IsRewardedVideoLoaded()) provider->RequestRewardedVideo();
}

bool AdsManager::IsRewardBasedVideoLoaded(AdvertisingModules module) {
  AdvertisingHandler* provider = Active(module);
  return provider && provider->IsRewardedVideoLoaded();
}

void AdsManager::ShowRewardBasedVideo(AdvertisingModules module, RewardCallback callback, bool showErrorMessage) {
  EnsurePump();
  // A request still waiting is answered before it is replaced, so its caller never waits
  // for an answer that can no longer come.
  if (waitingForRewardVideoCallback) ExecuteRewardVideoCallback(false);
  rewardedVideoCallback = std::move(callback);
  waitingForRewardVideoCallback = true;
  ++rewardedRequest;
  closeGraceRequest = 0;
  AdvertisingHandler* provider = Active(module);
  if (provider && provider->IsRewardedVideoLoaded()) {
    provider->ShowRewardedVideo([](bool hasReward) { ExecuteRewardVideoCallback(hasReward); });
  } else {
    ExecuteRewardVideoCallback(false);
    if (showErrorMessage) ShowErrorMessage();
  }
}

void AdsManager::ExecuteRewardVideoCallback(bool result) {
  if (!OnMainThread()) {
    CallEventInMainThread([result] { ExecuteRewardVideoCallback(result); });
    return;
  }
  if (!rewardedVideoCallback || !waitingForRewardVideoCallback) return;
  waitingForRewardVideoCallback = false;
  closeGraceRequest = 0;
  CallEventInMainThread(engine::Recycled([cb = std::move(rewardedVideoCallback), result] { cb(result); }));
  rewardedVideoCallback = nullptr;
  if (SystemLogs()) Log::Info(std::string("[AdsManager]: Reward received: ") + BoolText(result));
}

void AdsManager::OnRewardedAdHidden() {
  // A reward may still be on its way from the network's thread: give it a moment.
  if (!waitingForRewardVideoCallback) return;
  closeGraceRequest = rewardedRequest;
  closeGraceUntil = engine::Time::realtimeSinceStartup() + kRewardedCloseGrace;
}

void AdsManager::CheckRewardedCloseGrace() {
  if (closeGraceRequest == 0) return;
  if (closeGraceRequest != rewardedRequest || !waitingForRewardVideoCallback) {
    closeGraceRequest = 0;
    return;
  }
  if (engine::Time::realtimeSinceStartup() < closeGraceUntil) return;
  closeGraceRequest = 0;
  if (SystemLogs()) Log::Info("[AdsManager]: Rewarded video closed without a reward");
  ExecuteRewardVideoCallback(false);
}

// --- consent ---------------------------------------------------------------------------------

void AdsManager::SetGDPR(bool state) {
  engine::StoredSettings::SetInt(GDPR_PREF_NAME, state ? 1 : 0);
  for (auto& [kind, provider] : advertisingActiveModules)
    if (provider->IsInitialized()) provider->SetGDPR(state);
}

bool AdsManager::GetGDPRState() { return engine::StoredSettings::GetInt(GDPR_PREF_NAME, 0) == 1; }

bool AdsManager::IsGDPRStateExist() {
  // Only one of the two answers counts: any other stored value (a damaged or edited file)
  // is no consent, and the question is asked again.
  const int state = engine::StoredSettings::GetInt(GDPR_PREF_NAME, -1);
  return engine::StoredSettings::HasKey(GDPR_PREF_NAME) && (state == 0 || state == 1);
}

GDPRPanel* AdsManager::ShownConsentPanel() {
  std::shared_ptr<GDPRLoadingTask> task = consentTask.lock();
  if (!task || !task->IsActive() || task->IsFinished() || !task->gdprPanel) return nullptr;
  return task->gdprPanel->IsShown() ? task->gdprPanel : nullptr;
}

// --- pacing ----------------------------------------------------------------------------------

void AdsManager::SetInterstitialDelayTime(float delay) {
  lastInterstitialTime = TimeUtils::GetCurrentUnixTimestamp() + delay;
}

void AdsManager::ResetInterstitialDelayTime() {
  lastInterstitialTime = TimeUtils::GetCurrentUnixTimestamp() + (settings ? settings->InterstitialShowingDelay() : 0);
}

bool AdsManager::CheckInterstitialTime() {
  const double now = TimeUtils::GetCurrentUnixTimestamp();
  if (SystemLogs())
    Log::Info("[AdsManager]: Interstitial Time: " + std::to_string(lastInterstitialTime) +
              "; Time: " + std::to_string(now));
  return lastInterstitialTime < now;
}

// --- main thread -----------------------------------------------------------------------------

void AdsManager::CallEventInMainThread(SimpleCallback callback) {
  if (!callback) return;
  std::lock_guard<std::mutex> lock(queueMutex);
  mainThreadEvents.push_back(std::move(callback));
}

void AdsManager::ExecuteMainThreadEvents() {
  CheckRewardedCloseGrace();
  for (int round = 0; round < kMaxDrainRounds; ++round) {
    {
      std::lock_guard<std::mutex> lock(queueMutex);
      if (mainThreadEvents.empty()) return;
      // Both lists keep their room, so a steady stream of callbacks allocates no lists.
      drainingEvents.swap(mainThreadEvents);
    }
    for (SimpleCallback& cb : drainingEvents) cb();
    drainingEvents.clear();
  }
  Log::Warning("[AdsManager]: Callbacks kept queueing more; the rest run next frame");
}

int AdsManager::MainThreadEventsCount() {
  std::lock_guard<std::mutex> lock(queueMutex);
  return int(mainThreadEvents.size());
}

void AdsManager::ShowErrorMessage() { FloatingMessage::ShowLocalizedMessage(kNetworkErrorMessage, 1); }

// --- properties ------------------------------------------------------------------------------

const AdsData* AdsManager::Settings() { return settings.get(); }

AdvertisingModules AdsManager::BannerType() {
  return settings ? settings->BannerType() : AdvertisingModules::Disable;
}
AdvertisingModules AdsManager::InterstitialType() {
  return settings ? settings->InterstitialType() : AdvertisingModules::Disable;
}
AdvertisingModules AdsManager::RewardedVideoType() {
  return settings ? settings->RewardedVideoType() : AdvertisingModules::Disable;
}

AdvertisingHandler* AdsManager::GetProvider(AdvertisingModules module) { return Active(module); }

// --- tests -----------------------------------------------------------------------------------

AdvertisingHandler* AdsManager::InstallProviderForTests(std::unique_ptr<AdvertisingHandler> provider) {
  if (!provider) return nullptr;
  AdvertisingHandler* raw = provider.get();
  std::erase_if(installedForTests, [&](const auto& p) { return p->ModuleType() == raw->ModuleType(); });
  installedForTests.push_back(std::move(provider));
  return raw;
}

void AdsManager::ResetForTests() {
  // The routine may belong to a runtime that is gone; it ends itself when it next wakes.
  ++generation;
  loadingRoutine = {};
  loadingRoutineRunning = false;
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    mainThreadEvents.clear();
  }
  drainingEvents.clear();
  settings.reset();
  dummyCanvasPrefab.clear();
  gdprPrefab.clear();
  advertisingActiveModules.clear();
  advertisingModules.clear();
  installedForTests.clear();
  lastInterstitialTime = 0;
  executor = nullptr;
  mainThreadKnown = false;
  rewardedVideoCallback = nullptr;
  interstitialCallback = nullptr;
  consentTask.reset();
  rewardedRequest = closeGraceRequest = 0;
  closeGraceUntil = 0;
  isModuleInitialized = isFirstAdLoaded = waitingForRewardVideoCallback = false;
  initAttemps = 0;
  OnAdsModuleInitializedEvent.RemoveAllListeners();
  for (engine::UIEvent<>* e :
       {&OnBannerAdLoadedEvent, &OnBannerAdLoadFailedEvent, &OnBannerAdClickedEvent, &OnInterstitialLoadedEvent,
        &OnInterstitialLoadFailedEvent, &OnInterstitialHiddenEvent, &OnInterstitialDisplayedEvent,
        &OnInterstitialClickedEvent, &OnRewardedAdLoadedEvent, &OnRewardedAdLoadFailedEvent,
        &OnRewardedAdDisplayedEvent, &OnRewardedAdHiddenEvent, &OnRewardedAdClickedEvent,
        &OnRewardedAdReceivedRewardEvent})
    e->RemoveAllListeners();
  ExtraInterstitialReadyConditions.Clear();
  ExtraBannerReadyConditions.Clear();
}
