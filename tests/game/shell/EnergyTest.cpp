// Energy over time: the catch-up at load that credits the time spent closed (clock set
// back, forward a year, a first start, a damaged stamp), and the pause handler with the
// "energy is full" notification it schedules (once per stay in the background, never
// without permission or on old platforms), and the quit step.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/ui/TextUtils.h"
#include "game/shell/Initialiser.h"
#include "game/shell/SaveController.h"
#include "tests/game/shell/SaveFileFixture.h"
#include "tests/support/RecordingNotifications.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

SaveDateTime gNow;
SaveDateTime FixedNow() { return gNow; }

class EnergyTest : public SaveFileFixture {
 protected:
  EnergyTest() {
    ParseLocalDateTime("2026-06-15 12:00:00", gNow);
    Initialiser::clockForTests = &FixedNow;
    SaveController::Initialise(false, false, 0.0f);
    initialiser = GameObject::Create("Initialiser")->AddComponent<Initialiser>();
    Initialiser::IsStartInitialized = true;  // as after the start routine
    log.Clear();
  }
  ~EnergyTest() override {
    Initialiser::clockForTests = nullptr;
    rt.DestroyNow(initialiser->gameObject());
    Initialiser::ResetStatics();
  }

  static SimpleIntSave* Energy() { return SaveController::GetSaveObject<SimpleIntSave>(SaveController::energy_count); }
  static SimpleIntSave* Recharged() { return SaveController::GetSaveObject<SimpleIntSave>(SaveController::recharged_time); }
  static SimpleStringSave* Stamp() { return SaveController::GetSaveObject<SimpleStringSave>(SaveController::last_saved); }
  static SimpleBoolSave* Notify() { return SaveController::GetSaveObject<SimpleBoolSave>(SaveController::notify_toggle); }
  int Saves() const {
    int n = 0;
    for (const LogLine& l : log.lines()) n += l.message == "[Save Controller]: Game is saved!";
    return n;
  }
  // Energy below full with the notification switch on and `remain` seconds on the clock.
  void Playing(int energy, float remain) {
    Energy()->SetValue(energy);
    Notify()->SetValue(true);
    Initialiser::ResetRechargeTimestamp(Initialiser::kRechargeTime - remain);
  }

  Runtime rt;
  RecordingNotifications::Installed notes;
  Initialiser* initialiser = nullptr;
};

