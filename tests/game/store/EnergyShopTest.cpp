// The energy shop on the real game scene: buying one energy for coins (confirmed, refused
// at full energy or short of coins, cancelled, and a question left open while the energy
// filled up or the coins went), the purchase on disk at once, coins for a scripted rewarded
// video, the menu's no-energy prompt that opens the shop, the back key, and the pips that
// follow the energy while the shop is open. A last test draws the shop over the menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/BootedGame.h"
#include "tests/support/DrawnGame.h"
#include "tests/support/FreshData.h"
#include "tests/support/PictureWindow.h"
#include "tests/support/ScriptedAdsProvider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/run/GameController.h"
#include "game/scenes/Scenes.h"
#include "game/shell/GlobalSave.h"
#include "game/shell/Initialiser.h"
#include "game/shell/SaveController.h"
#include "game/shell/SaveFile.h"
#include "game/store/CurrenciesController.h"
#include "game/store/FloatingCloud.h"
#include "game/store/IAPStoretem.h"
#include "game/store/StoreController.h"
#include "game/store/UIInAppStore.h"
#include "game/store/UIStorePage.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr Currency::Type kCoins = Currency::Type::Coins;

struct EnergyShopTest : ::testing::Test {
  LogCapture log;
  fs::path dir = fs::temp_directory_path() / ("pogo_energy_shop_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<Runtime> rt;
  UIInAppStore* shop = nullptr;
  UISystemPopup* popup = nullptr;
  UIMainMenu* menu = nullptr;

  EnergyShopTest() {
    testutil::StartOnFreshDataIn(dir);
    rt = std::make_unique<Runtime>();
    game::RegisterScenes();
    SceneManager::LoadScene("Game");
    rt->RunFrames(90);
    shop = UIController::GetPage<UIInAppStore>();
    popup = UIController::GetPage<UISystemPopup>();
    menu = UIController::GetPage<UIMainMenu>();
  }
  ~EnergyShopTest() override { testutil::StopGameAndRemoveData(rt, dir); }
  void SetUp() override {
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(shop->items.size(), 2u);
  }

  IAPStoretem& EnergyOffer() { return *shop->items[0]; }
  IAPStoretem& VideoOffer() { return *shop->items[1]; }
  void Open() {
    UIController::ShowPage<UIInAppStore>();
    rt->RunFrames(30);
    ASSERT_TRUE(shop->IsPageDisplayed());
  }
  static void Start(int energy, int coins) {
    GameController::SetEnergyCount(energy);
    CurrenciesController::Set(kCoins, coins);
  }
  std::string PopupText() const { return popup->contentText->text(); }
  bool CancelShown() const { return popup->cancelButton->gameObject()->activeSelf(); }
  int PipsShown() const {
    int n = 0;
    for (const auto& pip : shop->energyGaugeScales) n += pip->activeSelf() ? 1 : 0;
    return n;
  }
  static std::unique_ptr<GlobalSave> OnDisk() {
    SaveController::WaitForWrites();
    return SaveFile::Load<GlobalSave>(SaveController::SaveFilePath(), SaveController::SAVE_SERIALIZE_TYPE, "", false);
  }
  void PressBack() {
    Input::FeedKeyDown(Key::Escape);
    rt->Frame();
    Input::FeedKeyUp(Key::Escape);
    rt->Frame();
  }
};

TEST_F(EnergyShopTest, ConfirmedEnergyIsAddedTheCoinsTakenAndBothAreOnDiskAtOnce) {
  Start(4, 500);
  Open();
  Initialiser::ResetRechargeTimestamp(120);
  EXPECT_EQ(PipsShown(), 4);
  EXPECT_EQ(EnergyOffer().priceText->text(), std::to_string(EnergyOffer().Price()));
  ASSERT_EQ(EnergyOffer().Price(), 200);

  EnergyOffer().buyButton->Press();
  ASSERT_TRUE(popup->IsPageDisplayed());
  EXPECT_EQ(PopupText(), TextUtils::GetLocalizeText("PopupMsg_Buy"));
  EXPECT_TRUE(CancelShown());
  EXPECT_EQ(GameController::EnergyCount(), 4) << "nothing is bought before the player confirms";
  popup->confirmButton->Press();

  EXPECT_EQ(GameController::EnergyCount(), 5);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 300);
  EXPECT_FLOAT_EQ(Initialiser::ElapsedRechargeTime, 120) << "the recharge clock is left as it was";
  std::unique_ptr<GlobalSave> disk = OnDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->GetSaveObject<SimpleIntSave>(SaveController::energy_count)->Value(), 5);
  EXPECT_EQ(disk->GetSaveObject<Currency::Save>(Currency::SaveKey(kCoins))->amount, 300);
  EXPECT_FALSE(disk->GetSaveObject<SimpleStringSave>(SaveController::last_saved)->ValueRef().empty());

  rt->RunFrames(2);
  EXPECT_EQ(PipsShown(), 5);
  EXPECT_EQ(shop->energyCountText->text(), TextUtils::GetLocalizeText("EnergyShop_Full"));
  EXPECT_FALSE(popup->IsPageDisplayed());
}

