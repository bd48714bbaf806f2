// The store's rules as a player meets them: the free first skin of a fresh install, buying
// with coins and with watched videos, previewing a locked skin, a stored choice that no
// longer fits, and what survives a restart through the save file.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/shell/AdsManager.h"
#include "game/shell/SaveController.h"
#include "game/store/CurrenciesController.h"
#include "game/store/StoreController.h"
#include "tests/game/shell/SaveFileFixture.h"
#include "tests/game/store/StoreFixture.h"
#include "tests/support/CoinStore.h"
#include "tests/support/ScriptedAdsProvider.h"
#include "tests/support/SteppedRuntime.h"

namespace {

constexpr Currency::Type kCoins = Currency::Type::Coins;

// The base fixture is built first and the runtime next, so both exist when the constructor starts
// the save, the ads and the coins. The store itself is left to each test, which may want to
// prepare the save before BuildStore.
struct StoreModelTest : SaveFileFixture {
  engine::Runtime rt{testutil::Stepped()};
  ScriptedAdsProvider* ads = nullptr;
  CurrenciesController* currencies = nullptr;
  engine::GameObject* storeObject = nullptr;
  std::vector<std::pair<TabType, std::string>> selected;  // what OnProductSelected told
  int subscription = 0;

  StoreModelTest() {
    // The order is save, then currencies, then store; tests that reset or restart repeat it.
    SaveController::Initialise(false, false, 0.0f);
    AdsManager::ResetForTests();
    // Started after the reset, so that the scripted provider is the one in use and not one left by
    // an earlier test.
    ads = ScriptedAds::Start();
    currencies = testsupport::AddCoinStore(false);
    currencies->Initialise();
    // The id is copied into a string of its own, so the record stays valid after the store and its
    // products are destroyed.
    subscription = StoreController::Subscribe(
        [this](TabType tab, ProductData* p) { selected.emplace_back(tab, std::string(p->uniqueId)); });
  }
  ~StoreModelTest() override {
    // The listener captures this fixture; left subscribed, it would write into a destroyed object
    // when a later test selects a skin.
    StoreController::Unsubscribe(subscription);
    AdsManager::ResetForTests();
  }

  /// The store of a new game scene: the database read from the fixture asset, and (unless
  /// told not to) initialised as the run controller does.
  void BuildStore(bool init = true) {
    // On a rebuild the old store gets one frame to go away before the next is created, as
    // StoreController is reached through a single static instance.
    if (storeObject) {
      engine::GameObject::Destroy(storeObject);
      rt.Frame();
    }
    storeObject = engine::GameObject::Create("Store");
    // The database has to be set before Init, which takes no arguments and works on what the
    // instance holds.
    storeObject->AddComponent<StoreController>()->database = storetest::Database();
    if (init) StoreController::Init();
  }
  // The pointer leads into the current store's own list and dies with that store, so ask again
  // after every BuildStore. An unknown id is reported and gives null.
  static ProductData* Product(const char* id) {
    for (ProductData& p : StoreController::instance->database->products)
      if (p.uniqueId == id) return &p;
    ADD_FAILURE() << "no product " << id;
    return nullptr;
  }
  // The raw text as saved, which may name a product that can't be worn; SelectedId gives what the
  // store makes of it. With "skin_gone" stored, this returns "skin_gone" and SelectedId returns
  // "a_free".
  static std::string StoredSelection() {
    return std::string(StoreController::instance->database->Selection(TabType::Skin));
  }
  static std::string SelectedId() {
    ProductData* p = StoreController::GetSelectedProductData(TabType::Skin);
    return p ? std::string(p->uniqueId) : "(none)";
  }
  /// One rewarded video for the product, watched to the end (paid) or not.
  void WatchVideoFor(ProductData* product, bool paid) {
    ads->videoLoaded = true;
    // False here means only that nothing is owned yet; the result comes through the ad's
    // callbacks.
    EXPECT_FALSE(StoreController::BuyProduct(product, true, false)) << "a video purchase answers later";
    // The payment has to come before the close, since a video closed without one counts as not
    // watched.
    if (paid) ads->PayVideo();
    ads->CloseVideo();
    rt.RunFrames(90);  // the answer, or the closed video's grace time running out
  }
};

TEST_F(StoreModelTest, AFreshInstallOwnsAndWearsTheFirstSkinAndStoresNoChoice) {
  BuildStore();
  EXPECT_EQ(SelectedId(), "a_free");
  EXPECT_TRUE(Product("a_free")->IsUnlocked());
  EXPECT_EQ(StoredSelection(), "") << "nothing is stored until the player chooses";
  // Compares addresses: the selected tab must be the entry in this store's database, not an equal
  // copy.
  EXPECT_EQ(StoreController::SelectedTabData, &StoreController::instance->database->tabs[0]);
  EXPECT_TRUE(Product("b_free")->IsUnlocked()) << "a cost of 0 is owned from the start";
  for (const char* locked : {"a_coins", "a_videos", "b_coins", "b_dummy"})
    EXPECT_FALSE(Product(locked)->IsUnlocked()) << locked;
  EXPECT_EQ(StoreController::PagesCount(StoreController::GetTab(1)), 3);
}

TEST_F(StoreModelTest, BuyingAFreeSkinTakesNoCoinsAndWearsIt) {
  BuildStore();
  // A balance above zero, so that a wrongly charged coin would show.
  CurrenciesController::Set(kCoins, 40);
  EXPECT_TRUE(StoreController::BuyProduct(Product("b_free"), true, false));
  EXPECT_EQ(CurrenciesController::Get(kCoins), 40);
  EXPECT_EQ(SelectedId(), "b_free");
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], std::make_pair(TabType::Skin, std::string("b_free")));
}

