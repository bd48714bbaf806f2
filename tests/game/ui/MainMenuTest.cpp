// The main menu on the real game scene: the energy pips and countdown, the recharge that
// goes on during a run, the back-key quit prompt (which freezes the countdown), the play
// gate at zero energy with its go-to-shop prompt, and buttons whose pages are not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/FreshData.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/TextUtils.h"
#include "game/run/GameController.h"
#include "game/scenes/Scenes.h"
#include "game/shell/Initialiser.h"
#include "game/shell/SaveController.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct MainMenuTest : ::testing::Test {
  LogCapture log;
  fs::path dir = fs::temp_directory_path() /
                 ("pogo_menu_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::unique_ptr<Runtime> rt;
  UIMainMenu* menu = nullptr;
  UISystemPopup* popup = nullptr;

  MainMenuTest() {
    testutil::StartOnFreshDataIn(dir);
    SaveController::Initialise(false, false, 0.0f);
    rt = std::make_unique<Runtime>();
    game::RegisterScenes();
    SceneManager::LoadScene("Game");
    rt->RunFrames(60);
    menu = UIController::GetPage<UIMainMenu>();
    popup = UIController::GetPage<UISystemPopup>();
  }
  ~MainMenuTest() override {
    UIMainMenu::openSkinStore = nullptr;
    UIMainMenu::openSettings = nullptr;
    UIMainMenu::openEnergyShop = nullptr;
    testutil::StopGameAndRemoveData(rt, dir);
  }

  void SetUp() override {
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(GameController::instance, nullptr);
    ASSERT_TRUE(menu->IsPageDisplayed());
  }
  static void SetEnergy(int energy) { GameController::SetEnergyCount(energy); }
  static void SetRemain(float seconds) { Initialiser::ResetRechargeTimestamp(600 - seconds); }
  std::string Countdown() const { return menu->energyCount->text(); }
  std::string PopupText() const { return popup->contentText->text(); }
  void PressBack() {
    Input::FeedKeyDown(Key::Back);
    rt->Frame();
    Input::FeedKeyUp(Key::Back);
    rt->Frame();
  }
  bool QuitPromptUp() const { return GameController::instance->isActiveQuitUI; }
};

TEST_F(MainMenuTest, TheCountdownShowsTheRemainingTimeAndAddsAUnitWhenItRunsOut) {
  SetEnergy(3);
  struct Case {
    float remain;
    const char* shown;
  };
  for (Case c : {Case{600, "10m0s"}, Case{61.5f, "1m1s"}, Case{59.9f, "59s"}, Case{0.4f, "0s"}}) {
    SetRemain(c.remain);
    menu->UpdatePass(0.25f);
    EXPECT_EQ(Countdown(), c.shown) << c.remain;
    EXPECT_NEAR(Initialiser::RemainRechargeTime, c.remain - 0.25f, 1e-3f);  // and the clock runs on
  }
  // Within a second the text stands; the pass that reads the next second shows it.
  SetRemain(30.9f);
  for (const char* shown : {"30s", "30s", "30s", "30s", "29s"}) {
    menu->UpdatePass(0.25f);
    EXPECT_EQ(Countdown(), shown);
  }
  // Run out: the label is empty for that pass, one unit comes and the clock restarts.
  SetRemain(0);
  menu->UpdatePass(0.25f);
  EXPECT_EQ(Countdown(), "");
  EXPECT_EQ(GameController::EnergyCount(), 4);
  EXPECT_FLOAT_EQ(Initialiser::RemainRechargeTime, 600);
  EXPECT_TRUE(menu->energyGaugeScales[3]->activeSelf());

  // Full: "Full", all pips, and the clock stands still.
  SetEnergy(5);
  SetRemain(321);
  menu->UpdatePass(1);
  EXPECT_EQ(Countdown(), "Full");
  EXPECT_FLOAT_EQ(Initialiser::RemainRechargeTime, 321);
}

TEST_F(MainMenuTest, ThePipsShowTheEnergyCount) {
  menu->SetEnergyChange(3);
  for (int i = 0; i < UIMainMenu::kPips; ++i) EXPECT_EQ(menu->energyGaugeScales[size_t(i)]->activeSelf(), i < 3) << i;
}

TEST_F(MainMenuTest, TheClockRunsOnDuringARunWhileTheMenuIsHidden) {
  SetEnergy(3);
  GameController::OnStartGame();
  EXPECT_EQ(GameController::EnergyCount(), 2);
  SetRemain(1);
  rt->RunFrames(90);
  EXPECT_TRUE(GameController::IsGameActive());
  EXPECT_FALSE(menu->IsPageDisplayed());
  EXPECT_EQ(GameController::EnergyCount(), 3);
  EXPECT_NEAR(Initialiser::RemainRechargeTime, 600 - 0.5f, 0.1f);
}

