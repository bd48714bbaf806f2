// The application's boot as a player sees it, headless on the simulated clock: the
// publisher's logo first, the loading screen with the developer's mark after the logo's
// two seconds, the menu once the game scene is ready and the loading screen has faded;
// the consent question on a first start, which holds the loading until it is answered; the
// bot gets past all of it into runs; and quitting writes the progress to disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/audio/AudioListener.h"
#include "game/framework/AudioCaseCustom.h"
#include "game/framework/AudioController.h"
#include "game/framework/SimpleOutline.h"
#include "game/framework/Tween.h"
#include "game/run/AutoPlayer.h"
#include "game/run/GameController.h"
#include "game/run/RunStats.h"
#include "game/scenes/Scenes.h"
#include "game/shell/AdsManager.h"
#include "game/shell/AdvertisingHandler.h"
#include "game/shell/GDPRPanel.h"
#include "game/shell/Initialiser.h"
#include "game/shell/PrefsSettings.h"
#include "game/shell/SaveController.h"
#include "game/shell/SaveObjects.h"
#include "game/ui/FloatingMessage.h"
#include "game/ui/GameLoading.h"
#include "game/ui/LoadingGraphics.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMainMenu.h"
#include "tests/support/BootedGame.h"

using namespace engine;

namespace {

class Boot : public testutil::BootedGame {
 protected:
  Boot() : BootedGame("pogo_boot_", 7) {}
  static bool Active(const Image* logo) { return logo && logo->gameObject()->activeInHierarchy(); }
};

TEST_F(Boot, LogoThenLoadingScreenThenTheMenu) {
  EXPECT_EQ(SceneManager::NameOf(0), "Init");
  EXPECT_EQ(SceneManager::NameOf(1), "Game");
  rt->RunFrames(2);  // the start-up scene is built at the end of the first frame
  ASSERT_NE(Initialiser::instance, nullptr);
  ASSERT_NE(LoadingGraphics::instance, nullptr);
  LoadingGraphics* screen = LoadingGraphics::instance;
  EXPECT_TRUE(Active(screen->LogoTarnwick()));
  EXPECT_FALSE(Active(screen->LogoDunmor()));
  // The modules made their services on the start-up object.
  EXPECT_EQ(Tween::instance->gameObject(), Initialiser::InitialiserObject);
  EXPECT_NE(FloatingMessage::floatingMessage, nullptr);
  EXPECT_TRUE(SimpleOutline::HasMaterials());
  EXPECT_NE(PrefsSettings::prefsSettings, nullptr);
  EXPECT_TRUE(AudioController::IsInitialised());
  EXPECT_FALSE(SaveController::IsSaveLoaded());  // loaded after the logo

  RunSeconds(1.9);
  EXPECT_TRUE(Active(screen->LogoTarnwick()));
  RunSeconds(0.2);
  EXPECT_TRUE(SaveController::IsSaveLoaded());
  // Sign-in, the cloud read and the cloud write each wait for the services' answer, given
  // at the next frame.
  int cloudFrames = 0;
  while (!Initialiser::IsStartInitialized && cloudFrames < 30) {
    rt->Frame();
    ++cloudFrames;
  }
  EXPECT_LT(cloudFrames, 30);
  rt->Frame();  // the loading screen turns to its loading view
  SaveController::WaitForWrites();
  EXPECT_TRUE(std::filesystem::exists(dataDir / "save_data"));  // written back at start-up
  EXPECT_NE(GameLoading::stage(), GameLoading::Stage::Idle);
  EXPECT_FALSE(Active(screen->LogoTarnwick()));
  EXPECT_TRUE(Active(screen->LogoDunmor()));

  // The game scene is built behind the loading screen, which stays its two seconds.
  RunSeconds(0.5);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
  EXPECT_NE(LoadingGraphics::instance, nullptr);
  // One listener, kept across scene loads, and the run's music on a custom source.
  ASSERT_NE(AudioController::GetAudioListener(), nullptr);
  EXPECT_EQ(AudioController::GetAudioListener()->gameObject()->name, "[AUDIO LISTENER]");
  ASSERT_EQ(AudioController::ActiveCustomSourcesCases().size(), 1u);
  EXPECT_TRUE(AudioController::ActiveCustomSourcesCases()[0]->autoRelease);
  // A tap on the loading screen does not start a run on the menu hidden beneath it.
  ASSERT_NE(GameController::instance, nullptr);
  Input::FeedTap({640, 360});
  rt->RunFrames(3);
  EXPECT_FALSE(GameController::instance->isGameActive);
  RunSeconds(1.5);
  EXPECT_EQ(GameLoading::stage(), GameLoading::Stage::Finished);
  RunSeconds(0.7);  // the fade
  EXPECT_EQ(LoadingGraphics::instance, nullptr);
  ASSERT_NE(GameController::instance, nullptr);
  auto* menu = UIController::GetPage<UIMainMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->IsPageDisplayed());
  Input::FeedTap({640, 360});  // now the tap plays
  rt->RunFrames(3);
  EXPECT_TRUE(GameController::instance->isGameActive);
  EXPECT_EQ(Initialiser::instance->gameObject(), Initialiser::InitialiserObject);  // it stayed
  // The consent was answered before: no panel, the placeholder ads loaded behind the menu.
  EXPECT_TRUE(AdsManager::IsFirstAdLoaded());
  EXPECT_TRUE(AdsManager::IsRewardBasedVideoLoaded());
}

