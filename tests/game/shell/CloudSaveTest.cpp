// The cloud copy through the whole start-up, the game scene and the quit: the first
// sign-in of a player with no saved progress, a player's copy merged into the device, the
// sign-in that waits for the player, open, read and commit failures, a save asked for
// while one runs, the quit's order, the achievement bands, two devices of one player
// sharing a cloud directory, the game-over's home waiting for a late cloud, and a purchase
// followed at once by a quit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/DesktopGameServices.h"
#include "game/run/GameController.h"
#include "game/run/PlayerController.h"
#include "game/scenes/Scenes.h"
#include "game/shell/AdsManager.h"
#include "game/shell/GameServicesConfig.h"
#include "game/shell/GooglePlayUserData_V1.h"
#include "game/shell/Initialiser.h"
#include "game/shell/SaveController.h"
#include "game/store/CurrenciesController.h"
#include "game/store/ProductData.h"
#include "game/store/StoreController.h"
#include "game/store/StoreSave.h"
#include "game/ui/GameLoading.h"
#include "game/ui/UIBusyOverlay.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UISystemPopup.h"
#include "tests/support/EndOfRun.h"
#include "tests/support/FakeGameServices.h"
#include "tests/support/RecordingNotifications.h"
#include "tests/support/SteppedRuntime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr Currency::Type kCoins = Currency::Type::Coins;
constexpr const char* kSave = "save_data_v1";

std::string Temp(const std::string& name) {
  return (fs::temp_directory_path() / ("pogo_cloud_" + name + "_" + std::to_string(::getpid()))).string();
}

// The real desktop services on a cloud directory several devices share, signing in as
// "Player" and answering on the next frame.
std::unique_ptr<DesktopGameServices> SharedCloudServices(const std::string& cloud) {
  DesktopGameServicesOptions o;
  o.cloudDirectory = cloud;
  o.autoPlayerName = "Player";
  o.deliverOnNextFrame = true;
  return std::make_unique<DesktopGameServices>(std::move(o));
}

// The local progress a device holds before the game starts: written as the game would
// have written it at its last quit.
struct LocalProgress {
  int energy = 0;
  int coins = 0;
  std::vector<std::string> unlocked;
  int savedMinutesAgo = 0;  // when the last quit stamped "last_saved_time"
};

void WriteLocalSave(const LocalProgress& p) {
  SaveController::Reset();
  SaveController::Initialise(false, false, 0.0f);
  SaveController::GetSaveObject<SimpleIntSave>(SaveController::energy_count)->SetValue(p.energy);
  SaveController::GetSaveObject<Currency::Save>(Currency::SaveKey(kCoins))->amount = p.coins;
  SaveController::GetSaveObject<SimpleStringSave>(SaveController::last_saved)
      ->SetValue(FormatLocalDateTime(Initialiser::CurrentLocalTime() - std::chrono::minutes(p.savedMinutesAgo)));
  SaveController::GetSaveObject<SimpleIntSave>(SaveController::recharged_time)->SetValue(0);
  for (const std::string& id : p.unlocked)
    SaveController::GetSaveObject<ProductData::StoreItemSave>(ProductData::kSavePrefix + id)->isUnlocked = true;
  SaveController::ForceSave();
  SaveController::WaitForWrites();
  SaveController::Reset();
}

GooglePlayUserData_V1 Parse(const std::string& text) {
  GooglePlayUserData_V1 r;
  std::string why;
  EXPECT_TRUE(GooglePlayUserData_V1::FromText(text, r, why)) << why << ": " << text;
  return r;
}

const ProductData* Product(std::string_view id) {
  for (const auto& [tab, list] : StoreController::products)
    for (const ProductData* p : list)
      if (p && p->UniqueId().view() == id) return p;
  return nullptr;
}

std::string Stamp() {
  auto* s = SaveController::GetSaveObject<SimpleStringSave>(SaveController::last_saved);
  return s ? s->Value() : std::string();
}

