// The merge of the cloud copy at load, handler by handler on a save of our own: an empty
// copy is a first start, a player's copy gives the coins and the listed skins and the
// lower energy while the local save is younger than 100 days, and a copy that fails to
// read or is damaged leaves the local progress alone.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/shell/Initialiser.h"
#include "game/shell/SaveController.h"
#include "game/store/Currency.h"
#include "game/store/ProductData.h"
#include "tests/game/shell/SaveFileFixture.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

SaveDateTime gNow;
SaveDateTime FixedNow() { return gNow; }

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class CloudMergeTest : public SaveFileFixture {
 protected:
  CloudMergeTest() {
    ParseLocalDateTime("2026-06-15 12:00:00", gNow);
    Initialiser::clockForTests = &FixedNow;
    SaveController::Initialise(false, false, 0.0f);
    init = GameObject::Create("Initialiser")->AddComponent<Initialiser>();
    log.Clear();
  }
  ~CloudMergeTest() override {
    Initialiser::clockForTests = nullptr;
    rt.DestroyNow(init->gameObject());
    Initialiser::ResetStatics();
  }

  static SimpleIntSave* Energy() { return SaveController::GetSaveObject<SimpleIntSave>(SaveController::energy_count); }
  static Currency::Save* Coins() {
    return SaveController::GetSaveObject<Currency::Save>(Currency::SaveKey(Currency::Type::Coins));
  }
  static ProductData::StoreItemSave* Skin(const std::string& id) {
    return SaveController::GetSaveObject<ProductData::StoreItemSave>(ProductData::kSavePrefix + id);
  }
  // The local progress, its save last written `age` ago.
  static void Local(int energy, int coins, SaveDateTime::duration age) {
    Energy()->SetValue(energy);
    Coins()->amount = coins;
    SaveController::GlobalSave()->lastExitTime = gNow - age;
  }
  void Read(const std::string& text) {
    init->OnLoadedGameDataRead(SavedGameRequestStatus::Success, Bytes(text));
  }

  Runtime rt;
  Initialiser* init = nullptr;
};

TEST_F(CloudMergeTest, AnEmptyCopyIsAFirstStartWhateverTheDeviceHeld) {
  Local(2, 300, 3 * 24h);
  init->IsLoadCloud = true;
  Read("");
  EXPECT_TRUE(log.Contains("OnLoadedGameDataRead - Data is empty.."));
  // At once, before the record is applied.
  EXPECT_EQ(Energy()->Value(), 5);
  EXPECT_EQ(Coins()->amount, 0);
  EXPECT_FALSE(init->IsLoadCloud);
  EXPECT_TRUE(init->GetCloudUserData().IsDirty);
  init->InitSaveDataFromCloud();
  EXPECT_EQ(Energy()->Value(), 5);
  EXPECT_EQ(Coins()->amount, 0);
}

