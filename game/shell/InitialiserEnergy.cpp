// Initialiser: the energy recharge clock, the catch-up at load, the pause handler and the
// "energy is full" notification.
//
// One unit of energy comes back every kRechargeTime seconds, up to kMaxEnergy. While the
// game scene runs, the main menu's per-frame routine advances the clock; when the game is
// closed, the time away is credited at the next start from "last_saved_time" and the
// part of a unit already recharged ("recharged_time").
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/GameServices.h"
#include "game/shell/Initialiser.h"
#include "game/shell/LocalSave.h"
#include "game/shell/LocalNotifications.h"
#include "game/shell/SaveController.h"
#include "game/ui/TextUtils.h"

using namespace engine;

namespace {

SimpleIntSave* EnergySave() { return SaveController::GetSaveObject<SimpleIntSave>(SaveController::energy_count); }
SimpleIntSave* RechargedSave() { return SaveController::GetSaveObject<SimpleIntSave>(SaveController::recharged_time); }
SimpleStringSave* LastSavedSave() { return SaveController::GetSaveObject<SimpleStringSave>(SaveController::last_saved); }
SimpleBoolSave* NotifySave() { return SaveController::GetSaveObject<SimpleBoolSave>(SaveController::notify_toggle); }

}  // namespace

// --- the clock -----------------------------------------------------------------------------

void Initialiser::ResetRechargeTimestamp(float value) {
  ElapsedRechargeTime = value;
  RemainRechargeTime = kRechargeTime - ElapsedRechargeTime;
}

void Initialiser::AddRechargeCurrentTime(float add) {
  ElapsedRechargeTime += add;
  RemainRechargeTime = kRechargeTime - ElapsedRechargeTime;
}

SaveDateTime Initialiser::CurrentLocalTime() {
  return clockForTests ? clockForTests() : std::chrono::system_clock::now();
}

void Initialiser::StoreRechargedTime() {
  if (!SaveController::IsSaveLoaded()) return;
  if (SimpleIntSave* rest = RechargedSave()) rest->SetValue(static_cast<int>(ElapsedRechargeTime));
}

// --- load ----------------------------------------------------------------------------------

void Initialiser::LoadEnergy() {
  if (!SaveController::IsSaveLoaded()) return;
  SimpleIntSave* energy = EnergySave();
  SimpleIntSave* recharged = RechargedSave();
  SimpleStringSave* lastSaved = LastSavedSave();
  if (!energy || !recharged || !lastSaved) return;

  if (energy->Value() < 0 || energy->Value() > kMaxEnergy) {
    Log::Warning("LoadEnergy - EnergyCount ( " + std::to_string(energy->Value()) + " ) is out of 0.." +
                 std::to_string(kMaxEnergy) + "; clamped");
    energy->SetValue(std::clamp(energy->Value(), 0, kMaxEnergy));
  }

  const std::string& stamp = lastSaved->Value();
  if (stamp.empty()) {
    // A fresh record: the first start has the whole budget. The cloud copy sets it when it
    // was read (an empty copy gives the budget, a player's copy their energy); when its
    // read failed, a new player still gets something to play with.
    if (!cloudSetEnergy_) energy->SetValue(kMaxEnergy);
    ResetRechargeTimestamp(0);
    return;
  }
  SaveDateTime saved;
  if (!ParseLocalDateTime(stamp, saved)) {
    Log::Warning("LoadEnergy - last_saved_time \"" + stamp.substr(0, 40) +
                 "\" is not a date and time; nothing is credited");
    ResetRechargeTimestamp(0);
    return;
  }
  LastSavedTime = saved;

  const int64_t seconds =
      std::chrono::duration_cast<std::chrono::seconds>(CurrentLocalTime() - LastSavedTime).count();
  const int64_t total = int64_t(recharged->Value()) + seconds;
  // Division and remainder truncate toward zero: a negative total (the clock was set
  // back) gives a negative unit count and rest.
  const int64_t units = total / int64_t(kRechargeTime);
  const int64_t rest = total % int64_t(kRechargeTime);
  Log::Info("<color=lime>LoadEnergy - Div( " + std::to_string(units) + " ), Rem( " + std::to_string(rest) +
            "), RechargeSave( " + std::to_string(recharged->Value()) + " )</color>");
  if (units >= 1) {
    const int64_t credited = std::clamp<int64_t>(int64_t(energy->Value()) + units, 1, kMaxEnergy);
    energy->SetValue(static_cast<int>(credited));
    Log::Info("LoadEnergy - EnergyCount ( " + std::to_string(energy->Value()) + " )");
  }
  ResetRechargeTimestamp(energy->Value() < kMaxEnergy ? float(rest) : 0.0f);
}