// One device: its own data directory, the whole application started headless on the
// simulated clock with the given services.
class Device {
 public:
  Device(const std::string& dataDir, std::unique_ptr<GameServices> services, bool keepData = false)
      : dataDir_(dataDir) {
    if (!keepData) fs::remove_all(dataDir_);
    fs::create_directories(dataDir_);
    Paths::SetPersistentDataPath(dataDir_);
    rt = std::make_unique<Runtime>(testutil::Stepped());
    StoredSettings::SetInt(AdsManager::GDPR_PREF_NAME, 0);
    GameLoading::Reset();
    Initialiser::ResetStatics();
    game_services::Install(std::move(services));
    SceneManager::ClearRegistry();
    game::RegisterScenes();
    SceneManager::LoadScene(0);
  }
  ~Device() {
    rt.reset();
    GameLoading::Reset();
    SceneManager::ClearRegistry();
    Initialiser::ResetStatics();
    SaveController::Reset();
  }
  /// Runs until the game scene shows its menu (at most `seconds`).
  bool RunToMenu(double seconds = 8) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      rt->Frame();
      if (GameLoading::stage() == GameLoading::Stage::Finished && GameController::instance) return true;
    }
    return false;
  }
  void Frames(int n) { rt->RunFrames(n); }
  /// Runs the quit routine to its end; false when it did not end.
  bool Quit() {
    Initialiser::QuitGame();
    for (int i = 0; i < 300 && !rt->quitRequested(); ++i) rt->Frame();
    SaveController::WaitForWrites();
    return rt->quitRequested();
  }

  std::unique_ptr<Runtime> rt;

 private:
  std::string dataDir_;
};

class CloudSaveTest : public ::testing::Test {
 protected:
  CloudSaveTest() : dataDir(Temp("data")) {
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    Paths::SetPersistentDataPath(dataDir);
  }
  ~CloudSaveTest() override {
    device.reset();
    fs::remove_all(dataDir);
  }
  // Starts the device on the fake services (kept in `fake` for the life of the device).
  void Start() {
    auto services = std::make_unique<gstest::FakeGameServices>();
    fake = services.get();
    if (prepare) prepare(*fake);
    device = std::make_unique<Device>(dataDir, std::move(services), true);
  }
  static std::string CloudText(int energy, int gold, const std::string& productsJson = "") {
    return R"({"IsDirty":false,"Energy_Value":)" + std::to_string(energy) + R"(,"Gold_Value":)" +
           std::to_string(gold) + R"(,"StoreProduct_Values":[)" + productsJson + "]}";
  }

  LogCapture log;
  std::string dataDir;
  std::function<void(gstest::FakeGameServices&)> prepare;
  gstest::FakeGameServices* fake = nullptr;
  std::unique_ptr<Device> device;
  RecordingNotifications::Installed notes;
};

TEST_F(CloudSaveTest, AFirstSignInWithNoSavedProgressStartsWithTheWholeBudgetAndNoCoins) {
  WriteLocalSave({2, 300, {"skin_pebble"}});
  Start();
  ASSERT_TRUE(device->RunToMenu());
  EXPECT_EQ(GameController::EnergyCount(), 5);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 0);
  EXPECT_TRUE(log.Contains("OnLoadedGameDataRead - Data is empty.."));
  // The start-up wrote the merged state back: the record from the save objects.
  const GooglePlayUserData_V1 cloud = Parse(fake->SavedText(kSave));
  EXPECT_EQ(cloud.Energy_Value, 5);
  EXPECT_EQ(cloud.Gold_Value, 0);
  ASSERT_EQ(fake->opens.size(), 2u);  // the load, then the save
  EXPECT_EQ(fake->openStrategies[0], ConflictResolutionStrategy::UseLastKnownGood);
  ASSERT_EQ(fake->commitUpdates.size(), 1u);
  EXPECT_TRUE(fake->commitUpdates[0].IsEmpty());
  EXPECT_FALSE(UIBusyOverlay::IsShown());
  EXPECT_TRUE(log.Contains("Load Data - Finished"));
}