TEST_F(CloudMergeTest, EnergyIsTheLowerOfBothWhileTheLocalSaveIsYoungerThan100Days) {
  struct Case {
    const char* what;
    int local, cloud;
    SaveDateTime::duration age;
    int after;
  };
  const Case cases[] = {
      {"3 days old: the lower local value stands", 2, 5, 3 * 24h, 2},
      {"120 days old: the cloud's stands", 2, 5, 120 * 24h, 5},
      {"99 days and 23 hours: still whole 99 days", 2, 5, 99 * 24h + 23h, 2},
      {"exactly 100 days", 2, 5, 100 * 24h, 5},
      {"the cloud lower: it stands", 4, 1, 3 * 24h, 1},
      {"saved in the future (clock set back)", 1, 3, -5 * 24h, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Local(c.local, 300, c.age);
    Read(R"({"IsDirty":false,"Energy_Value":)" + std::to_string(c.cloud) +
         R"(,"Gold_Value":50,"StoreProduct_Values":[]})");
    init->InitSaveDataFromCloud();
    EXPECT_EQ(Energy()->Value(), c.after);
    EXPECT_EQ(Coins()->amount, 50);  // cloud coins over local, whatever the age
  }
  EXPECT_TRUE(log.Contains("OnLoadedGameDataRead - Compare Energy : File( 2 ), Cloud( 5)"));

  // A local save never written has no age: the cloud's energy stands.
  Local(0, 0, 0s);
  SaveController::GlobalSave()->lastExitTime = SaveDateTime{};
  Read(R"({"Energy_Value":4,"Gold_Value":10})");
  init->InitSaveDataFromCloud();
  EXPECT_EQ(Energy()->Value(), 4);
}

TEST_F(CloudMergeTest, ListedSkinsComeFromTheCopyAndOthersKeepTheirLocalState) {
  Local(3, 300, 1h);
  Skin("skin_ember")->isUnlocked = true;  // bought here, not in the copy
  Skin("skin_pebble")->isUnlocked = true;
  Read(R"({"Energy_Value":3,"Gold_Value":75,"StoreProduct_Values":[)"
       R"({"UniqueID":"skin_pebble","isUnlocked":false,"rewardedVideoWatchedAmount":0},)"
       R"({"UniqueID":"skin_wisp","isUnlocked":true,"rewardedVideoWatchedAmount":4},)"
       R"({"UniqueID":"skin_from_elsewhere","isUnlocked":true,"rewardedVideoWatchedAmount":1}]})");
  init->InitSaveDataFromCloud();
  EXPECT_FALSE(Skin("skin_pebble")->isUnlocked);
  EXPECT_TRUE(Skin("skin_wisp")->isUnlocked);
  EXPECT_EQ(Skin("skin_wisp")->rewardedVideoWatchedAmount, 4);
  EXPECT_TRUE(Skin("skin_ember")->isUnlocked);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "LoadUserData - the cloud copy names the product \"skin_from_elsewhere\", "
                                              "which this store does not sell; it is left out"));
  EXPECT_EQ(Coins()->amount, 75);
}

TEST_F(CloudMergeTest, AFailedOrDamagedReadEndsTheLoadAndKeepsTheLocalProgress) {
  struct Case {
    const char* what;
    SavedGameRequestStatus status;
    std::string data;
    const char* logged;
  };
  const Case cases[] = {
      {"read failed", SavedGameRequestStatus::TimeoutError, R"({"Energy_Value":5,"Gold_Value":50})",
       "OnLoadedGameDataRead - Failed Loaded Read (TimeoutError); the local progress is kept"},
      {"not JSON", SavedGameRequestStatus::Success, "{\"Gold_Value\":5", "OnLoadedGameDataRead - the cloud copy is refused"},
      {"coins below zero", SavedGameRequestStatus::Success, R"({"Gold_Value":-50})", "Gold_Value is -50"},
      {"not UTF-8", SavedGameRequestStatus::Success, "{\"Gold_Value\":1,\"x\":\"\xff\"}", "not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Local(2, 300, 3 * 24h);
    init->IsLoadCloud = true;
    init->OnLoadedGameDataRead(c.status, Bytes(c.data));
    EXPECT_FALSE(init->IsLoadCloud);
    EXPECT_TRUE(log.Contains(c.logged));
    init->InitSaveDataFromCloud();
    EXPECT_TRUE(log.Contains("LoadUserData - IsDirty False"));
    EXPECT_EQ(Energy()->Value(), 2);
    EXPECT_EQ(Coins()->amount, 300);
  }
  // A failed open ends the load the same way.
  init->IsLoadCloud = true;
  init->OnLoadedGameOpened(SavedGameRequestStatus::InternalError, SavedGameMetadata{});
  EXPECT_FALSE(init->IsLoadCloud);
  EXPECT_TRUE(log.Contains("OnLoadedGameOpened - Failed Loaded Open"));
}

TEST_F(CloudMergeTest, AFirstStartWhoseCloudReadFailedStillHasTheWholeBudget) {
  Energy()->SetValue(0);
  init->OnLoadedGameDataRead(SavedGameRequestStatus::InternalError, {});
  init->InitSaveDataFromCloud();
  init->LoadEnergy();  // no "last_saved_time": a fresh record
  EXPECT_EQ(Energy()->Value(), 5);

  // With the copy read, its energy stands even on a fresh local record.
  Energy()->SetValue(0);
  SaveController::GlobalSave()->lastExitTime = SaveDateTime{};
  Read(R"({"Energy_Value":1,"Gold_Value":10})");
  init->InitSaveDataFromCloud();
  init->LoadEnergy();
  EXPECT_EQ(Energy()->Value(), 1);
}

}  // namespace
