// Initialiser: sign-in to the game services, the cloud copy of the progress and the
// reports to the leaderboards and achievements.
//
// The cloud copy is one saved game, "save_data_v1", holding a GooglePlayUserData_V1. At
// start-up it is read and merged into the save objects (coins and the listed products come
// from the cloud; energy is the lower of both while the local save is younger than 100
// days), then written back from the merged save objects. Later saves (after a run, after a
// store change, at quit) prepare it from the game scene and commit it.
//
// Every completion of the services arrives from their Poll (Update, once per frame); the
// handlers reach the live Initialiser through `instance`, so a completion that outlives it
// does nothing. The routines wait on the busy flags once per frame.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/GameServices.h"
#include "game/run/GameController.h"
#include "game/shell/GameServicesConfig.h"
#include "game/shell/Initialiser.h"
#include "game/shell/LocalSave.h"
#include "game/shell/SaveController.h"
#include "game/store/CurrenciesController.h"
#include "game/store/ProductData.h"
#include "game/store/StoreController.h"
#include "game/ui/UIBusyOverlay.h"

using namespace engine;

namespace {

/// A local save younger than this many whole days keeps its energy when it is lower than
/// the cloud's.
constexpr int64_t kEnergyCompareDays = 99;
/// The longest a --stats run waits for the services to count the achievements.
constexpr auto kFiguresWait = std::chrono::seconds(2);

GameServices& Services() { return game_services::Current(); }

SimpleIntSave* EnergySave() { return SaveController::GetSaveObject<SimpleIntSave>(SaveController::energy_count); }

Currency::Save* CoinsSave() {
  static const std::string key = Currency::SaveKey(Currency::Type::Coins);
  return SaveController::GetSaveObject<Currency::Save>(key);
}

// Progress saved on this device that the cloud copy may not hold yet: set by every save,
// cleared by a commit the services took as the next version of the copy this device read.
// (By hash: a save after every run looks them up, and the key texts would be temporaries.)
SimpleBoolSave* UnsyncedSave() {
  static const int hash = GlobalSave::NameHash(Initialiser::kCloudUnsynced);
  return SaveController::GetSaveObject<SimpleBoolSave>(hash);
}
// Which version of the cloud copy this device last wrote ("version:milliseconds").
SimpleStringSave* SyncedStampSave() {
  static const int hash = GlobalSave::NameHash(Initialiser::kCloudSyncedStamp);
  return SaveController::GetSaveObject<SimpleStringSave>(hash);
}

// A saved game's version as text, in `buf`; empty for one never committed.
std::string_view CloudStamp(const SavedGameMetadata& game, char (&buf)[48]) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(game.lastModifiedTimestamp.time_since_epoch()).count();
  if (game.version == 0 && ms == 0) return {};
  const auto end = fmt::format_to_n(buf, sizeof buf - 1, "{}:{}", game.version, ms).out;
  return std::string_view(buf, size_t(end - buf));
}

void MarkUnsynced(bool unsynced) {
  if (!SaveController::IsSaveLoaded()) return;
  if (SimpleBoolSave* s = UnsyncedSave()) s->SetValue(unsynced);
}

int LocalEnergy() {
  SimpleIntSave* s = SaveController::IsSaveLoaded() ? EnergySave() : nullptr;
  return s ? s->Value() : 0;
}

int LocalCoins() {
  Currency::Save* s = SaveController::IsSaveLoaded() ? CoinsSave() : nullptr;
  return s ? s->amount : 0;
}

// The game scene's run controller and currency store hold the live values while the scene
// runs (the menu shows them); before it, the save objects are the values.
void SetLocalEnergy(int value) {
  if (!SaveController::IsSaveLoaded()) return;
  if (SimpleIntSave* s = EnergySave()) s->SetValue(value);
  if (GameController::instance) GameController::SetEnergyCount(value);
}

void SetLocalCoins(int value) {
  if (!SaveController::IsSaveLoaded()) return;
  if (CurrenciesController::Find(Currency::Type::Coins)) {
    CurrenciesController::Set(Currency::Type::Coins, value);
    return;
  }
  if (Currency::Save* s = CoinsSave()) s->amount = value;
  SaveController::MarkAsSaveIsRequired();
}

const char* StatusName(SavedGameRequestStatus status) {
  switch (status) {
    case SavedGameRequestStatus::Success: return "Success";
    case SavedGameRequestStatus::TimeoutError: return "TimeoutError";
    case SavedGameRequestStatus::InternalError: return "InternalError";
    case SavedGameRequestStatus::AuthenticationError: return "AuthenticationError";
    case SavedGameRequestStatus::BadInputError: return "BadInputError";
  }
  return "Unknown";
}