TEST_F(EnergyShopTest, FullEnergyTooFewCoinsOrACancelChangeNothing) {
  struct Case {
    int energy, coins;
    const char* message;
    bool asks;  // the purchase question (with cancel), which the player cancels
  };
  for (Case c : {Case{5, 5000, "PopupMsg_FullEnergy", false}, Case{4, 199, "PopupMsg_EnoughGold", false},
                 Case{0, 0, "PopupMsg_EnoughGold", false}, Case{2, 200, "PopupMsg_Buy", true}}) {
    SCOPED_TRACE(c.message + std::string(" at ") + std::to_string(c.energy) + " energy");
    Start(c.energy, c.coins);
    Open();
    EnergyOffer().buyButton->Press();
    ASSERT_TRUE(popup->IsPageDisplayed());
    EXPECT_EQ(PopupText(), TextUtils::GetLocalizeText(c.message));
    EXPECT_EQ(CancelShown(), c.asks);
    (c.asks ? popup->cancelButton : popup->confirmButton)->Press();
    rt->RunFrames(3);
    EXPECT_FALSE(popup->IsPageDisplayed());
    EXPECT_EQ(GameController::EnergyCount(), c.energy);
    EXPECT_EQ(CurrenciesController::Get(kCoins), c.coins);
    EXPECT_TRUE(shop->IsPageDisplayed());
  }
  // Exactly the price buys and leaves nothing.
  Start(2, 200);
  EnergyOffer().buyButton->Press();
  popup->confirmButton->Press();
  EXPECT_EQ(GameController::EnergyCount(), 3);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 0);
}

TEST_F(EnergyShopTest, AQuestionLeftOpenWhileTheEnergyFilledOrTheCoinsWentBuysNothingAndSaysWhy) {
  // The recharge clock runs on beneath the question and brings the fifth energy.
  Start(4, 1000);
  Open();
  EnergyOffer().buyButton->Press();
  ASSERT_EQ(PopupText(), TextUtils::GetLocalizeText("PopupMsg_Buy"));
  Initialiser::ResetRechargeTimestamp(600);
  rt->RunFrames(2);
  ASSERT_EQ(GameController::EnergyCount(), 5);
  popup->confirmButton->Press();
  EXPECT_EQ(CurrenciesController::Get(kCoins), 1000);
  EXPECT_TRUE(log.Contains("Can't Add Energy( 5)"));
  rt->RunFrames(2);
  ASSERT_TRUE(popup->IsPageDisplayed()) << "the player is told, once the question has gone";
  EXPECT_EQ(PopupText(), TextUtils::GetLocalizeText("PopupMsg_FullEnergy"));
  EXPECT_FALSE(CancelShown());
  popup->confirmButton->Press();

  // The coins went meanwhile: no energy on credit.
  Start(3, 250);
  EnergyOffer().buyButton->Press();
  ASSERT_EQ(PopupText(), TextUtils::GetLocalizeText("PopupMsg_Buy"));
  CurrenciesController::Substract(kCoins, 100);
  popup->confirmButton->Press();
  EXPECT_EQ(GameController::EnergyCount(), 3);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 150);
  rt->RunFrames(2);
  EXPECT_EQ(PopupText(), TextUtils::GetLocalizeText("PopupMsg_EnoughGold"));
}

