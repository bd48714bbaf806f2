// Initialiser: the start-up object. It is made by the start-up scene and survives every
// later scene. When created it applies the screen settings, creates the application's
// services through the start-up modules (once per application) and reads the system
// description; its start routine shows the studio logo, signs in, loads and writes back
// the progress and then loads the game scene behind the loading screen. It also owns the
// quit routine, which saves the progress and waits for the save file to be written
// before the application ends.
//
// It also keeps the energy recharge clock: the time recharged of the current unit, the
// catch-up at load that credits the time spent closed, the pause handler that stores the
// clock and schedules the "energy is full" notification, and that notification's channel
// (InitialiserEnergy.cpp).
//
// It signs in to the game services, keeps the cloud copy of the progress (read and merged
// at start-up, written back after runs, store changes and at quit) and reports the bests
// to the leaderboards and achievements (InitialiserCloud.cpp). It chooses the language:
// the first one when created, the stored (or the device's) one once the save is loaded
// (InitialiserLocale.cpp). At every start of the game scene it compares the version on
// the store page with the installed one, and it can run the store's in-app update
// (InitialiserVersion.cpp).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/GlobalSave.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/platform/GameServices.h"
#include "game/shell/AppInfo.h"
#include "game/shell/GooglePlayUserData_V1.h"
#include "game/shell/ProjectInitSettings.h"
#include "game/shell/ScreenSettings.h"

namespace engine {
class AppUpdateManager;
class Canvas;
class GameObject;
}  // namespace engine
class LoadingGraphics;

class Initialiser : public engine::Component {
 public:
  static constexpr int kDefaultApiLevel = 26;
  static constexpr float kLogoTime = 2.0f;

  // --- set by the start-up scene ---------------------------------------------------------
  std::shared_ptr<ProjectInitSettings> initSettings;
  engine::Canvas* systemCanvas = nullptr;
  LoadingGraphics* loadingUI = nullptr;
  ScreenSettings screenSettings;
  /// A debug panel; while it is active the start waits for its start button.
  engine::Handle<engine::GameObject> DebugObject;
  /// The operating system's description ("Android OS 8.0.0 / API-26 (...)"); desktops
  /// take it from the start-up settings.
  std::string operatingSystem;

  int apiLevel = kDefaultApiLevel;
  bool IsReady = false;
  GooglePlayUserData_V1 CloudUserData;

  // --- statics -----------------------------------------------------------------------------
  static inline Initialiser* instance = nullptr;
  static inline engine::Canvas* SystemCanvas = nullptr;
  static inline engine::GameObject* InitialiserObject = nullptr;
  /// True from the first creation until that object is destroyed.
  static inline bool IsInititalized = false;
  /// True once Initialise has run (until the Initialiser is destroyed).
  static inline bool IsStartInitialized = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Runs the modules' start step and loads the game scene behind the loading screen
  /// (loadingScene) or just runs the loading tasks; only the first call does anything.
  void Initialise(bool loadingScene);
  /// Starts the quit routine: saves the progress, waits until the save file is written,
  /// then asks the application to end. A second call while it runs does nothing. With no
  /// Initialiser the application ends at once.
  static void QuitGame();
  /// True from QuitGame until the application ends.
  static bool IsQuitting() { return quitting_; }
  /// The debug panel's start button.
  void OnClick_Start() { IsReady = true; }

  /// The API level in a system description: the two digits after its first "-", or
  /// `fallback` when there are none.
  static int ParseApiLevel(const std::string& operatingSystem, int fallback = kDefaultApiLevel);

  // --- sign-in, the cloud copy, leaderboards and achievements (InitialiserCloud.cpp) -----
  /// The saved game that holds the cloud copy.
  const std::string saveFileName = "save_data_v1";
  /// Signed in to the game services.
  bool IsLoginAuth = false;
  /// A cloud save, load or clear is in progress. A finished start-up load stays marked,
  /// so the debug panel does not load again.
  bool IsSaveCloud = false;
  bool IsLoadCloud = false;
  bool IsClearCloud = false;
  bool IsSavingData() const { return IsSaveCloud; }
  bool IsLoadingData() const { return IsLoadCloud; }
  const GooglePlayUserData_V1& GetCloudUserData() const { return CloudUserData; }

  /// Signs in to the game services (silently, then by asking the player until it
  /// succeeds); ends once signed in. Without the services it ends at once.
  engine::Routine LoginGame(bool useGPGS);
  void ProcessAuthentication(engine::SignInStatus status);
  /// Loads the save file and, with the cloud, reads the cloud copy, merges it and applies
  /// it; then restores the notification switch, the language and the energy.
  engine::Routine LoadData(bool useCloud);
  /// Stamps "last_saved_time" and writes the save file; with the cloud, first writes the
  /// cloud copy prepared from the save objects (fromFile) or from the game scene.
  engine::Routine SaveData(bool useCloud, bool fromFile);
  /// Deletes the saved game `fileName` (debug panel).
  engine::Routine ClearData(bool useCloud, std::string fileName);