// Every cloud step opens the saved game the same way: from the cache or the network, a
// conflict settled by the last known good copy. The answer goes to `Handler` on the live
// Initialiser (none once it has gone).
template <void (Initialiser::*Handler)(SavedGameRequestStatus, const SavedGameMetadata&)>
void OpenCloudGame(const std::string& filename) {
  Services().OpenWithAutomaticConflictResolution(
      filename, DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLastKnownGood,
      [](SavedGameRequestStatus status, const SavedGameMetadata& game) {
        if (Initialiser::instance) (Initialiser::instance->*Handler)(status, game);
      });
}

// The products a record may carry: those of the shipped store. A copy that names others
// (another build's, or made up) would otherwise leave save objects nothing ever reads.
const std::unordered_set<std::string>& KnownProductIds() {
  static const std::unordered_set<std::string> ids = [] {
    const std::vector<std::string> list = StoreController::ProductIdsOf(Assets::RequireJson("store_database"));
    return std::unordered_set<std::string>(list.begin(), list.end());
  }();
  return ids;
}

}  // namespace

// --- sign-in -------------------------------------------------------------------------------

Routine Initialiser::LoginGame(bool useGPGS) {
  IsLoginAuth = false;
  // The boards' and achievements' ids are read now, not at the first new best of a run.
  (void)GameServicesConfig::Shipped();
  if (useGPGS) {
    Services().Activate();
    Services().Authenticate([](SignInStatus status) {
      if (instance) instance->ProcessAuthentication(status);
    });
  } else {
    IsLoginAuth = true;
  }
  co_await WaitUntil([this] { return IsLoginAuth; });
  Log::Info("LoginGame ");
}

void Initialiser::ProcessAuthentication(SignInStatus status) {
  if (status == SignInStatus::Success) {
    IsLoginAuth = true;
    return;
  }
  Log::Warning("Faild Connect to Google Play Game");
  // Start-up does not go on without an account: ask the player again (one attempt per
  // answer, each answered from a later Poll).
  Services().ManuallyAuthenticate([](SignInStatus again) {
    if (instance) instance->ProcessAuthentication(again);
  });
}

// --- load ----------------------------------------------------------------------------------

Routine Initialiser::LoadData(bool useCloud) {
  SaveController::Initialise(false, false, -1);
  energyCatchUpPending_ = SaveController::IsSaveLoaded();
  cloudSetEnergy_ = false;
  if (useCloud) {
    UIBusyOverlay::Show();
    // A finished load leaves IsLoadCloud set; a new load reads the copy again.
    if (IsLoadCloud && loadFinished_) IsLoadCloud = false;
    loadFinished_ = false;
    if (!IsLoadCloud) OpenLoadGame(saveFileName);
    co_await WaitUntil([this] { return !IsLoadCloud; });
    UIBusyOverlay::Hide();
    InitSaveDataFromCloud();
  }
  LoadNotification();
  LoadLocaleInfo();
  LoadEnergy();
  energyCatchUpPending_ = false;
  IsLoadCloud = true;
  loadFinished_ = true;
  Log::Info("Load Data - Finished");
}

void Initialiser::OpenLoadGame(const std::string& filename) {
  IsLoadCloud = true;
  OpenCloudGame<&Initialiser::OnLoadedGameOpened>(filename);
}

void Initialiser::OnLoadedGameOpened(SavedGameRequestStatus status, const SavedGameMetadata& game) {
  if (status != SavedGameRequestStatus::Success) {
    Log::Warning("OnLoadedGameOpened - Failed Loaded Open");
    Log::Info(fmt::format("OnLoadedGameOpened - {}; the local progress is kept", StatusName(status)));
    IsLoadCloud = false;
    return;
  }
  Log::Info("OnLoadedGameOpened - Success Loaded Open");
  loadedCopy_ = game;
  Services().ReadBinaryData(game, [](SavedGameRequestStatus readStatus, const std::vector<uint8_t>& data) {
    if (instance) instance->OnLoadedGameDataRead(readStatus, data);
  });
}