TEST_F(EnergyShopTest, ThePriceAndItsButtonShowWhetherTheOfferCanBeBought) {
  Start(3, 200);
  Open();
  IAPStoretem& offer = EnergyOffer();
  const Image* button = offer.buyButton->gameObject()->GetComponent<Image>();
  EXPECT_EQ(offer.priceText->color, offer.availableCostColor);
  EXPECT_EQ(button->color, offer.availableButtonColor);
  CurrenciesController::Set(kCoins, 199);
  rt->Frame();
  EXPECT_EQ(offer.priceText->color, offer.notAvailableCostColor);
  EXPECT_EQ(button->color, offer.notAvailableButtonColor);
  EXPECT_EQ(shop->coinsText->text(), "199");
  CurrenciesController::Add(kCoins, 1);
  rt->Frame();
  EXPECT_EQ(offer.priceText->color, offer.availableCostColor);
  EXPECT_EQ(button->color, offer.availableButtonColor);
  // Full energy greys the button too, with the price still white.
  GameController::AddEnergyCount(2, false);
  rt->Frame();
  EXPECT_EQ(offer.priceText->color, offer.availableCostColor);
  EXPECT_EQ(button->color, offer.notAvailableButtonColor);
}

// --- coins for a video ---------------------------------------------------------------------

struct EnergyShopVideoTest : EnergyShopTest {
  ScriptedAdsProvider* ads = nullptr;
  EnergyShopVideoTest() {
    AdsManager::ResetForTests();
    ads = ScriptedAds::Start();
    ads->videoLoaded = true;
    if (StoreController::instance) StoreController::instance->database->coinsForAdsAmount = 100;
  }
  ~EnergyShopVideoTest() override { AdsManager::ResetForTests(); }
  void WaitForClouds() {
    for (int i = 0; i < 300 && !FloatingCloud::ActiveClouds().empty(); ++i) rt->Frame();
  }
};

TEST_F(EnergyShopVideoTest, AnEarnedVideoFliesItsCoinsToTheBalanceAndASkippedOneGrantsNothing) {
  Start(0, 40);
  Open();
  EXPECT_EQ(shop->coinsForAdsText->text(), "GET\n100");

  // Closed early, or unable to show: nothing.
  shop->GetCoinsForAdsButton();
  ads->CloseVideo();
  rt->RunFrames(3);
  ads->videoLoaded = true;
  shop->GetCoinsForAdsButton();
  ads->FailVideo();
  rt->RunFrames(120);
  EXPECT_TRUE(FloatingCloud::ActiveClouds().empty());
  EXPECT_EQ(CurrenciesController::Get(kCoins), 40);

  // Watched to the end: twenty coins fly, and the first to land pays the amount, once.
  ads->videoLoaded = true;
  shop->GetCoinsForAdsButton();
  ads->PayVideo();
  ads->CloseVideo();
  rt->Frame();
  ASSERT_EQ(FloatingCloud::ActiveClouds().size(), 1u);
  EXPECT_EQ(FloatingCloud::ActiveClouds()[0]->elementsAmount, UIInAppStore::kCloudElements);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 40) << "paid when the coins land, not before";
  WaitForClouds();
  EXPECT_EQ(CurrenciesController::Get(kCoins), 140);
  EXPECT_EQ(shop->coinsText->text(), "140");
  std::unique_ptr<GlobalSave> disk = OnDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->GetSaveObject<Currency::Save>(Currency::SaveKey(kCoins))->amount, 140)
      << "no periodic save runs: the coins are written when they land";

  // The video offer on the card pays the same way.
  ads->videoLoaded = true;
  VideoOffer().buyButton->Press();
  ads->PayVideo();
  ads->CloseVideo();
  rt->Frame();
  WaitForClouds();
  EXPECT_EQ(CurrenciesController::Get(kCoins), 240);
}