void Initialiser::LoadNotification() {
  if (!SaveController::IsSaveLoaded()) return;
  SimpleStringSave* lastSaved = LastSavedSave();
  if (lastSaved && lastSaved->Value().empty())
    if (SimpleBoolSave* toggle = NotifySave()) toggle->SetValue(true);
}

// --- pause and resume ----------------------------------------------------------------------

void Initialiser::OnApplicationPause(bool pause) {
  Log::Info(std::string("OnApplicationPause( ") + (pause ? "True" : "False") + " )");
  if (!IsStartInitialized) return;
  if (pause) {
    StoreRechargedTime();
    const int stored = RechargedSave() ? RechargedSave()->Value() : 0;
    Log::Info("OnApplicationPause - RecharedSave( " + std::to_string(stored) + " )");
    if (!alreadySendNotify) {
      SendNotification();
      JustSaveData();
    }
  } else {
    // The time spent in the background is credited at the next start, not here.
    CancelNotification();
  }
}

void Initialiser::JustSaveData() {
  // A save that goes to this device only: the cloud copy is behind it until the next commit.
  if (SaveController::IsSaveLoaded())
    if (auto* unsynced = SaveController::GetSaveObject<SimpleBoolSave>(kCloudUnsynced)) unsynced->SetValue(true);
  LocalSave::StampAndForceSave(CurrentLocalTime());
}

void Initialiser::Update() {
  LocalNotifications::Service().Poll();
  engine::game_services::Current().Poll();
}

// --- notifications -------------------------------------------------------------------------

void Initialiser::SendNotification() {
  if (!SaveController::IsSaveLoaded()) return;
  SimpleBoolSave* toggle = NotifySave();
  SimpleIntSave* energySave = EnergySave();
  const int energy = energySave ? energySave->Value() : kMaxEnergy;
  if (!toggle || !toggle->Value() || energy >= kMaxEnergy) return;

  // The time until the budget is full: the units still missing after the current one,
  // plus what the current one needs.
  const int missing = kMaxEnergy - energy;
  float seconds = missing >= 2 ? float(missing - 1) * kRechargeTime : 0.0f;
  seconds += RemainRechargeTime;
  if (seconds > 2) {
    const SaveDateTime now = CurrentLocalTime();
    const SaveDateTime fire =
        now + std::chrono::duration_cast<SaveDateTime::duration>(std::chrono::duration<double>(seconds));
    INotificationService& service = LocalNotifications::Service();
    if (apiLevel > 32 && !service.HasPermission(kNotificationPermission)) {
      Log::Info("SendNotification - no permission to notify; nothing is scheduled");
    } else if (apiLevel > 25) {
      service.CancelAllScheduled();
      service.Schedule({CHANNEL_ID, TextUtils::GetLocalizeText("Notify_Notify"),
                        TextUtils::GetLocalizeText("Notify_FullEnergy"), fire});
      Log::Info("SendNotification - NowTime[ " + FormatLocalDateTime(now) + " ], FireTime[ " +
                FormatLocalDateTime(fire) + " ]");
    }
  }
  alreadySendNotify = true;
}

void Initialiser::CancelNotification() {
  LocalNotifications::Service().CancelAllScheduled();
  alreadySendNotify = false;
  Log::Info("CancelNotification");
}

void Initialiser::InitializeNotification() {
  INotificationService& service = LocalNotifications::Service();
  if (apiLevel > 32 && !service.HasPermission(kNotificationPermission))
    service.RequestPermission(kNotificationPermission);
  if (apiLevel > 25) {
    CancelNotification();
    service.RegisterChannel({CHANNEL_ID, notifyTitle, notifyDesc, NotificationChannel::Importance::High});
  }
  Log::Info("InitializeNotification");
}