void Initialiser::OnLoadedGameDataRead(SavedGameRequestStatus status, const std::vector<uint8_t>& data) {
  if (status != SavedGameRequestStatus::Success) {
    Log::Warning(fmt::format("OnLoadedGameDataRead - Failed Loaded Read ({}); the local progress is kept",
                             StatusName(status)));
    IsLoadCloud = false;
    return;
  }
  // The merged record is applied to the save objects after the load; a device ahead of the
  // copy keeps its own progress instead.
  bool merge = true;
  if (data.empty()) {
    // No progress saved for this player yet: a first start, whatever the device held.
    Log::Info("OnLoadedGameDataRead - Data is empty..");
    CloudUserData.Energy_Value = kMaxEnergy;
    CloudUserData.Gold_Value = 0;
    SetLocalEnergy(kMaxEnergy);
    SetLocalCoins(0);
  } else {
    GooglePlayUserData_V1 read;
    std::string why;
    if (!GooglePlayUserData_V1::FromBytes(data, read, why)) {
      // A damaged copy holds nothing to merge; the start-up save replaces it with the
      // local progress.
      Log::Warning("OnLoadedGameDataRead - the cloud copy is refused: " + why + "; the local progress is kept");
      cloudCopyRead_ = true;
      IsLoadCloud = false;
      return;
    }
    CloudUserData = std::move(read);
    if (LocalIsAheadOfCloud()) {
      // The copy is the one this device last wrote, and the device has saved since (a
      // session whose cloud steps failed, played offline): its progress is newer than the
      // copy's, so it stands and the start-up save sends it up.
      Log::Info("OnLoadedGameDataRead - the cloud copy is the one this device last wrote; this device's later "
                "progress is kept");
      merge = false;
      RefreshProductsFromSaves();
    } else {
      const SaveDateTime lastExit = SaveController::LastExitTime();
      const int64_t days =
          std::chrono::duration_cast<std::chrono::hours>(CurrentLocalTime() - lastExit).count() / 24;
      const int local = LocalEnergy();
      // A save that was never written has no exit time: it counts as older than any limit.
      if (lastExit != SaveDateTime{} && days <= kEnergyCompareDays && local < CloudUserData.Energy_Value) {
        Log::Info("OnLoadedGameDataRead - Compare Energy : File( " + std::to_string(local) + " ), Cloud( " +
                  std::to_string(CloudUserData.Energy_Value) + ")");
        CloudUserData.Energy_Value = local;
      }
    }
  }
  CloudUserData.IsDirty = merge;
  cloudCopyRead_ = true;
  lastCloudEnergy_ = CloudUserData.Energy_Value;
  lastCloudGold_ = CloudUserData.Gold_Value;
  IsLoadCloud = false;
}

bool Initialiser::LocalIsAheadOfCloud() const {
  if (!SaveController::IsSaveLoaded()) return false;
  SimpleBoolSave* unsynced = UnsyncedSave();
  SimpleStringSave* synced = SyncedStampSave();
  char buf[48];
  const std::string_view stamp = CloudStamp(loadedCopy_, buf);
  return unsynced && unsynced->Value() && synced && !stamp.empty() && synced->Value() == stamp;
}

void Initialiser::RefreshProductsFromSaves() {
  for (GooglePlayUserData_V1::StoreProduct& product : CloudUserData.StoreProduct_Values) {
    auto* save = SaveController::GetSaveObject<ProductData::StoreItemSave>(ProductData::kSavePrefix + product.UniqueID);
    if (!save) continue;
    product.isUnlocked = save->isUnlocked;
    product.rewardedVideoWatchedAmount = save->rewardedVideoWatchedAmount;
  }
}

void Initialiser::InitSaveDataFromCloud() {
  if (!CloudUserData.IsDirty) {
    Log::Info("LoadUserData - IsDirty False");
    return;
  }
  if (!SaveController::IsSaveLoaded()) return;
  SetLocalEnergy(CloudUserData.Energy_Value);
  cloudSetEnergy_ = true;
  SetLocalCoins(CloudUserData.Gold_Value);
  const auto& known = KnownProductIds();
  for (const GooglePlayUserData_V1::StoreProduct& product : CloudUserData.StoreProduct_Values) {
    if (!known.count(product.UniqueID)) {
      Log::Warning("LoadUserData - the cloud copy names the product \"" + product.UniqueID +
                   "\", which this store does not sell; it is left out");
      continue;
    }
    auto* save = SaveController::GetSaveObject<ProductData::StoreItemSave>(ProductData::kSavePrefix + product.UniqueID);
    if (!save) continue;
    save->isUnlocked = product.isUnlocked;
    save->rewardedVideoWatchedAmount = product.rewardedVideoWatchedAmount;
  }
  SaveController::MarkAsSaveIsRequired();
}

// --- save ----------------------------------------------------------------------------------