TEST_F(EnergyShopVideoTest, ASecondVideoWhileTheFirstCloudFliesStillPaysBoth) {
  Start(0, 0);
  Open();
  for (int i = 0; i < 2; ++i) {
    ads->videoLoaded = true;
    shop->GetCoinsForAdsButton();
    ads->PayVideo();
    ads->CloseVideo();
    rt->RunFrames(2);  // the first cloud is still bursting out when the second takes over
  }
  WaitForClouds();
  EXPECT_EQ(CurrenciesController::Get(kCoins), 200);
}

TEST_F(EnergyShopVideoTest, FromTheSkinStoreTheVideoOfferPaysThroughTheStoreAndIsOnDisk) {
  Start(3, 10);
  StoreController::OpenStore();
  rt->RunFrames(40);
  auto* store = UIController::GetPage<UIStorePage>();
  ASSERT_TRUE(store && store->IsPageDisplayed());
  store->inAppStoreButton->Press();
  rt->RunFrames(30);
  ASSERT_TRUE(shop->IsPageDisplayed());

  VideoOffer().buyButton->Press();
  ads->PayVideo();
  ads->CloseVideo();
  rt->Frame();
  WaitForClouds();
  EXPECT_EQ(CurrenciesController::Get(kCoins), 110);
  EXPECT_EQ(shop->coinsText->text(), "110");
  std::unique_ptr<GlobalSave> disk = OnDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->GetSaveObject<Currency::Save>(Currency::SaveKey(kCoins))->amount, 110);

  // Back closes the shop and leaves the store; back again closes the store.
  PressBack();
  rt->RunFrames(30);
  EXPECT_FALSE(shop->IsPageDisplayed());
  EXPECT_TRUE(store->IsPageDisplayed());
  PressBack();
  rt->RunFrames(60);
  EXPECT_FALSE(store->IsPageDisplayed());
  EXPECT_TRUE(menu->IsPageDisplayed());
  EXPECT_FALSE(popup->IsPageDisplayed()) << "no quit prompt on the way";
}

// --- reaching and leaving the shop ---------------------------------------------------------

TEST_F(EnergyShopTest, TheMenusNoEnergyPromptOpensTheShopAndTheBackKeyClosesWhatIsOnTop) {
  Start(0, 500);
  menu->TapToPlay();
  ASSERT_EQ(PopupText(), TextUtils::GetLocalizeText("PopupMsg_GotoShop"));
  popup->confirmButton->Press();
  rt->RunFrames(30);
  ASSERT_TRUE(shop->IsPageDisplayed());
  EXPECT_TRUE(menu->IsPageDisplayed()) << "the menu waits beneath";
  EXPECT_FALSE(GameController::IsGameActive());
  EXPECT_EQ(PipsShown(), 0);

  // Back over the shop's question closes the question only, and the menu asks nothing.
  EnergyOffer().buyButton->Press();
  ASSERT_TRUE(popup->IsPageDisplayed());
  PressBack();
  EXPECT_FALSE(popup->IsPageDisplayed());
  EXPECT_TRUE(shop->IsPageDisplayed());
  EXPECT_EQ(GameController::EnergyCount(), 0);
  EXPECT_FALSE(GameController::instance->isActiveQuitUI);

  // Back again closes the shop, and only the shop.
  PressBack();
  rt->RunFrames(30);
  EXPECT_FALSE(shop->IsPageDisplayed());
  EXPECT_FALSE(popup->IsPageDisplayed());
  EXPECT_FALSE(GameController::instance->isActiveQuitUI);
  EXPECT_TRUE(menu->IsPageDisplayed());

  // With the shop gone, back asks to quit as before.
  PressBack();
  EXPECT_TRUE(GameController::instance->isActiveQuitUI);
  EXPECT_EQ(PopupText(), TextUtils::GetLocalizeText("PopupMsg_QuitGame"));
}