TEST_F(StoreModelTest, CoinsBuyASkinOnlyWhenTheBalanceCoversItsPrice) {
  struct Case {
    int coins;
    bool bought;
    int left;
  };
  // The price is 100: exactly 100 coins leave 0, 99 are refused and stay, and 250 leave 150.
  for (const Case& c : {Case{100, true, 0}, Case{99, false, 99}, Case{250, true, 150}}) {
    // Each case needs an empty save, or the skin bought with the first 100 coins would still be
    // owned when the case with 99 comes.
    SaveController::Reset();
    SaveController::Initialise(false, false, 0.0f);
    currencies->Initialise();
    BuildStore();
    selected.clear();
    CurrenciesController::Set(kCoins, c.coins);
    EXPECT_EQ(StoreController::BuyProduct(Product("a_coins"), true, false), c.bought) << c.coins;
    EXPECT_EQ(CurrenciesController::Get(kCoins), c.left) << c.coins;
    EXPECT_EQ(Product("a_coins")->IsUnlocked(), c.bought) << c.coins;
    EXPECT_EQ(SelectedId(), c.bought ? "a_coins" : "a_free") << c.coins;
    EXPECT_EQ(selected.size(), c.bought ? 1u : 0u) << c.coins << ": a refused purchase tells nobody";
  }
}

TEST_F(StoreModelTest, AVideoSkinIsOwnedAfterItsThirdPaidVideoAndUnpaidOnesCountNothing) {
  BuildStore();
  ProductData* skin = Product("a_videos");
  // The count is noted after each step, which makes 0, 1 after a paid video, 1 again after the two
  // that paid nothing, then 2 and 3.
  std::vector<int> counts{skin->RewardedVideoWatchedAmount()};
  WatchVideoFor(skin, true);
  counts.push_back(skin->RewardedVideoWatchedAmount());
  WatchVideoFor(skin, false);  // closed early
  ads->videoLoaded = false;    // and one that could not show
  EXPECT_FALSE(StoreController::BuyProduct(skin, true, false));
  rt.RunFrames(2);
  counts.push_back(skin->RewardedVideoWatchedAmount());
  EXPECT_FALSE(skin->IsUnlocked());
  WatchVideoFor(skin, true);
  counts.push_back(skin->RewardedVideoWatchedAmount());
  EXPECT_FALSE(skin->IsUnlocked());
  EXPECT_TRUE(selected.empty()) << "nothing is selected before the skin is owned";
  WatchVideoFor(skin, true);
  counts.push_back(skin->RewardedVideoWatchedAmount());
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 2, 3}));
  EXPECT_TRUE(skin->IsUnlocked());
  EXPECT_EQ(SelectedId(), "a_videos");
  EXPECT_EQ(StoreController::BuyProduct(skin, true, false), true) << "owned now: bought at once";
}

TEST_F(StoreModelTest, AWatchedVideoAsksForTheNextSave) {
  BuildStore();
  // Saving first clears any request left by the setup, so the one seen at the end can only come
  // from the video.
  SaveController::Save();
  ASSERT_FALSE(SaveController::IsSaveRequired());
  WatchVideoFor(Product("a_videos"), true);
  EXPECT_TRUE(SaveController::IsSaveRequired()) << "the count must not wait for some other change to be written";
}

