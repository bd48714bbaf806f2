// The store in the booted game: the game scene reads the shipped store asset (twelve
// skins on two tabs, the free one worn on a fresh install), a skin worn for the session
// stays on through a restart without being owned or stored, a purchase made in play is
// still owned after the application starts again, and a broken asset stops start-up with
// the file, the line and the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/run/GameController.h"
#include "game/scenes/Scenes.h"
#include "game/shell/Initialiser.h"
#include "game/shell/SaveController.h"
#include "game/store/CurrenciesController.h"
#include "game/store/StoreController.h"
#include "game/ui/GameLoading.h"
#include "tests/support/BootedGame.h"
#include "tests/support/FreshData.h"
#include "tests/support/SteppedRuntime.h"

namespace {

class StoreScene : public testutil::BootedGame {
 protected:
  StoreScene() : BootedGame("pogo_store_scene_", 3, true) {}
  ~StoreScene() override { StoreController::WearForSession(""); }

  /// Runs until the game scene's run controller has started (the store is set up then).
  void RunToTheMenu() {
    for (int i = 0; i < 1200 && !(GameController::instance && StoreController::SelectedTabData); ++i) rt->RunFrames(1);
    ASSERT_NE(StoreController::SelectedTabData, nullptr) << "the game scene never set up its store";
  }
  static std::string Worn() {
    ProductData* p = StoreController::GetSelectedProductData(TabType::Skin);
    return p ? std::string(p->uniqueId) : "(none)";
  }
  static ProductData* Product(const char* id) {
    for (ProductData& p : StoreController::instance->database->products)
      if (p.uniqueId == id) return &p;
    ADD_FAILURE() << "no product " << id;
    return nullptr;
  }
  /// A restart from the menu: the game scene is built again.
  void RestartTheScene() {
    StoreController* before = StoreController::instance;
    GameController::RestartGame(true);
    for (int i = 0; i < 600 && (StoreController::instance == before || !StoreController::SelectedTabData); ++i)
      rt->RunFrames(1);
    ASSERT_NE(StoreController::instance, before);
  }
};

TEST_F(StoreScene, TheShippedStoreHasTwelveSkinsAndAFreshInstallWearsTheFreeOne) {
  RunToTheMenu();
  const StoreDatabase& db = *StoreController::instance->database;
  ASSERT_EQ(db.products.size(), 12u);
  EXPECT_EQ(StoreController::TabsCount(), 2);
  EXPECT_EQ(StoreController::PagesCount(StoreController::GetTab(0)) + StoreController::PagesCount(StoreController::GetTab(1)), 12);
  EXPECT_EQ(Worn(), "skin_default");
  EXPECT_EQ(db.Selection(TabType::Skin), "");
  for (const ProductData& p : db.products) {
    EXPECT_EQ(p.IsUnlocked(), p.cost == 0) << p.uniqueId << ": only the free skin is owned at first";
    EXPECT_TRUE(p.Prefab()) << p.uniqueId;
    EXPECT_TRUE(p.OpenedSprite() && p.LockedSprite()) << p.uniqueId;
  }
}

TEST_F(StoreScene, ASkinWornForTheSessionStaysOnThroughARestartWithoutBeingOwnedOrStored) {
  StoreController::WearForSession("skin_titan");
  RunToTheMenu();
  EXPECT_EQ(Worn(), "skin_titan");
  EXPECT_FALSE(Product("skin_titan")->IsUnlocked());
  EXPECT_EQ(StoreController::instance->database->Selection(TabType::Skin), "");
  RestartTheScene();
  EXPECT_EQ(Worn(), "skin_titan");
  EXPECT_FALSE(Product("skin_titan")->IsUnlocked());
}

TEST_F(StoreScene, ASkinBoughtInPlayIsStillOwnedAndWornAfterTheApplicationStartsAgain) {
  RunToTheMenu();
  CurrenciesController::Set(Currency::Type::Coins, 300);
  ASSERT_TRUE(StoreController::BuyProduct(Product("skin_ember"), true, false));
  EXPECT_EQ(CurrenciesController::Get(Currency::Type::Coins), 0);
  RestartTheScene();
  EXPECT_EQ(Worn(), "skin_ember") << "a scene rebuild keeps the choice";
  SaveController::Save();
  SaveController::WaitForWrites();

  // A new start of the application on the same data directory.
  rt.reset();
  SaveController::Reset();
  Initialiser::ResetStatics();
  GameLoading::Reset();
  engine::SceneManager::ClearRegistry();
  rt = std::make_unique<engine::Runtime>(testutil::Stepped(kFrame, 3));
  game::RegisterScenes();
  engine::SceneManager::LoadScene(0);
  RunToTheMenu();
  EXPECT_TRUE(Product("skin_ember")->IsUnlocked());
  EXPECT_EQ(Worn(), "skin_ember");
  EXPECT_EQ(StoreController::instance->database->Selection(TabType::Skin), "skin_ember");
  EXPECT_EQ(CurrenciesController::Get(Currency::Type::Coins), 0);
}

// The shipped assets in a directory of their own, the store asset replaced.
struct BrokenStoreAsset : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pogo_broken_store_" + std::to_string(getpid()));
  std::string oldAssets = engine::Paths::assetsPath();
  std::string fatal;
  engine::LogCapture log;

  BrokenStoreAsset() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const auto& e : std::filesystem::directory_iterator(oldAssets))
      std::filesystem::create_symlink(e.path(), dir / e.path().filename());
    engine::Paths::SetAssetsPath(dir.string());
    engine::Assets::ClearCache();
    engine::Assets::SetFatalHandler([this](const std::string& e) {
      if (fatal.empty()) fatal = e;
    });
  }
  ~BrokenStoreAsset() override {
    engine::Assets::SetFatalHandler(nullptr);
    engine::Paths::SetAssetsPath(oldAssets);
    engine::Assets::ClearCache();
    std::filesystem::remove_all(dir);
  }
};

TEST_F(BrokenStoreAsset, StopsStartUpWithTheFileTheLineAndTheReason) {
  std::ifstream in(std::filesystem::path(oldAssets) / "store_database.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = text.find("\"cost\": 1500");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 12, "\"cost\": -1500");
  const int line = 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
  std::filesystem::remove(dir / "store_database.json");
  std::ofstream(dir / "store_database.json") << text;

  const std::filesystem::path data = testutil::StartOnFreshData("pogo_broken_store_data_");
  {
    engine::Runtime rt(testutil::Stepped());
    game::RegisterScenes();
    engine::SceneManager::LoadScene("Game");
    rt.RunFrames(2);
  }
  engine::SceneManager::ClearRegistry();
  SaveController::Reset();
  std::filesystem::remove_all(data);
  EXPECT_NE(fatal.find("store_database.json:" + std::to_string(line) + ": products[7].cost: must be a whole number from 0 to 1000000"),
            std::string::npos)
      << fatal;
}

}  // namespace