TEST_F(EnergyShopTest, WhileOpenThePipsAndCountdownFollowTheEnergyAndTheCloseButtonCloses) {
  Start(2, 0);
  Initialiser::ResetRechargeTimestamp(600 - 65.9f);
  Open();
  EXPECT_EQ(PipsShown(), 2);
  EXPECT_EQ(shop->energyCountText->text(), "1m5s") << "the menu's clock runs on beneath the shop";
  EXPECT_EQ(shop->energyCountText->text(), menu->energyCount->text());

  // The recharge brings a unit while the shop is open.
  Initialiser::ResetRechargeTimestamp(600);
  rt->RunFrames(2);
  EXPECT_EQ(GameController::EnergyCount(), 3);
  EXPECT_EQ(PipsShown(), 3);
  EXPECT_EQ(shop->energyCountText->text(), "10m0s");

  shop->closeButton->Press();
  EXPECT_TRUE(shop->IsPageDisplayed()) << "the panel shrinks away first";
  rt->RunFrames(30);
  EXPECT_FALSE(shop->IsPageDisplayed());
  EXPECT_FLOAT_EQ(shop->panelScalable.RectTransform()->localScale().x, 0);
  EXPECT_TRUE(menu->IsPageDisplayed());
}

// The whole application, started as a player starts it: out of energy on the menu, the
// prompt leads to the shop, a bought energy is on disk through the start-up object's save
// routine before the next frame, and it plays.
class EnergyShopBooted : public testutil::BootedGame {
 protected:
  EnergyShopBooted() : BootedGame("pogo_energy_shop_boot_", 3, /*quiet=*/true) {}
};

TEST_F(EnergyShopBooted, OutOfEnergyThePromptLeadsToTheShopAndABoughtEnergyIsKept) {
  RunSeconds(6);  // logo, loading, the menu
  ASSERT_NE(Initialiser::instance, nullptr);
  auto* menu = UIController::GetPage<UIMainMenu>();
  ASSERT_TRUE(menu && menu->IsPageDisplayed());
  GameController::SetEnergyCount(0);
  CurrenciesController::Set(kCoins, 650);

  Input::FeedTap({640, 360});
  rt->RunFrames(2);
  auto* popup = UIController::GetPage<UISystemPopup>();
  ASSERT_TRUE(popup->IsPageDisplayed());
  popup->confirmButton->Press();
  rt->RunFrames(30);
  auto* shop = UIController::GetPage<UIInAppStore>();
  ASSERT_TRUE(shop->IsPageDisplayed());
  EXPECT_FALSE(GameController::IsGameActive());

  // A tap on the shop's shade does not reach the menu's play zone beneath.
  Input::FeedTap({60, 680});
  rt->RunFrames(2);
  EXPECT_FALSE(GameController::IsGameActive());

  shop->items[0]->buyButton->Press();
  popup->confirmButton->Press();
  EXPECT_EQ(GameController::EnergyCount(), 1);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 450);
  SaveController::WaitForWrites();
  std::unique_ptr<GlobalSave> disk =
      SaveFile::Load<GlobalSave>(SaveController::SaveFilePath(), SaveController::SAVE_SERIALIZE_TYPE, "", false);
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->GetSaveObject<SimpleIntSave>(SaveController::energy_count)->Value(), 1);
  EXPECT_EQ(disk->GetSaveObject<Currency::Save>(Currency::SaveKey(kCoins))->amount, 450);

  // With the shop closed, the bought energy plays.
  shop->closeButton->Press();
  rt->RunFrames(30);
  Input::FeedTap({640, 360});
  rt->RunFrames(3);
  EXPECT_TRUE(GameController::IsGameActive());
  EXPECT_EQ(GameController::EnergyCount(), 0);
}