TEST_F(MainMenuTest, TheBackKeyAsksOnceAndTheCountdownWaitsForTheAnswer) {
  SetEnergy(2);
  SetRemain(100);
  PressBack();
  ASSERT_TRUE(popup->IsPageDisplayed());
  EXPECT_TRUE(QuitPromptUp());
  EXPECT_EQ(PopupText(), TextUtils::GetLocalizeText("PopupMsg_QuitGame"));
  EXPECT_EQ(popup->confirmButtonText->text(), TextUtils::GetLocalizeText("PopupButton_OK"));
  EXPECT_EQ(popup->cancelButtonText->text(), TextUtils::GetLocalizeText("PopupButton_Cancel"));

  const float remain = Initialiser::RemainRechargeTime;
  const std::string shown = Countdown();
  rt->RunFrames(120);
  EXPECT_FLOAT_EQ(Initialiser::RemainRechargeTime, remain);
  EXPECT_EQ(Countdown(), shown);

  // A second back press while the prompt is up changes nothing, Escape included.
  int shows = 0;
  const int sub = UIController::OnPageOpenedEvent.AddListener([&](UIPage*, std::type_index) { ++shows; });
  PressBack();
  Input::FeedKeyDown(Key::Escape);
  rt->Frame();
  Input::FeedKeyUp(Key::Escape);
  rt->Frame();
  UIController::OnPageOpenedEvent.RemoveListener(sub);
  EXPECT_EQ(shows, 0);
  EXPECT_TRUE(QuitPromptUp());
  EXPECT_FLOAT_EQ(Initialiser::RemainRechargeTime, remain);

  // Cancel: the prompt goes and the countdown goes on from where it stood.
  popup->cancelButton->Press();
  EXPECT_FALSE(QuitPromptUp());
  EXPECT_FALSE(popup->IsPageDisplayed());
  rt->RunFrames(60);
  EXPECT_NEAR(Initialiser::RemainRechargeTime, remain - 1.0f, 0.05f);
  EXPECT_FALSE(rt->quitRequested());

  // Asked again and confirmed: the progress is saved and the application ends.
  PressBack();
  ASSERT_TRUE(QuitPromptUp());
  popup->confirmButton->Press();
  EXPECT_FALSE(QuitPromptUp());
  EXPECT_TRUE(rt->quitRequested());
  SaveController::WaitForWrites();
  EXPECT_TRUE(fs::exists(dir / "save_data"));
}

TEST_F(MainMenuTest, WithNoEnergyATapOffersTheShopAndStartsNothing) {
  int shopOpened = 0;
  UIMainMenu::openEnergyShop = [&] { ++shopOpened; };
  SetEnergy(0);
  Input::FeedTap({640, 360});
  rt->Frame();
  EXPECT_FALSE(GameController::IsGameActive());
  ASSERT_TRUE(popup->IsPageDisplayed());
  EXPECT_EQ(PopupText(), TextUtils::GetLocalizeText("PopupMsg_GotoShop"));
  EXPECT_TRUE(popup->cancelButton->gameObject()->activeSelf());
  EXPECT_EQ(popup->cancelButtonText->text(), TextUtils::GetLocalizeText("PopupButton_No"));
  // The prompt takes the taps meant for the screen beneath.
  Input::FeedTap({640, 360});
  rt->Frame();
  EXPECT_FALSE(GameController::IsGameActive());

  popup->cancelButton->Press();  // only closes
  EXPECT_FALSE(popup->IsPageDisplayed());
  EXPECT_EQ(shopOpened, 0);

  Input::FeedTap({640, 360});
  rt->Frame();
  ASSERT_TRUE(popup->IsPageDisplayed());
  popup->confirmButton->Press();
  EXPECT_EQ(shopOpened, 1);
  EXPECT_FALSE(GameController::IsGameActive());
  EXPECT_EQ(GameController::EnergyCount(), 0);

  // With a unit, the same tap plays and spends it.
  rt->RunFrames(2);
  SetEnergy(1);
  Input::FeedTap({640, 360});
  rt->Frame();
  EXPECT_TRUE(GameController::IsGameActive());
  EXPECT_EQ(GameController::EnergyCount(), 0);
}

TEST_F(MainMenuTest, AButtonWhosePageIsMissingLeavesTheMenuShown) {
  UIMainMenu::openSkinStore = nullptr;  // the game scene has a store: take it away
  menu->storeButton->Press();
  menu->settingButton->Press();
  menu->achievementButton->Press();
  menu->leaderboardButton->Press();
  rt->RunFrames(60);
  EXPECT_TRUE(menu->IsPageDisplayed());
  EXPECT_TRUE(log.Contains("StoreButton - the skin store is not part of the game yet; the menu stays"));

  // With the store there, the menu makes way for it.
  int storeOpened = 0, settingsOpened = 0;
  UIMainMenu::openSkinStore = [&] { ++storeOpened; };
  UIMainMenu::openSettings = [&] { ++settingsOpened; };
  menu->settingButton->Press();
  EXPECT_EQ(settingsOpened, 1);
  EXPECT_TRUE(menu->IsPageDisplayed());  // the settings page opens above it
  menu->storeButton->Press();
  EXPECT_EQ(storeOpened, 1);
  rt->RunFrames(60);  // the logo's exit
  EXPECT_FALSE(menu->IsPageDisplayed());
}

}  // namespace