TEST_F(Boot, TheFirstStartAsksForConsentBeforeTheGameLoadsAndThenLoadsAds) {
  StoredSettings::DeleteKey(AdsManager::GDPR_PREF_NAME);
  RunSeconds(2.2);  // the logo, then the loading flow reaches the consent task
  GDPRPanel* panel = AdsManager::ShownConsentPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(GameLoading::stage(), GameLoading::Stage::RunningTasks);
  RunSeconds(5);  // the game waits for the answer
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Init");
  EXPECT_FALSE(AdsManager::IsRewardBasedVideoLoaded());
  AdvertisingHandler* dummy = AdsManager::GetProvider(AdvertisingModules::Dummy);
  ASSERT_NE(dummy, nullptr);
  EXPECT_FALSE(dummy->IsInitialized());

  panel->SetGDPRStateButton(false);  // accept
  EXPECT_EQ(StoredSettings::GetInt(AdsManager::GDPR_PREF_NAME, -1), 0);
  EXPECT_EQ(AdsManager::ShownConsentPanel(), nullptr);
  EXPECT_TRUE(dummy->IsInitialized());
  RunSeconds(1.1);  // the first loads follow a second later
  EXPECT_TRUE(AdsManager::IsFirstAdLoaded());
  EXPECT_TRUE(AdsManager::IsRewardBasedVideoLoaded());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
}

TEST_F(Boot, TheBotPlaysPastTheStartAndQuittingSavesTheProgress) {
  const int runsBefore = RunStats::runs;
  AutoPlayer::Install(7);
  RunSeconds(90);  // long enough for a game over and a restart
  EXPECT_GT(RunStats::runs - runsBefore, 1);
  // Each restart released the run's music source and the next scene took it back.
  EXPECT_EQ(AudioController::ActiveCustomSourcesCases().size(), 1u);
  EXPECT_TRUE(AudioController::CustomSources().empty());

  auto* best = SaveController::GetSaveObject<SimpleIntSave>(SaveController::high_score);
  ASSERT_NE(best, nullptr);
  best->SetValue(123456);
  Initialiser::QuitGame();
  for (int i = 0; i < 120 && !rt->quitRequested(); ++i) rt->Frame();
  ASSERT_TRUE(rt->quitRequested());
  EXPECT_TRUE(Initialiser::IsQuitting());

  // What a restart would read from the file.
  std::unique_ptr<GlobalSave> stored = SaveController::GetGlobalSave();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetSaveObject<SimpleIntSave>(SaveController::high_score)->Value(), 123456);
  EXPECT_FALSE(stored->GetSaveObject<SimpleStringSave>(SaveController::last_saved)->Value().empty());
}

}  // namespace