TEST_F(EnergyShopTest, ThePanelStaysWholeOnScreenFromFourThirdsToTwentyOneNinths) {
  struct Case { int w, h; };
  for (Case c : {Case{1024, 768}, Case{1280, 720}, Case{2400, 1080}, Case{2520, 1080}, Case{2960, 1440}}) {
    Screen::SetSize(c.w, c.h);
    Open();
    for (Component* part : std::initializer_list<Component*>{shop->panelScalable.RectTransform(), shop->closeButton.Get(),
                                                             EnergyOffer().buyButton.Get(), VideoOffer().buyButton.Get()}) {
      const Rect r = static_cast<RectTransform*>(part->transform())->worldRect();
      EXPECT_GE(r.x, 0) << c.w << "x" << c.h;
      EXPECT_GE(r.y, 0) << c.w << "x" << c.h;
      EXPECT_LE(r.x + r.width, float(c.w) + 0.5f) << c.w << "x" << c.h;
      EXPECT_LE(r.y + r.height, float(c.h) + 0.5f) << c.w << "x" << c.h;
    }
    shop->CloseButton();
    rt->RunFrames(30);
  }
  Screen::SetSize(1280, 720);
}

// Draws the shop over the menu, short of coins, with a video's coins in flight, and over
// the skin store (skipped where nothing can be drawn); the pictures land beside the test binary.
TEST(EnergyShopShowcaseTest, TheShopOverTheMenu) {
  LogCapture quiet;
  testutil::DrawnGame drawn("pogo_energy_shop_showcase_");
  testutil::PictureRun& pic = drawn.pic;
  if (!drawn.Open("Energy shop showcase", 1280, 720)) GTEST_SKIP() << "no display to draw on: " << pic.error;
  AdsManager::ResetForTests();  // the scene's load, requested, runs at the first frame
  ASSERT_TRUE(Renderer::Install(pic.window).ready());
  pic.Draw(100);
  if (StoreController::instance) StoreController::instance->database->coinsForAdsAmount = 100;
  GameController::SetEnergyCount(2);
  CurrenciesController::Set(kCoins, 1250);
  Initialiser::ResetRechargeTimestamp(600 - 367);
  UIController::ShowPage<UIInAppStore>();
  pic.Draw(40);
  auto* shop = UIController::GetPage<UIInAppStore>();
  ASSERT_TRUE(shop && shop->IsPageDisplayed());
  EXPECT_FLOAT_EQ(shop->panelScalable.RectTransform()->localScale().x, 1);
  testutil::ShootScreen(pic, "energy_shop.png");
  CurrenciesController::Set(kCoins, 150);
  pic.Draw(2);
  testutil::ShootScreen(pic, "energy_shop_short_of_coins.png");

  // A watched video: the coins burst out of the offer and fly to the balance.
  ScriptedAdsProvider* ads = ScriptedAds::Start();
  ads->videoLoaded = true;
  shop->GetCoinsForAdsButton();
  ads->PayVideo();
  ads->CloseVideo();
  pic.Draw(45);
  ASSERT_EQ(FloatingCloud::ActiveClouds().size(), 1u);
  testutil::ShootScreen(pic, "energy_shop_coin_cloud.png");
  for (int i = 0; i < 120 && !FloatingCloud::ActiveClouds().empty(); ++i) pic.Draw(1);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 250);

  // Over the skin store, reached from its energy button.
  UIController::HidePage<UIInAppStore>();
  pic.Draw(30);
  UIController::HidePage<UIMainMenu>();
  StoreController::OpenStore();
  pic.Draw(60);
  auto* store = UIController::GetPage<UIStorePage>();
  ASSERT_TRUE(store && store->IsPageDisplayed());
  store->inAppStoreButton->Press();
  pic.Draw(40);
  testutil::ShootScreen(pic, "energy_shop_over_store.png");
}

}  // namespace
