// Placeholder ads over the real game, through the ads facade: a rewarded video shown over
// the main menu takes every tap and key (no run starts, the back key closes the video
// instead of asking to quit), a video closed early is answered with no reward, and one
// watched to its end pays once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "game/run/GameController.h"
#include "game/scenes/Scenes.h"
#include "game/shell/AdsDummyController.h"
#include "game/shell/AdsManager.h"
#include "game/shell/DummyHandler.h"
#include "game/shell/Initialiser.h"
#include "game/shell/SaveController.h"
#include "game/ui/GameLoading.h"
#include "game/ui/LoadingGraphics.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISystemPopup.h"
#include "tests/support/BootedGame.h"

using namespace engine;

namespace {

class AdsOverTheGame : public testutil::BootedGame {
 protected:
  AdsOverTheGame() : BootedGame("pogo_ads_game_", 0, /*quiet=*/true) {}
};

TEST_F(AdsOverTheGame, AVideoOverTheMenuTakesTheInputAndPaysOnlyWhenWatched) {
  RunSeconds(6);  // logo, loading, the menu; the first ads load behind it
  ASSERT_EQ(LoadingGraphics::instance, nullptr);
  ASSERT_NE(GameController::instance, nullptr);
  ASSERT_TRUE(UIController::GetPage<UIMainMenu>()->IsPageDisplayed());
  ASSERT_TRUE(AdsManager::IsRewardBasedVideoLoaded());
  auto* dummy = dynamic_cast<DummyHandler*>(AdsManager::GetProvider(AdvertisingModules::Dummy));
  ASSERT_NE(dummy, nullptr);
  AdsDummyController* ads = dummy->dummyController.Get();
  ASSERT_NE(ads, nullptr);

  std::vector<bool> answers;
  AdsManager::ShowRewardBasedVideo([&](bool hasReward) { answers.push_back(hasReward); }, true);
  rt->RunFrames(2);
  ASSERT_TRUE(ads->IsRewardedVideoShown());
  // Taps and the keyboard's tap land on the video, not on the menu's play zone.
  Input::FeedTap({640, 360});
  Input::FeedTap({100, 600});
  Input::FeedKeyDown(Key::Space);
  RunSeconds(1);
  EXPECT_FALSE(GameController::instance->isGameActive);
  // The back key closes the video early; the menu doesn't take it as a wish to quit.
  Input::FeedKeyDown(Key::Escape);
  RunSeconds(2);
  EXPECT_FALSE(UIController::GetPage<UISystemPopup>()->IsPageDisplayed());
  EXPECT_EQ(answers, std::vector<bool>{false});

  // The next video, watched to its end and closed, pays once.
  RunSeconds(1);
  ASSERT_TRUE(AdsManager::IsRewardBasedVideoLoaded());
  AdsManager::ShowRewardBasedVideo([&](bool hasReward) { answers.push_back(hasReward); }, true);
  RunSeconds(6);
  EXPECT_TRUE(ads->IsRewardEarned());
  Input::FeedKeyDown(Key::Back);
  RunSeconds(2);
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_FALSE(GameController::instance->isGameActive);

  // With the ads gone, the menu plays again.
  Input::FeedTap({640, 360});
  rt->RunFrames(3);
  EXPECT_TRUE(GameController::instance->isGameActive);
}

}  // namespace