Routine Initialiser::SaveData(bool useCloud, bool fromFile) {
  const SaveDateTime saveTime = CurrentLocalTime();
  if (!useCloud) {
    LocalSave::StampAndForceSave(saveTime);
    co_return;
  }
  UIBusyOverlay::Show();
  SaveUserData(fromFile);
  // Until the services take this save as the copy's next version, the device is ahead.
  MarkUnsynced(true);
  // What the save is for (a purchase, a finished run) is on disk at once; the cloud may
  // take a while to answer, and the stamp follows when it has.
  if (SaveController::IsSaveLoaded()) SaveController::ForceSave();
  if (!IsSaveCloud) {
    if (cloudCopyRead_) {
      OpenSaveGame(saveFileName);
    } else {
      // The copy could not be read at this start (or was never asked for): it may hold
      // progress this device never saw, so it is not replaced. The next start reads it.
      Log::Warning("SaveData - the cloud copy was not read at start-up; it is left as it is");
    }
  }
  co_await WaitUntil([this] { return !IsSaveCloud; });
  UIBusyOverlay::Hide();
  LocalSave::StampAndForceSave(saveTime);
}

void Initialiser::SaveUserData(bool fromFile) {
  if (fromFile) {
    CloudUserData.Energy_Value = LocalEnergy();
    CloudUserData.Gold_Value = LocalCoins();
    return;
  }
  if (!GameController::instance) {
    Log::Warning("SaveUserData - Failed");
    return;
  }
  CloudUserData.Energy_Value = GameController::EnergyCount();
  CloudUserData.Gold_Value =
      CurrenciesController::Find(Currency::Type::Coins) ? CurrenciesController::Get(Currency::Type::Coins) : LocalCoins();
  // Every skin the store sells, tab by tab in their order, so a skin bought on any tab
  // follows the player. Entries keep their strings, so a save of the same store makes no
  // allocation.
  auto& list = CloudUserData.StoreProduct_Values;
  size_t count = 0;
  for (const auto& [tab, products] : StoreController::products) {
    if (!tab || tab->Type() != TabType::Skin) continue;
    for (const ProductData* product : products) {
      if (!product || product->IsDummy()) continue;
      const std::string_view id = product->UniqueId().view();
      if (id.empty() || id.size() > GooglePlayUserData_V1::kMaxIdLength) continue;
      if (count == list.size()) list.emplace_back();
      GooglePlayUserData_V1::StoreProduct& entry = list[count++];
      entry.UniqueID.assign(id.data(), id.size());
      entry.isUnlocked = product->IsUnlocked();
      entry.rewardedVideoWatchedAmount = product->RewardedVideoWatchedAmount();
    }
  }
  list.resize(count);
}

void Initialiser::OpenSaveGame(const std::string& filename) {
  IsSaveCloud = true;
  OpenCloudGame<&Initialiser::OnSavedGameOpened>(filename);
}

void Initialiser::OnSavedGameOpened(SavedGameRequestStatus status, const SavedGameMetadata& game) {
  if (status != SavedGameRequestStatus::Success) {
    Log::Warning("OnSavedGameOpened - Failed Saved Open");
    IsSaveCloud = false;
    return;
  }
  CloudUserData.WriteJson(cloudText_);
  // The bytes go to the services with the commit; the buffer an earlier commit left there
  // comes back to be filled, so a save after every run makes no new one.
  if (cloudBytes_.capacity() < cloudText_.size()) {
    std::vector<uint8_t> spare = Services().TakeCommitBuffer();
    if (spare.capacity() >= cloudText_.size()) cloudBytes_.swap(spare);
    // Room for the text the buffer for it was reserved with, so growing coin counts fit.
    if (cloudBytes_.capacity() < cloudText_.size()) cloudBytes_.reserve(std::max(cloudText_.capacity(), cloudText_.size()));
  }
  cloudBytes_.assign(cloudText_.begin(), cloudText_.end());
  commitBaseVersion_ = game.version;
  committedEnergy_ = CloudUserData.Energy_Value;
  committedGold_ = CloudUserData.Gold_Value;
  // An empty update: a commit changes no description, picture or played time.
  static const SavedGameMetadataUpdate kNoChange{};
  Services().CommitUpdate(game, kNoChange, std::move(cloudBytes_),
                          [](SavedGameRequestStatus written, const SavedGameMetadata& after) {
                            if (instance) instance->OnSavedGameWritten(written, after);
                          });
}

