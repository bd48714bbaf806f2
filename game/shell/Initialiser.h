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
// Sign-in, the cloud copy and the language belong to services that are not part of this
// game yet; their steps end at once and the other steps keep their order.
#pragma once

#include <memory>
#include <string>

#include "game/shell/GlobalSave.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/shell/GooglePlayUserData_V1.h"
#include "game/shell/ProjectInitSettings.h"
#include "game/shell/ScreenSettings.h"

namespace engine {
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

  // --- the services' routines (sign-in, load, save) -----------------------------------------
  /// Signs in to the game services (with the cloud enabled).
  engine::Routine LoginGame(bool withCloud);
  /// Loads the save file (and, with the cloud, reads and merges the cloud copy).
  engine::Routine LoadData(bool withCloud);
  /// Stamps "last_saved_time" and writes the save file (and the cloud copy).
  engine::Routine SaveData(bool withCloud, bool onStart);

  static void ReportLeaderboardBestScore(int) {}
  static void ReportAchievementBestScore(int) {}
  static void ReportLeaderboardBestCombo(int) {}
  static void ReportAchievementBestCombo(int) {}
  /// The platform's achievements and leaderboards screens (the game services join later;
  /// until then each logs that it has nothing to show).
  void ShowAchievementUI();
  void ShowLeaderboardUI();
  /// The version check against the store page of the application.
  engine::Routine AppVerify(std::string applicationId);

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
  /// record (no "last_saved_time") starts with full energy.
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
  /// Logs what the notification service finished in the background.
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
};
