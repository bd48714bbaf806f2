// Initialiser: creation, the start routine, the hand-over to the loading flow and the
// quit routine.
#include "game/shell/Initialiser.h"

#include <cctype>

#include "game/framework/AudioController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Localization.h"
#include "engine/platform/UpdateService.h"
#include "engine/ui/Image.h"
#include "game/shell/AdsManager.h"
#include "game/shell/LocalNotifications.h"
#include "game/shell/LocalSave.h"
#include "game/shell/SaveController.h"
#include "game/ui/GameLoading.h"
#include "game/ui/LoadingGraphics.h"
#include "game/ui/UIBusyOverlay.h"

using namespace engine;

// --- creation ------------------------------------------------------------------------------

void Initialiser::Awake() {
  screenSettings.Initialise();
  if (IsInititalized) {
    // The services exist already: a second start-up object is refused.
    Log::Warning("[Initialiser]: Initialiser is already created; the second one is removed.");
    duplicate_ = true;
    GameObject::Destroy(gameObject());
    return;
  }
  IsInititalized = true;
  SystemCanvas = systemCanvas;
  InitialiserObject = gameObject();
  instance = this;
  GameObject::DontDestroyOnLoad(gameObject());
  if (initSettings) initSettings->Init(this);
  CloudUserData = GooglePlayUserData_V1{};
  // Room for the record and its text, so the saves after runs make no allocation.
  CloudUserData.StoreProduct_Values.reserve(kCloudProductRoom);
  cloudText_.reserve(GooglePlayUserData_V1::TypicalTextSize(kCloudProductRoom));
  InitializeSystemInfo();
}

int Initialiser::ParseApiLevel(const std::string& text, int fallback) {
  const size_t dash = text.find('-');
  if (dash == std::string::npos || dash + 2 >= text.size()) return fallback;
  const unsigned char a = static_cast<unsigned char>(text[dash + 1]);
  const unsigned char b = static_cast<unsigned char>(text[dash + 2]);
  if (!std::isdigit(a) || !std::isdigit(b)) return fallback;
  return (a - '0') * 10 + (b - '0');
}

void Initialiser::InitializeSystemInfo() {
  apiLevel = ParseApiLevel(operatingSystem, apiLevel);
  Log::Info("InitializeSystemInfo - Android info: " + operatingSystem +
            ", ApiLevel: " + std::to_string(apiLevel));
  InitializeLocale();
}

void Initialiser::OnDestroy() {
  if (duplicate_ || instance != this) return;
  // The application is ending (or a test's runtime): the next start-up starts clean.
  ResetStatics();
  GameLoading::Reset();
}

void Initialiser::ResetStatics() {
  instance = nullptr;
  SystemCanvas = nullptr;
  InitialiserObject = nullptr;
  IsInititalized = false;
  IsStartInitialized = false;
  quitting_ = false;
  ElapsedRechargeTime = 0;
  RemainRechargeTime = kRechargeTime;
  AdsManager::ResetForTests();  // the facade is one of the modules' services
  // The game services, their screens and the busy layer belong to the start-up object too:
  // the next one starts on its own data directory.
  engine::game_services::SetScreens(nullptr);
  engine::game_services::Install(nullptr);
  UIBusyOverlay::Reset();
  // No network and no update of one start-up in the next: the application installs its
  // client before the start-up scene; a booted test never reaches a network.
  engine::http::Install(std::make_unique<engine::OfflineHttpClient>());
  engine::update_service::Install(nullptr);
  // The language chosen by one start-up is not the next one's.
  engine::Localization::ResetSelection();
  SessionLanguage.clear();
  lastCloudEnergy_ = -1;
  lastCloudGold_ = -1;
}

// --- start ---------------------------------------------------------------------------------

void Initialiser::Start() {
  if (!duplicate_) StartRoutine(StartSequence());
}

void Initialiser::ShowStartLogo() {
  if (!loadingUI) return;
  if (Image* logo = loadingUI->LogoTarnwick()) logo->gameObject()->SetActive(true);
  if (Image* logo = loadingUI->LogoDunmor()) logo->gameObject()->SetActive(false);
}

Routine Initialiser::StartSequence() {
  InitializeNotification();
  ShowStartLogo();
  co_await WaitForSeconds(kLogoTime);
  co_await LoginGame(true);
  co_await LoadData(true);
  co_await SaveData(true, true);
  if (GameObject* debug = DebugObject.Get(); debug && debug->activeInHierarchy())
    co_await WaitUntil([this] { return IsReady; });
  Initialise(true);
}

void Initialiser::Initialise(bool loadingScene) {
  if (IsStartInitialized) return;
  if (initSettings) initSettings->StartInit(this);
  AudioController::CreateAudioListener();
  IsStartInitialized = true;
  if (loadingScene)
    GameLoading::LoadGameScene(nullptr);
  else
    GameLoading::SimpleLoad(nullptr);
}

// --- quit ----------------------------------------------------------------------------------

void Initialiser::QuitGame() {
  if (quitting_) return;
  quitting_ = true;
  if (instance) {
    instance->StartRoutine(instance->QuitRoutine());
    return;
  }
  // No start-up object (a game scene run on its own): save and end now.
  if (SaveController::IsSaveLoaded()) {
    SaveController::ForceSave();
    SaveController::WaitForWrites();
  }
  if (Runtime* rt = Runtime::Current()) rt->RequestQuit();
}

Routine Initialiser::QuitRoutine() {
  if (energyCatchUpPending_) {
    // Quit while the start-up still waits for the cloud: the save objects hold the last
    // session's state, not yet credited with the energy recharged since. Stamping them
    // now would lose that time, so the file stays as it was and the next start credits it.
    Log::Info("[Initialiser]: Quit before the start-up load ended; the save file is left as it was.");
  } else {
    StoreRechargedTime();
    co_await SaveData(true, false);
  }
  SendNotification();
  co_await NextFrame();
  // The file must be on disk, and the notification handed to the platform, before the
  // process ends.
  SaveController::WaitForWrites();
  if (!LocalNotifications::Service().WaitIdle(std::chrono::seconds(3)))
    Log::Warning("[Initialiser]: The notification was still being scheduled when the game ended.");
  if (!game_services::Current().WaitIdle(std::chrono::seconds(3)))
    Log::Warning("[Initialiser]: The game services were still busy when the game ended.");
  Log::Info("[Initialiser]: Progress saved; quitting.");
  if (Runtime* rt = Runtime::Current()) rt->RequestQuit();
}