void Initialiser::OnSavedGameWritten(SavedGameRequestStatus status, const SavedGameMetadata& after) {
  if (status == SavedGameRequestStatus::Success) {
    Log::Info("OnSaveGameWritten - Success Saved Written");
    lastCloudEnergy_ = committedEnergy_;
    lastCloudGold_ = committedGold_;
    // The copy now holds this device's progress, unless another device had committed since
    // it was opened (the services then keep the commit aside and answer the stored version).
    if (SaveController::IsSaveLoaded() && (after.version == 0 || after.version == commitBaseVersion_ + 1)) {
      char buf[48];
      if (SimpleStringSave* synced = SyncedStampSave()) {
        const std::string_view stamp = CloudStamp(after, buf);
        if (synced->ValueRef().capacity() < sizeof buf) {
          // Room for any stamp once, so a later save whose version grows a digit needs no heap.
          std::string room;
          room.reserve(sizeof buf);
          synced->SetValue(std::move(room));
        }
        synced->AssignText(stamp);
      }
      MarkUnsynced(false);
    }
  } else {
    Log::Warning("OnSaveGameWritten - Failed Saved Written");
  }
  IsSaveCloud = false;
}

// --- clear (debug) -------------------------------------------------------------------------

Routine Initialiser::ClearData(bool useCloud, std::string fileName) {
  if (useCloud) {
    if (!IsClearCloud) ClearSaveGame(fileName);
    co_await WaitUntil([this] { return !IsClearCloud; });
  }
  Log::Info("Clear Data Finished - fileName( " + fileName + " )");
}

void Initialiser::ClearSaveGame(const std::string& filename) {
  IsClearCloud = true;
  OpenCloudGame<&Initialiser::OnClearSaveGame>(filename);
}

void Initialiser::OnClearSaveGame(SavedGameRequestStatus status, const SavedGameMetadata& game) {
  if (status == SavedGameRequestStatus::Success) {
    Services().Delete(game);
    Log::Info("OnClearSaveGame - Success Clear Data");
  } else {
    Log::Warning("OnClearSaveGame - Failed Clear Data");
  }
  IsClearCloud = false;
}

// --- debug panel ---------------------------------------------------------------------------

void Initialiser::LoadCloudData(const std::string& fileName) {
  if (!IsLoadCloud) OpenLoadGame(fileName);
}

void Initialiser::SaveCloudData() {
  if (!IsSaveCloud) OpenSaveGame(saveFileName);
}

void Initialiser::OnClick_Clear() { StartRoutine(ClearData(true, saveFileName)); }

void Initialiser::ClearCloudData(const std::string& fileName) {
  if (!IsClearCloud) ClearSaveGame(fileName);
}

// --- leaderboards and achievements ---------------------------------------------------------

void Initialiser::ShowLeaderboardUI() { Services().ShowLeaderboardUI(); }

void Initialiser::ShowAchievementUI() { Services().ShowAchievementsUI(); }

void Initialiser::ReportLeaderboardBestScore(int score) {
  if (!instance) return;
  if (const auto* board = GameServicesConfig::Shipped().FindLeaderboard(GameServicesConfig::kHighestScores))
    Services().ReportScore(score, board->id);
}

void Initialiser::ReportLeaderboardBestCombo(int combo) {
  if (!instance) return;
  if (const auto* board = GameServicesConfig::Shipped().FindLeaderboard(GameServicesConfig::kHighestCombos))
    Services().ReportScore(combo, board->id);
}

void Initialiser::ReportAchievementBestScore(int score) {
  if (!instance) return;
  if (const auto* achievement = GameServicesConfig::Shipped().ScoreAchievement(score))
    Services().ReportProgress(achievement->id, 100.0);
}

void Initialiser::ReportAchievementBestCombo(int combo) {
  if (!instance) return;
  if (const auto* achievement = GameServicesConfig::Shipped().ComboAchievement(combo))
    Services().ReportProgress(achievement->id, 100.0);
}

// --- figures -------------------------------------------------------------------------------

Initialiser::CloudFigures Initialiser::ReadCloudFigures() {
  CloudFigures figures;
  figures.energy = lastCloudEnergy_;
  figures.gold = lastCloudGold_;
  if (!instance) return figures;
  GameServices& services = Services();
  if (!services.IsAuthenticated()) return figures;
  static int answered = -1;
  answered = -1;
  services.LoadAchievements([](bool success, const std::vector<AchievementState>& states) {
    if (!success) return;
    int unlocked = 0;
    for (const AchievementState& s : states) unlocked += s.unlocked ? 1 : 0;
    answered = unlocked;
  });
  // Outside the frame loop: wait for the answer here, delivering what is ready.
  const auto until = std::chrono::steady_clock::now() + kFiguresWait;
  while (answered < 0 && std::chrono::steady_clock::now() < until) {
    services.WaitIdle(std::chrono::milliseconds(50));
    services.Poll();
  }
  figures.achievements = answered;
  return figures;
}