TEST_F(CloudSaveTest, APlayersCopyGivesItsCoinsAndSkinsAndTheLowerEnergy) {
  WriteLocalSave({2, 300, {"skin_ember"}});
  prepare = [](gstest::FakeGameServices& f) {
    f.SetSavedText(kSave, CloudText(5, 50, R"({"UniqueID":"skin_pebble","isUnlocked":true,"rewardedVideoWatchedAmount":0})"));
  };
  Start();
  ASSERT_TRUE(device->RunToMenu());
  EXPECT_EQ(GameController::EnergyCount(), 2);  // the local save is minutes old
  EXPECT_EQ(CurrenciesController::Get(kCoins), 50);
  ASSERT_NE(Product("skin_pebble"), nullptr);
  EXPECT_TRUE(Product("skin_pebble")->IsUnlocked());
  EXPECT_TRUE(Product("skin_ember")->IsUnlocked());  // not in the copy: the device's state
  const GooglePlayUserData_V1 cloud = Parse(fake->SavedText(kSave));
  EXPECT_EQ(cloud.Energy_Value, 2);
  EXPECT_EQ(cloud.Gold_Value, 50);
  ASSERT_EQ(cloud.StoreProduct_Values.size(), 1u);  // as read: the start-up save keeps the list
}

TEST_F(CloudSaveTest, OpenReadAndCommitFailuresEndTheirStepAndKeepTheLocalProgress) {
  using Status = SavedGameRequestStatus;
  struct Case {
    const char* what;
    std::function<void(gstest::FakeGameServices&)> fail;
    int coinsAfter;  // a failed commit comes after a good read: the copy was merged
    const char* logged;
  };
  const Case cases[] = {
      {"open fails", [](gstest::FakeGameServices& f) { f.failOpen = Status::TimeoutError; }, 300,
       "OnLoadedGameOpened - Failed Loaded Open"},
      {"read fails", [](gstest::FakeGameServices& f) { f.failRead = Status::InternalError; }, 300,
       "OnLoadedGameDataRead - Failed Loaded Read (InternalError); the local progress is kept"},
      {"commit fails", [](gstest::FakeGameServices& f) { f.failCommit = Status::InternalError; }, 50,
       "OnSaveGameWritten - Failed Saved Written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    WriteLocalSave({3, 300, {}});
    const std::string copy = CloudText(5, 50);
    prepare = [&](gstest::FakeGameServices& f) {
      f.SetSavedText(kSave, copy);
      c.fail(f);
    };
    Start();
    ASSERT_TRUE(device->RunToMenu());
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(CurrenciesController::Get(kCoins), c.coinsAfter);
    EXPECT_EQ(GameController::EnergyCount(), 3);
    // The copy was not replaced: not by a commit that failed, and not by a device that
    // could not read it first.
    EXPECT_EQ(fake->SavedText(kSave), copy);
    EXPECT_EQ(log.Contains(LogLevel::Warning, "SaveData - the cloud copy was not read at start-up; it is left as it is"),
              c.coinsAfter == 300);
    EXPECT_FALSE(UIBusyOverlay::IsShown());
    // The local save still happened, stamped.
    SaveController::WaitForWrites();
    EXPECT_FALSE(Stamp().empty());
    device.reset();
  }
}

TEST_F(CloudSaveTest, TheStartWaitsForSignInAndAsksAgainAfterEachFailure) {
  prepare = [](gstest::FakeGameServices& f) {
    f.hasAccount = false;  // the silent attempt finds no account
    f.failInteractiveTimes = 2;
  };
  Start();
  fake->hold = true;
  device->Frames(5 * 60);
  EXPECT_FALSE(Initialiser::instance->IsLoginAuth);
  EXPECT_FALSE(SaveController::IsSaveLoaded());  // nothing goes on without an account
  EXPECT_EQ(fake->silentSignIns, 1);
  fake->ReleaseHeld();
  ASSERT_TRUE(device->RunToMenu());
  EXPECT_TRUE(Initialiser::instance->IsLoginAuth);
  EXPECT_EQ(fake->interactiveSignIns, 3);
  int failures = 0;
  for (const LogLine& l : log.lines()) failures += l.message == "Faild Connect to Google Play Game";
  EXPECT_EQ(failures, 3);
  EXPECT_TRUE(log.Contains("LoginGame "));
}

TEST_F(CloudSaveTest, ASaveAskedForWhileOneRunsCommitsOnceWithTheLatestProgress) {
  Start();
  ASSERT_TRUE(device->RunToMenu());
  const int commitsBefore = fake->commits;
  const size_t opensBefore = fake->opens.size();
  fake->hold = true;
  CurrenciesController::Set(kCoins, 10);
  StoreSave::Now();
  device->Frames(3);
  CurrenciesController::Set(kCoins, 20);
  StoreSave::Now();  // while the first waits for its open
  device->Frames(3);
  EXPECT_EQ(fake->opens.size(), opensBefore + 1);
  EXPECT_TRUE(UIBusyOverlay::IsShown());
  fake->ReleaseHeld();
  device->Frames(10);
  EXPECT_EQ(fake->commits, commitsBefore + 1);
  EXPECT_EQ(Parse(fake->SavedText(kSave)).Gold_Value, 20);
  EXPECT_FALSE(Initialiser::instance->IsSavingData());
  EXPECT_FALSE(UIBusyOverlay::IsShown());  // both saves ended
}

TEST_F(CloudSaveTest, QuittingFromTheMenuCommitsThenStampsThenSchedulesThenQuits) {
  Start();
  ASSERT_TRUE(device->RunToMenu());
  GameController::SetEnergyCount(3);  // a notification is due
  SaveController::GetSaveObject<SimpleBoolSave>(SaveController::notify_toggle)->SetValue(true);
  CurrenciesController::Set(kCoins, 777);
  SaveController::GetSaveObject<SimpleStringSave>(SaveController::last_saved)->SetValue("2001-01-01 00:00:00");
  const int commitsBefore = fake->commits;
  const size_t scheduledBefore = notes->scheduled.size();

  // The back key's quit prompt, confirmed.
  Input::FeedKeyDown(Key::Back);
  device->Frames(1);
  Input::FeedKeyUp(Key::Back);
  device->Frames(1);
  auto* popup = UIController::GetPage<UISystemPopup>();
  ASSERT_TRUE(popup && popup->IsPageDisplayed());
  popup->confirmButton->Press();
  int committed = -1, stamped = -1, scheduled = -1, quit = -1;
  for (int frame = 0; frame < 120 && quit < 0; ++frame) {
    device->Frames(1);
    if (committed < 0 && fake->commits > commitsBefore) committed = frame;
    if (stamped < 0 && Stamp() != "2001-01-01 00:00:00") stamped = frame;
    if (scheduled < 0 && notes->scheduled.size() > scheduledBefore) scheduled = frame;
    if (quit < 0 && device->rt->quitRequested()) quit = frame;
  }
  ASSERT_GE(committed, 0);
  ASSERT_GE(quit, 0);
  EXPECT_LT(committed, stamped);  // the stamp waits for the cloud's answer
  EXPECT_EQ(stamped, scheduled);
  EXPECT_LT(scheduled, quit);
  // The copy is made from the game scene: its coins and every skin of the store.
  const GooglePlayUserData_V1 cloud = Parse(fake->SavedText(kSave));
  EXPECT_EQ(cloud.Gold_Value, 777);
  EXPECT_EQ(cloud.Energy_Value, 3);
  size_t skins = 0;
  for (const auto& [tab, list] : StoreController::products)
    if (tab && tab->Type() == TabType::Skin)
      for (const ProductData* p : list) skins += p && !p->IsDummy();
  EXPECT_EQ(cloud.StoreProduct_Values.size(), skins);
  EXPECT_NE(std::find_if(cloud.StoreProduct_Values.begin(), cloud.StoreProduct_Values.end(),
                         [](const auto& p) { return p.UniqueID == "skin_wisp"; }),
            cloud.StoreProduct_Values.end());  // a skin of the second tab follows the player too
}

TEST_F(CloudSaveTest, ABestReportsItsLeaderboardAndUnlocksOnlyTheAchievementOfItsBand) {
  Start();
  device->Frames(2);
  ASSERT_NE(Initialiser::instance, nullptr);
  const GameServicesConfig& config = GameServicesConfig::Shipped();
  auto idOf = [&](const std::string& name) -> std::string {
    for (const auto& a : config.achievements)
      if (a.name == name) return a.id;
    return "(no achievement " + name + ")";
  };
  struct Case {
    bool combo;
    int value;
    const char* unlocks;  // null: nothing
  };
  const Case cases[] = {
      {false, 99, nullptr},
      {false, 100, "achievement_reach_a_highest_score_of_100"},
      {false, 350, "achievement_reach_a_highest_score_of_300"},
      {false, 999, "achievement_reach_a_highest_score_of_900"},
      {false, 1499, "achievement_reach_a_highest_score_of_1000"},
      {false, 1500, "achievement_reach_a_highest_score_of_1500"},
      {false, 2000, "achievement_reach_a_highest_score_of_2000"},
      {false, 90000, "achievement_reach_a_highest_score_of_2000"},
      {true, 4, nullptr},
      {true, 5, "achievement_5_combo_accomplished"},
      {true, 19, "achievement_10_combo_accomplished"},
      {true, 149, "achievement_100_combo_accomplished"},
      {true, 200, "achievement_200_combo_accomplished"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + (c.combo ? " combo" : " score"));
    fake->reports.clear();
    if (c.combo) {
      Initialiser::ReportLeaderboardBestCombo(c.value);
      Initialiser::ReportAchievementBestCombo(c.value);
    } else {
      Initialiser::ReportLeaderboardBestScore(c.value);
      Initialiser::ReportAchievementBestScore(c.value);
    }
    ASSERT_EQ(fake->reports.size(), c.unlocks ? 2u : 1u);
    EXPECT_EQ(fake->reports[0].kind, gstest::FakeGameServices::Report::Kind::Score);
    EXPECT_EQ(fake->reports[0].id,
              config.FindLeaderboard(c.combo ? GameServicesConfig::kHighestCombos : GameServicesConfig::kHighestScores)->id);
    EXPECT_EQ(fake->reports[0].value, c.value);
    if (c.unlocks) {
      EXPECT_EQ(fake->reports[1].kind, gstest::FakeGameServices::Report::Kind::Progress);
      EXPECT_EQ(fake->reports[1].id, idOf(c.unlocks));
      EXPECT_EQ(fake->reports[1].value, 100.0);
    }
  }
  // The menu's buttons open the services' screens.
  Initialiser::instance->ShowLeaderboardUI();
  Initialiser::instance->ShowAchievementUI();
  EXPECT_EQ(fake->leaderboardUIShows, 1);
  EXPECT_EQ(fake->achievementsUIShows, 1);
}

TEST_F(CloudSaveTest, TheDebugPanelClearsTheCopyAndDoesNotLoadAgainAfterTheStart) {
  prepare = [](gstest::FakeGameServices& f) { f.SetSavedText(kSave, CloudText(4, 12)); };
  Start();
  ASSERT_TRUE(device->RunToMenu());
  Initialiser* init = Initialiser::instance;
  const size_t opens = fake->opens.size();
  init->OnClick_Load();  // the finished start-up load stays marked
  device->Frames(3);
  EXPECT_EQ(fake->opens.size(), opens);

  init->OnClick_Clear();
  device->Frames(5);
  EXPECT_TRUE(log.Contains("OnClearSaveGame - Success Clear Data"));
  EXPECT_TRUE(log.Contains("Clear Data Finished - fileName( save_data_v1 )"));
  EXPECT_EQ(fake->deletes, std::vector<std::string>{kSave});
  EXPECT_FALSE(init->IsClearCloud);

  // The panel's save commits the record as it stands.
  init->OnClick_Save();
  device->Frames(3);
  EXPECT_EQ(Parse(fake->SavedText(kSave)).Gold_Value, 12);
  EXPECT_FALSE(init->IsSavingData());
}

// Two data directories sharing one cloud directory: the real desktop services, as two
// devices of one player.
TEST(CloudTwoDevices, CoinsAndABoughtSkinFollowThePlayerToTheSecondDevice) {
  LogCapture log;
  const std::string cloud = Temp("shared_cloud"), first = Temp("device_a"), second = Temp("device_b");
  fs::remove_all(cloud);
  auto services = [&] { return SharedCloudServices(cloud); };
  {
    Device a(first, services());
    ASSERT_TRUE(a.RunToMenu());
    CurrenciesController::Set(kCoins, 640);
    ProductData* pebble = const_cast<ProductData*>(Product("skin_pebble"));
    ASSERT_NE(pebble, nullptr);
    ASSERT_FALSE(pebble->IsUnlocked());
    ASSERT_TRUE(StoreController::BuyProduct(pebble, true, false));
    StoreSave::Now();  // as the store page does after a purchase
    a.Frames(10);
    EXPECT_EQ(CurrenciesController::Get(kCoins), 640 - pebble->Cost());
    ASSERT_TRUE(a.Quit());
  }
  {
    Device b(second, services());
    ASSERT_TRUE(b.RunToMenu());
    EXPECT_EQ(CurrenciesController::Get(kCoins), 640 - 150);
    ASSERT_NE(Product("skin_pebble"), nullptr);
    EXPECT_TRUE(Product("skin_pebble")->IsUnlocked());
    EXPECT_EQ(GameController::EnergyCount(), 5);
  }
  fs::remove_all(cloud);
  fs::remove_all(first);
  fs::remove_all(second);
}

TEST(CloudTwoDevices, ASessionPlayedWithoutTheCloudIsKeptUnlessAnotherDeviceSavedSince) {
  LogCapture log;
  const std::string cloud = Temp("offline_cloud"), here = Temp("offline_here"), other = Temp("offline_other");
  auto services = [&] { return SharedCloudServices(cloud); };
  struct Case {
    bool otherDeviceSavesMeanwhile;
    int coinsAtTheNextStart;
  } cases[] = {
      {false, 700},  // the copy is still the one this device wrote: the offline coins stand
      {true, 90},    // another device moved the copy on: its coins win, as at every start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.otherDeviceSavesMeanwhile ? "another device saved meanwhile" : "the copy is unchanged");
    fs::remove_all(cloud);
    {
      Device d(here, services());
      ASSERT_TRUE(d.RunToMenu());
      CurrenciesController::Set(kCoins, 400);
      ASSERT_TRUE(d.Quit());  // committed: the copy holds 400
    }
    {
      // A session whose cloud can't be reached: the copy is not read, so not replaced.
      auto offline = std::make_unique<gstest::FakeGameServices>();
      offline->failOpen = SavedGameRequestStatus::TimeoutError;
      Device d(here, std::move(offline), true);
      ASSERT_TRUE(d.RunToMenu());
      EXPECT_EQ(CurrenciesController::Get(kCoins), 400);
      CurrenciesController::Set(kCoins, 700);
      ASSERT_TRUE(d.Quit());
    }
    if (c.otherDeviceSavesMeanwhile) {
      Device d(other, services());
      ASSERT_TRUE(d.RunToMenu());
      CurrenciesController::Set(kCoins, 90);
      ASSERT_TRUE(d.Quit());
    }
    {
      Device d(here, services(), true);
      ASSERT_TRUE(d.RunToMenu());
      EXPECT_EQ(CurrenciesController::Get(kCoins), c.coinsAtTheNextStart);
      ASSERT_TRUE(d.Quit());
    }
    {
      // And the copy carries it on to any device.
      Device d(other, services());
      ASSERT_TRUE(d.RunToMenu());
      EXPECT_EQ(CurrenciesController::Get(kCoins), c.coinsAtTheNextStart);
    }
  }
  fs::remove_all(cloud);
  fs::remove_all(here);
  fs::remove_all(other);
}

// A run ended by a fall, stepped until the game-over page is up.
bool EndARun(Device& d, int score) {
  GameController::OnStartGame();
  if (!GameController::IsGameActive()) return false;
  d.Frames(2);
  GameController::instance->score = score;
  testutil::DropBallBelowScreen(5);
  for (int i = 0; i < 180; ++i) {
    d.Frames(1);
    if (GameController::gameOverUI && GameController::gameOverUI->IsPageDisplayed()) return true;
  }
  return false;
}

TEST_F(CloudSaveTest, HomeWaitsBehindTheBusyLayerForALateCloudAndRestartsOnce) {
  Start();
  ASSERT_TRUE(device->RunToMenu());
  ASSERT_TRUE(EndARun(*device, 40));
  device->Frames(90);
  UIGameOver* page = GameController::gameOverUI;
  const int commitsBefore = fake->commits;
  fake->hold = true;
  GameController* scene = GameController::instance;
  page->HomeButton();
  device->Frames(30);
  EXPECT_TRUE(UIBusyOverlay::IsShown());
  EXPECT_EQ(GameController::instance, scene) << "the page waits for the cloud";
  // Taps and keys go nowhere meanwhile.
  Input::FeedKeyDown(Key::Back);
  device->Frames(1);
  Input::FeedKeyUp(Key::Back);
  Input::FeedPointerDown({640, 360});
  device->Frames(1);
  Input::FeedPointerUp({640, 360});
  device->Frames(5);
  EXPECT_FALSE(UIController::GetPage<UISystemPopup>()->IsPageDisplayed());
  EXPECT_EQ(GameController::instance, scene);
  fake->ReleaseHeld();
  device->Frames(10);
  EXPECT_NE(GameController::instance, scene);
  EXPECT_FALSE(UIBusyOverlay::IsShown());
  EXPECT_EQ(fake->commits, commitsBefore + 1);
  device->Frames(60);
  EXPECT_FALSE(GameController::IsGameActive());
  EXPECT_EQ(Parse(fake->SavedText(kSave)).Gold_Value, CurrenciesController::Get(kCoins));
}

TEST_F(CloudSaveTest, APurchaseFollowedAtOnceByAQuitReachesTheCloud) {
  Start();
  ASSERT_TRUE(device->RunToMenu());
  CurrenciesController::Set(kCoins, 500);
  ProductData* pebble = const_cast<ProductData*>(Product("skin_pebble"));
  ASSERT_NE(pebble, nullptr);
  fake->delayPolls = 3;
  ASSERT_TRUE(StoreController::BuyProduct(pebble, true, false));
  StoreSave::Now();
  ASSERT_TRUE(device->Quit());
  const GooglePlayUserData_V1 cloud = Parse(fake->SavedText(kSave));
  EXPECT_EQ(cloud.Gold_Value, 500 - pebble->Cost());
  bool owned = false;
  for (const auto& p : cloud.StoreProduct_Values) owned |= p.UniqueID == "skin_pebble" && p.isUnlocked;
  EXPECT_TRUE(owned);
  EXPECT_FALSE(UIBusyOverlay::IsShown());
}

TEST_F(CloudSaveTest, AQuitDuringTheStartUpLoadKeepsTheRechargeTimeForTheNextStart) {
  // Energy 1, saved 25 minutes ago: two units have recharged since (one every 10 minutes).
  WriteLocalSave({1, 300, {}, 25});
  prepare = [](gstest::FakeGameServices& f) {
    f.SetSavedText(kSave, CloudText(1, 300));
    f.hold = true;
  };
  Start();
  for (int i = 0; i < 4 * 60 && fake->silentSignIns == 0; ++i) device->Frames(1);
  ASSERT_EQ(fake->silentSignIns, 1);
  fake->ReleaseHeld();
  fake->hold = true;  // the sign-in goes through; the cloud's answer to the load does not
  for (int i = 0; i < 60 && fake->opens.empty(); ++i) device->Frames(1);
  ASSERT_EQ(fake->opens.size(), 1u);
  ASSERT_TRUE(SaveController::IsSaveLoaded());
  ASSERT_TRUE(device->Quit());
  device.reset();

  // The next start credits the whole time since the last session's save.
  prepare = [](gstest::FakeGameServices& f) { f.SetSavedText(kSave, CloudText(1, 300)); };
  Start();
  ASSERT_TRUE(device->RunToMenu());
  EXPECT_EQ(GameController::EnergyCount(), 3);
}

}  // namespace