  void OpenSaveGame(const std::string& filename);
  void OpenLoadGame(const std::string& filename);
  void ClearSaveGame(const std::string& filename);
  void OnSavedGameOpened(engine::SavedGameRequestStatus status, const engine::SavedGameMetadata& game);
  void OnSavedGameWritten(engine::SavedGameRequestStatus status, const engine::SavedGameMetadata& game);
  void OnLoadedGameOpened(engine::SavedGameRequestStatus status, const engine::SavedGameMetadata& game);
  /// Save keys of the device's sync state with the cloud copy: "cloud_unsynced" (progress
  /// saved here since the last commit the copy took) and "cloud_synced_stamp" (the copy's
  /// version this device last wrote).
  static constexpr const char* kCloudUnsynced = "cloud_unsynced";
  static constexpr const char* kCloudSyncedStamp = "cloud_synced_stamp";
  /// The copy the load opened is the one this device last wrote, and the device has saved
  /// progress since: the device is ahead of the copy.
  bool LocalIsAheadOfCloud() const;
  /// The record's products take this device's ownership and watched videos.
  void RefreshProductsFromSaves();
  void OnLoadedGameDataRead(engine::SavedGameRequestStatus status, const std::vector<uint8_t>& data);
  void OnClearSaveGame(engine::SavedGameRequestStatus status, const engine::SavedGameMetadata& game);
  /// Applies a cloud copy read at load to the local save objects (energy, coins, the
  /// listed products).
  void InitSaveDataFromCloud();
  /// Prepares the record for a commit: from the save objects (fromFile) or from the game
  /// scene's run controller, coins and store.
  void SaveUserData(bool fromFile);

  /// The services' leaderboards and achievements screens.
  void ShowLeaderboardUI();
  void ShowAchievementUI();
  /// A ranking screen the game never had; does nothing.
  void ShowLeaderboardUI_Ranking() {}
  /// New bests of a run (the run controller): the score or combo goes to its leaderboard,
  /// and unlocks the one achievement whose band holds it. Nothing without a live
  /// Initialiser (the services belong to it).
  static void ReportLeaderboardBestScore(int score);
  static void ReportLeaderboardBestCombo(int combo);
  static void ReportAchievementBestScore(int score);
  static void ReportAchievementBestCombo(int combo);

  // Debug panel.
  void OnClick_Load() { LoadCloudData(saveFileName); }
  void LoadCloudData(const std::string& fileName);
  void OnClick_Save() { SaveCloudData(); }
  /// Commits the record as it is, unless a save is running.
  void SaveCloudData();
  void OnClick_Clear();
  void ClearCloudData(const std::string& fileName);

  /// What the cloud figures of --stats show: the record as last committed or read (-1
  /// before either), and how many achievements the player has unlocked (asked of the
  /// services; -1 when they did not answer in time).
  struct CloudFigures {
    int energy = -1;
    int gold = -1;
    int achievements = -1;
  };
  static CloudFigures ReadCloudFigures();

  // --- version check and in-app update (InitialiserVersion.cpp) ------------------------
  /// The application's id on its store page.
  static constexpr std::string_view kApplicationId = AppInfo::kApplicationId;
  /// The store's address (start-up settings "storeAddress", https only); the store page
  /// of an application is this + "details?id=" + its id.
  std::string storeAddress = "https://play.google.com/store/apps/";
  /// The installed version, "major.minor.patch" (the build's; tests set another).
  std::string installedVersion{AppInfo::kVersion};
  /// The last version check found a published version other than the installed one.
  bool IsAppUpdateVersion = false;
  /// The version check against the store page of the application: reads the published
  /// version and, when it differs from the installed one, offers to open the store page.
  /// The busy layer is up while the page is fetched (and taken down if the routine's
  /// owner goes first). With no network the error is logged and nothing is shown. The
  /// routine keeps the view, so the id must outlive it (kApplicationId does).
  engine::Routine AppVerify(std::string_view applicationId);
  /// The first three "."-separated parts of a version as decimal numbers; none when there
  /// are fewer than three or one of them is not a number (further parts are ignored).
  static std::optional<std::array<int, 3>> VersionParser(std::string_view versionString);
  /// The version a store page publishes (empty when neither of its layouts is found);
  /// logs which layout it was found in, or a warning.
  static std::string FindPublishedVersion(std::string_view page);
  /// storeAddress + "details?id=" + the id (URL-encoded).
  std::string StorePageAddress(std::string_view bundleId) const;
  /// Opens the store page of `bundleId` in the browser.
  void OnGotoPlayStore(std::string_view bundleId);
  /// The store's update service while CheckForUpdate runs (none otherwise).
  engine::AppUpdateManager* appUpdateManager = nullptr;
  bool isAppUpdating = false;
  /// The in-app update: asks the store for an update and, when there is one, runs the
  /// immediate update flow to its end. Not started by this game's start-up.
  engine::Routine CheckForUpdate();