TEST_F(EnergyTest, TheCatchUpCreditsTheTimeSpentClosed) {
  struct Case {
    const char* what;
    int energy, recharged;
    long long awaySeconds;
    int energyAfter;
    float remainAfter;
  };
  const Case cases[] = {
      {"two units and a rest", 2, 100, 1250, 4, 450},
      {"more than the budget needs: full, clock at 0", 4, 0, 3 * 600, 5, 600},
      {"a rest that completes a unit exactly", 0, 599, 1, 1, 600},
      {"less than a unit", 3, 10, 20, 3, 570},
      {"clock set back a day: nothing credited, the next unit needs 600 - rest", 3, 50, -86400, 3, 1150},
      {"forward a year: capped at the budget", 1, 0, 365LL * 24 * 3600, 5, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Energy()->SetValue(c.energy);
    Recharged()->SetValue(c.recharged);
    Stamp()->SetValue(FormatLocalDateTime(gNow - std::chrono::seconds(c.awaySeconds)));
    initialiser->LoadEnergy();
    EXPECT_EQ(Energy()->Value(), c.energyAfter);
    EXPECT_FLOAT_EQ(Initialiser::RemainRechargeTime, c.remainAfter);
    EXPECT_FLOAT_EQ(Initialiser::ElapsedRechargeTime + Initialiser::RemainRechargeTime, 600.0f);
  }
  EXPECT_TRUE(log.Contains("<color=lime>LoadEnergy - Div( 2 ), Rem( 150), RechargeSave( 100 )</color>"));
  EXPECT_TRUE(log.Contains("LoadEnergy - EnergyCount ( 4 )"));
  EXPECT_TRUE(log.Contains("<color=lime>LoadEnergy - Div( -143 ), Rem( -550), RechargeSave( 50 )</color>"));
}

TEST_F(EnergyTest, AFirstStartHasTheWholeBudgetAndNotificationsOn) {
  Energy()->SetValue(0);
  Notify()->SetValue(false);
  Initialiser::ResetRechargeTimestamp(123);
  initialiser->LoadNotification();
  initialiser->LoadEnergy();
  EXPECT_EQ(Energy()->Value(), 5);
  EXPECT_TRUE(Notify()->Value());
  EXPECT_FLOAT_EQ(Initialiser::RemainRechargeTime, 600);
  // A later start leaves the player's switch alone.
  Stamp()->SetValue(FormatLocalDateTime(gNow));
  Notify()->SetValue(false);
  initialiser->LoadNotification();
  EXPECT_FALSE(Notify()->Value());
}

TEST_F(EnergyTest, ADamagedStampCreditsNothingAndKeepsTheEnergy) {
  for (const char* stamp : {"2026-02-30 10:00:00", "2026-06-15 12:00", "yesterday", "2026-06-15 24:00:00",
                            "-026-06-15 12:00:00", "2026-06-15\t12:00:00"}) {
    SCOPED_TRACE(stamp);
    Energy()->SetValue(2);
    Recharged()->SetValue(300);
    Stamp()->SetValue(stamp);
    Initialiser::ResetRechargeTimestamp(77);
    initialiser->LoadEnergy();
    EXPECT_EQ(Energy()->Value(), 2);
    EXPECT_FLOAT_EQ(Initialiser::RemainRechargeTime, 600);
  }
  // An energy count outside the budget (an edited file) is brought back into it.
  Energy()->SetValue(40);
  Stamp()->SetValue(FormatLocalDateTime(gNow));
  initialiser->LoadEnergy();
  EXPECT_EQ(Energy()->Value(), 5);
}

TEST_F(EnergyTest, ThePauseSchedulesTheFullEnergyNotificationOnce) {
  Playing(3, 130);
  rt.SetApplicationPaused(true);
  ASSERT_EQ(notes->scheduled.size(), 1u);
  const ScheduledNotification& n = notes->scheduled[0];
  EXPECT_EQ(n.fireTime - gNow, 730s);  // the unit under way, then one more
  EXPECT_EQ(n.channelId, "notify_channel_01");
  EXPECT_EQ(n.title, TextUtils::GetLocalizeText("Notify_Notify"));
  EXPECT_EQ(n.text, TextUtils::GetLocalizeText("Notify_FullEnergy"));
  EXPECT_EQ(Recharged()->Value(), 470);
  EXPECT_EQ(Stamp()->Value(), "2026-06-15 12:00:00");
  EXPECT_TRUE(log.Contains("OnApplicationPause - RecharedSave( 470 )"));
  EXPECT_TRUE(log.Contains("SendNotification - NowTime[ 2026-06-15 12:00:00 ], FireTime[ 2026-06-15 12:12:10 ]"));

  // A second pause without a resume in between schedules and saves nothing more.
  const int saves = Saves();
  EXPECT_EQ(saves, 1);
  initialiser->OnApplicationPause(true);
  EXPECT_EQ(notes->scheduled.size(), 1u);
  EXPECT_EQ(Saves(), saves);

  // Back in the foreground: cancelled, and the next stay schedules again.
  const int cancels = notes->cancels;
  rt.SetApplicationPaused(false);
  EXPECT_EQ(notes->cancels, cancels + 1);
  EXPECT_FALSE(initialiser->alreadySendNotify);
  rt.SetApplicationPaused(true);
  EXPECT_EQ(notes->scheduled.size(), 2u);
}

TEST_F(EnergyTest, WhenNothingIsScheduledEveryPauseStillSaves) {
  // Notifications off: the flag is never set, so each pause saves.
  Playing(2, 300);
  Notify()->SetValue(false);
  initialiser->OnApplicationPause(true);
  initialiser->OnApplicationPause(true);
  EXPECT_TRUE(notes->scheduled.empty());
  EXPECT_EQ(Saves(), 2);

  // Full energy: nothing to announce, and every pause saves as well.
  log.Clear();
  Playing(5, 600);
  initialiser->OnApplicationPause(true);
  initialiser->OnApplicationPause(true);
  EXPECT_TRUE(notes->scheduled.empty());
  EXPECT_EQ(Saves(), 2);

  // Two seconds or less to go: nothing scheduled, but the pause counts as announced.
  log.Clear();
  Playing(4, 2);
  initialiser->OnApplicationPause(true);
  initialiser->OnApplicationPause(true);
  EXPECT_TRUE(notes->scheduled.empty());
  EXPECT_TRUE(initialiser->alreadySendNotify);
  EXPECT_EQ(Saves(), 1);
}

TEST_F(EnergyTest, BeforeTheStartUpHasRunAPauseOnlyLogs) {
  Initialiser::IsStartInitialized = false;
  Playing(1, 100);
  initialiser->OnApplicationPause(true);
  EXPECT_TRUE(log.Contains("OnApplicationPause( True )"));
  EXPECT_TRUE(notes->scheduled.empty());
  EXPECT_EQ(Saves(), 0);
}

TEST_F(EnergyTest, PermissionAndPlatformLevelGateTheChannelAndTheSchedule) {
  struct Case {
    int apiLevel;
    bool granted;
    size_t requests, channels, scheduled;
  };
  // 33+ asks for the permission and needs it to notify; 26..32 need none; 25 and below
  // have no channels and schedule nothing.
  const Case cases[] = {{33, false, 1, 1, 0}, {33, true, 0, 1, 1}, {26, false, 0, 1, 1}, {25, true, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("api " + std::to_string(c.apiLevel) + (c.granted ? " granted" : " refused"));
    RecordingNotifications::Installed fresh;
    fresh->grantPermission = c.granted;
    initialiser->apiLevel = c.apiLevel;
    initialiser->InitializeNotification();
    Playing(1, 300);
    initialiser->alreadySendNotify = false;
    initialiser->SendNotification();
    EXPECT_EQ(fresh->permissionRequests.size(), c.requests);
    if (c.requests) {
      EXPECT_EQ(fresh->permissionRequests[0], "android.permission.POST_NOTIFICATIONS");
    }
    ASSERT_EQ(fresh->channels.size(), c.channels);
    if (c.channels) {
      EXPECT_EQ(fresh->channels[0].id, "notify_channel_01");
      EXPECT_EQ(fresh->channels[0].name, "notify_title");
      EXPECT_EQ(fresh->channels[0].description, "notify_description");
      EXPECT_EQ(fresh->channels[0].importance, NotificationChannel::Importance::High);
    }
    EXPECT_EQ(fresh->scheduled.size(), c.scheduled);
    EXPECT_TRUE(initialiser->alreadySendNotify);
  }
}

TEST_F(EnergyTest, QuittingStoresTheClockSavesAndSchedules) {
  Playing(2, 600 - 123.7f);
  Initialiser::QuitGame();
  for (int i = 0; i < 30 && !rt.quitRequested(); ++i) rt.Frame();
  ASSERT_TRUE(rt.quitRequested());
  EXPECT_EQ(Recharged()->Value(), 123);
  ASSERT_EQ(notes->scheduled.size(), 1u);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(notes->scheduled[0].fireTime - gNow), 1676s);
  SaveController::WaitForWrites();
  EXPECT_TRUE(Exists(File()));
}

}  // namespace