TEST_F(StoreModelTest, AVideoThatEndsAfterTheSceneWasRebuiltCountsOnTheNewScenesProduct) {
  BuildStore();
  ads->videoLoaded = true;
  StoreController::BuyProduct(Product("a_videos"), true, false);
  // The product the purchase began with is destroyed here, so the reward can't be counted through
  // the old pointer.
  BuildStore(false);  // a restart while the video plays: the new store is not set up yet
  ads->PayVideo();
  ads->CloseVideo();
  rt.RunFrames(2);
  StoreController::Init();
  // Looked up anew in the rebuilt store, which is initialised only after the video was paid.
  EXPECT_EQ(Product("a_videos")->RewardedVideoWatchedAmount(), 1);
}

// Selecting and buying are separate: selecting tells the listeners and stores the choice even for
// a locked skin, but doesn't unlock it.
TEST_F(StoreModelTest, SelectingALockedSkinShowsItWithoutOwningItAndCloseCanPutTheDefaultBack) {
  BuildStore();
  EXPECT_TRUE(StoreController::SelectProduct(Product("a_coins")));
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], std::make_pair(TabType::Skin, std::string("a_coins")));
  EXPECT_FALSE(Product("a_coins")->IsUnlocked());
  EXPECT_EQ(SelectedId(), "a_coins");
  EXPECT_EQ(StoredSelection(), "a_coins");
  StoreController::SetDefaultSelect();
  EXPECT_EQ(SelectedId(), "a_free");
}

TEST_F(StoreModelTest, AStoredChoiceThatNoLongerFitsFallsBackToTheFirstSkinAndIsKeptAsWritten) {
  struct Case {
    const char* stored;
    const char* worn;
  };
  // An id that no longer exists, a skin that exists but is locked, and one that is owned; only the
  // last is worn as stored.
  for (const Case& c : {Case{"skin_gone", "a_free"}, Case{"a_coins", "a_free"}, Case{"b_free", "b_free"}}) {
    SaveController::Reset();
    SaveController::Initialise(false, false, 0.0f);
    // Written before the store is built, so Init finds it as a choice from an earlier run.
    SaveController::GetSaveObject<SimpleStringSave>("Store Type: Skin")->AssignText(c.stored);
    BuildStore();
    EXPECT_EQ(SelectedId(), c.worn) << c.stored;
    EXPECT_TRUE(Product(c.worn)->IsUnlocked()) << c.stored;
    EXPECT_EQ(StoredSelection(), c.stored) << "the stored text is not rewritten";
  }
}

TEST_F(StoreModelTest, APlaceholderIsNeverSold) {
  BuildStore();
  // Plenty of coins, so a refusal can't be put down to the price.
  CurrenciesController::Set(kCoins, 1000);
  EXPECT_FALSE(StoreController::BuyProduct(Product("b_dummy"), true, true));
  EXPECT_FALSE(StoreController::BuyProduct(Product("b_dummy"), true, false));
  EXPECT_FALSE(Product("b_dummy")->IsUnlocked());
  EXPECT_EQ(CurrenciesController::Get(kCoins), 1000);
}

TEST_F(StoreModelTest, PurchasesVideosAndTheChoiceSurviveARestartThroughTheSaveFile) {
  BuildStore();
  // The skin costs 500, so 100 must be left after the restart.
  CurrenciesController::Set(kCoins, 600);
  ASSERT_TRUE(StoreController::BuyProduct(Product("b_coins"), true, false));
  WatchVideoFor(Product("a_videos"), true);
  StoreController::SelectProduct(Product("b_coins"));
  SaveController::Save();  // writes only when something asked for a save

  Restart();
  // The currencies object outlives the restart and must read its balance again from the reloaded
  // save before the store is built.
  currencies->Initialise();
  BuildStore();
  EXPECT_TRUE(Product("b_coins")->IsUnlocked());
  EXPECT_EQ(SelectedId(), "b_coins");
  EXPECT_EQ(StoredSelection(), "b_coins");
  EXPECT_EQ(Product("a_videos")->RewardedVideoWatchedAmount(), 1);
  EXPECT_FALSE(Product("a_coins")->IsUnlocked());
  EXPECT_EQ(CurrenciesController::Get(kCoins), 100);
}

}  // namespace