  // --- language (InitialiserLocale.cpp) ---------------------------------------------------
  /// Selects the first available language (the table is loaded here when it is not yet),
  /// or the session's language when one was given, so the loading screen reads in it.
  void InitializeLocale();
  /// Restores the chosen language once the save is loaded: the stored "locale_code", else
  /// the device's culture (a culture with no exact match takes a language of the same
  /// tongue, "es-MX" -> "es-ES"); an unknown code selects the first language. The code
  /// selected is stored.
  void LoadLocaleInfo();
  /// A language chosen for this session (the command line's --language), as if the
  /// player picked it on the settings page: it replaces the stored code when the save is
  /// loaded. Empty: none.
  static inline std::string SessionLanguage;

  /// Back to the state before the first Initialiser (tests).
  static void ResetStatics();

  // --- energy recharge clock and notifications (seconds) ---------------------------------
  static constexpr float kRechargeTime = 600.0f;  // GameController::RechargeTime
  static constexpr int kMaxEnergy = 5;            // GameController::MaxEnergy
  static constexpr const char* kNotificationPermission = "android.permission.POST_NOTIFICATIONS";
  /// How much of the current unit's recharge has passed.
  static inline float ElapsedRechargeTime = 0;
  /// Always kRechargeTime - ElapsedRechargeTime after a change made here.
  static inline float RemainRechargeTime = kRechargeTime;
  static void ResetRechargeTimestamp(float value);
  static void AddRechargeCurrentTime(float add);

  /// The notification channel's identifier, visible name and description (used as they
  /// are, not as text keys).
  std::string CHANNEL_ID = "notify_channel_01";
  std::string notifyTitle = "notify_title";
  std::string notifyDesc = "notify_description";
  /// A notification has been scheduled since the last resume.
  bool alreadySendNotify = false;
  /// The "last_saved_time" of the last load.
  SaveDateTime LastSavedTime{};

  /// Credits the energy recharged while the game was closed and sets the clock. A fresh
  /// record (no "last_saved_time") whose energy the cloud copy did not set at this load
  /// (its read failed) starts with full energy.
  void LoadEnergy();
  /// The first start turns the notification switch on.
  void LoadNotification();
  /// Asks for the notification permission where the platform needs it, cancels what was
  /// scheduled and registers the channel.
  void InitializeNotification();
  /// Schedules the "energy is full" notification for the moment the budget fills up.
  void SendNotification();
  void CancelNotification();
  /// Stamps "last_saved_time" and writes the save file now.
  void JustSaveData();
  /// Background: stores the clock and (once per stay) schedules the notification and
  /// saves. Back: cancels the notification.
  void OnApplicationPause(bool pause) override;
  /// Delivers what the notification service and the game services finished.
  void Update() override;

  /// Local wall-clock time (tests set `clockForTests`).
  static SaveDateTime CurrentLocalTime();
  static inline SaveDateTime (*clockForTests)() = nullptr;
  /// "recharged_time" = the elapsed recharge time in whole seconds (pause and quit).
  static void StoreRechargedTime();

 private:
  engine::Routine StartSequence();
  engine::Routine QuitRoutine();
  void InitializeSystemInfo();
  void ShowStartLogo();

  static inline bool quitting_ = false;
  bool duplicate_ = false;

  // The cloud copy.
  /// The cloud copy was read at this session's load (empty, merged or refused as
  /// damaged): only then may a save replace it. After a failed open or read the copy may
  /// hold progress this device never saw.
  bool cloudCopyRead_ = false;
  /// The record set the local energy at this load (LoadEnergy leaves it then).
  bool cloudSetEnergy_ = false;
  /// The last load has finished (IsLoadCloud stays set after it).
  bool loadFinished_ = false;
  /// The load has read the save file but not yet credited the energy recharged since its
  /// stamp: until then the file's stamp and recharge time must not be overwritten.
  bool energyCatchUpPending_ = false;
  /// Which version of the cloud copy the load opened, and which one the commit in flight
  /// was made on (see CloudStamp in InitialiserCloud.cpp).
  engine::SavedGameMetadata loadedCopy_;
  uint64_t commitBaseVersion_ = 0;
  /// Products the record has room for from the start (the store sells about a dozen).
  static constexpr size_t kCloudProductRoom = 32;
  /// The commit's text and bytes, reserved once and reused by every save.
  std::string cloudText_;
  std::vector<uint8_t> cloudBytes_;
  /// What the commit in flight carries, and the record as last committed or read (--stats).
  int committedEnergy_ = 0;
  int committedGold_ = 0;
  static inline int lastCloudEnergy_ = -1;
  static inline int lastCloudGold_ = -1;
};
