// The skin store page on the booted game scene, with a store of its own: a tab of seven
// skins (scrolls) and one of six (does not). Opening from the menu, selecting a locked
// skin and closing, prices and their colours, a video skin's progress, buying with the
// confirmation and with too few coins, the purchase on disk at once, coins for a video,
// and the keys. A last test draws the page (skipped where nothing can be drawn).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/DrawnGame.h"
#include "tests/support/FreshData.h"
#include "tests/support/PictureWindow.h"
#include "tests/support/ScriptedAdsProvider.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/run/CameraController.h"
#include "game/run/GameController.h"
#include "game/scenes/Scenes.h"
#include "game/shell/AdsDummyController.h"
#include "game/shell/InitModules.h"
#include "game/shell/SaveController.h"
#include "game/store/CurrenciesController.h"
#include "game/store/FloatingCloud.h"
#include "game/store/StoreController.h"
#include "game/store/StorePreview3D.h"
#include "game/store/UIInAppStore.h"
#include "game/store/UIStoreItem.h"
#include "game/store/UIStoreItemsGrid.h"
#include "game/store/UIStorePage.h"
#include "game/store/UIStoreScrollbar.h"
#include "game/store/UIStoreTab.h"
#include "game/ui/BannerClearance.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Boots the game scene against a small store built in code, then acts as a player would: it
// presses buttons or feeds keys and pointer moves, steps a number of frames, and reads back the
// page, the balance and the save. The fixture owns the runtime and its data folder, while the
// store, the coins, the ads and the saves are process-wide controllers, so its destructor resets
// ads and saves between tests. Changes to products, tabs or ads come before the page is opened, so
// that it is drawn from them. The price formatting test needs no scene, and the drawing test runs
// on the shipped store instead.
constexpr Currency::Type kCoins = Currency::Type::Coins;

// One row of the test store. `cost` is a number of coins, or a number of videos when `video` is
// set: s_video3 is paid for with three watched videos, not three coins.
struct FixtureSkin {
  const char* id;
  int tab;
  int cost;
  bool video;
};

// Tab 0: seven skins, the first free; tab 1: six.
const FixtureSkin kSkins[] = {
    {"s_free", 0, 0, false},    {"s_1500", 0, 1500, false}, {"s_video3", 0, 3, true},
    {"s_200", 0, 200, false},   {"s_300", 0, 300, false},   {"s_400", 0, 400, false},
    {"s_500", 0, 500, false},   {"l_900", 1, 900, false},   {"l_1000", 1, 1000, false},
    {"l_1100", 1, 1100, false}, {"l_1200", 1, 1200, false}, {"l_1300", 1, 1300, false},
    {"l_1400", 1, 1400, false},
};

// A running game per test. The helpers look things up anew through the controllers on each call,
// so a test can step frames or redraw the grid between two calls without holding on to a stale
// cell.
struct StorePageTest : ::testing::Test {
  LogCapture quiet;
  // The process id and the test name are both in the folder name, so test binaries running side by
  // side, and the tests within one of them, don't share save data.
  fs::path dir = fs::temp_directory_path() /
                 ("pogo_storepage_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Held by pointer so that it can be made after the data folder is set up and dropped before the
  // folder is deleted.
  std::unique_ptr<Runtime> rt;

  // The fresh data folder comes first, so that the runtime and the scene booted after it work on
  // this test's data and not on what an earlier test left.
  StorePageTest() {
    testutil::StartOnFreshDataIn(dir);
    rt = std::make_unique<Runtime>();
    Boot();
  }
  // The order matters: the runtime and its scene go while the controllers still stand, then ads
  // and saves are reset. Resetting the saves waits for the writer, so the folder goes last, when
  // nothing is being written into it.
  ~StorePageTest() override {
    rt.reset();
    AdsManager::ResetForTests();
    SaveController::Reset();
    fs::remove_all(dir);
  }

  // The game scene with the fixture store in place of the scene's own.
  void Boot() {
    game::RegisterScenes();
    SceneManager::LoadScene("Game");
    // Loading a scene is a request that is carried out when frames run. The fixture store goes in
    // after these frames because it needs the scene's StoreController instance, and the scene
    // would otherwise bring in its own store later.
    rt->RunFrames(30);
    InstallFixtureStore();
  }

  // Fills a StoreDatabase by hand, without the loader, from kSkins. Tab indices in that table
  // refer to the order in which the two tabs are added here.
  static void InstallFixtureStore() {
    auto db = std::make_shared<StoreDatabase>();
    for (int t = 0; t < 2; ++t) {
      // The reference is good until the next emplace_back, which may move the vector's elements,
      // so it is used within this round of the loop and not kept.
      TabData& tab = db->tabs.emplace_back();
      tab.uniqueId = t == 0 ? "tab_a" : "tab_b";
      tab.name = t == 0 ? "StoreTab_Classic" : "StoreTab_Legends";
      tab.type = TabType::Skin;
      tab.previewType = PreviewType::Preview_2D;
      tab.backgroundColor = t == 0 ? Color::FromRGBA8(34, 40, 84) : Color::FromRGBA8(60, 30, 76);
    }
    // Ids count up with the position in `products`, across both tabs: s_free is 0, s_500 is 6,
    // l_900 is 7 and l_1400 is 12.
    int id = 0;
    for (const FixtureSkin& s : kSkins) {
      ProductData& p = db->products.emplace_back();
      p.uniqueId = s.id;
      p.name = s.id;
      p.id = id++;
      p.tabId = s.tab;
      p.cost = s.cost;
      p.purchaseType = s.video ? ProductData::PurchaseType::RewardedVideo : ProductData::PurchaseType::InGameCurrency;
      p.prefab = Templates::Get("Skin.Sunny");
      // Picks out s_1500, the one skin at that cost, so the tests have a skin with an ability text
      // and others without.
      if (s.cost == 1500) p.ability01 = "Ability_SmallBall";
    }
    db->coinsForAdsAmount = 100;
    // The database is swapped before Init, so that the controller sets itself up from the
    // fixture's tabs and products.
    StoreController::instance->database = db;
    StoreController::Init();
  }

  static UIStorePage* Page() { return UIController::GetPage<UIStorePage>(); }
  static UIStoreItemsGrid* Grid() { return Page()->storeGrid.Get(); }

  // Searches the cells of the tab on show, skipping empty handles and cells without data. A skin
  // of the other tab gives null, so a test switches tabs before it asks for one.
  static UIStoreItem* Cell(const std::string& id) {
    for (const auto& h : Grid()->StoreItemsList())
      if (UIStoreItem* c = h.Get(); c && c->Data && c->Data->UniqueId() == id) return c;
    return nullptr;
  }
  // Points into the live database, so a test that writes through it changes the store itself. The
  // pointer holds as long as no product is added to the vector. An unknown id gives null, which
  // the callers don't check for.
  static ProductData* Product(const std::string& id) {
    for (ProductData& p : StoreController::instance->database->products)
      if (p.uniqueId == id) return &p;
    return nullptr;
  }
  // Asks by tab type and not by tab, so the answer can be a skin of either tab, whichever is on
  // show. No selection gives an empty string.
  static std::string Selected() {
    ProductData* p = StoreController::GetSelectedProductData(TabType::Skin);
    return p ? p->uniqueId : "";
  }
  // Collects the ids in grid order instead of stopping at the first, so a comparison with a
  // one-element list also fails when an old outline was left on beside the new one.
  static std::vector<std::string> OutlinedCells() {
    std::vector<std::string> out;
    for (const auto& h : Grid()->StoreItemsList())
      if (UIStoreItem* c = h.Get(); c && c->selectionOutlineImage->gameObject()->activeSelf()) out.push_back(c->Data->uniqueId);
    return out;
  }
  // A missing component counts as not shown, and so does one whose own object is active under a
  // hidden parent.
  static bool Shown(Component* c) { return c && c->gameObject()->activeInHierarchy(); }

  // The menu's store button, and frames until the panel has slid in.
  void OpenFromMenu() {
    // Needs the main menu on screen, so a test that opens the store again has to close it and let
    // the panel slide away first. A failed ASSERT here leaves this helper, not the test that
    // called it.
    UIMainMenu* menu = UIController::GetPage<UIMainMenu>();
    ASSERT_TRUE(menu->IsPageDisplayed());
    menu->storeButton->Press();
    rt->RunFrames(50);
    ASSERT_TRUE(Page()->IsPageDisplayed());
  }
  // Goes to the controller directly, without the tab's button, then gives the page two frames to
  // redraw.
  void ShowTab(int i) {
    StoreController::OnTabClicked(StoreController::GetTab(i));
    rt->RunFrames(2);
  }
  UISystemPopup* Popup() { return UIController::GetPage<UISystemPopup>(); }
  // A key pressed for one frame, then `frames` - 1 more frames.
  void Press(Key key, int frames) {
    // The key goes down before the first frame and up after it, so one frame sees it held. With
    // `frames` at 1 the release is fed but no frame follows here; the next frame the test runs
    // takes it in.
    Input::FeedKeyDown(key);
    rt->RunFrames(1);
    Input::FeedKeyUp(key);
    if (frames > 1) rt->RunFrames(frames - 1);
  }
};

TEST_F(StorePageTest, OpensFromTheMenuWithTheSelectedTabsSkinsAndClosesBackToIt) {
  OpenFromMenu();
  UIStorePage* page = Page();
  EXPECT_FALSE(UIController::GetPage<UIMainMenu>()->IsPageDisplayed());
  // The panel has slid up to where it was laid out, and both tabs are on it.
  EXPECT_FLOAT_EQ(page->storeAnimatedPanelRect->anchoredPosition().y, UIStorePage::startedStorePanelRectPositionY);
  ASSERT_EQ(Grid()->StoreItemsList().size(), 7u);
  EXPECT_EQ(OutlinedCells(), std::vector<std::string>{"s_free"});
  EXPECT_EQ(page->tabs[0]->text->text(), "Classic");
  EXPECT_EQ(page->tabs[1]->text->text(), "Legends");
  EXPECT_TRUE(page->tabs[0]->IsSelected);
  EXPECT_FALSE(page->tabs[0]->button->interactable) << "the selected tab can't be pressed again";
  EXPECT_TRUE(page->tabs[1]->button->interactable);
  EXPECT_EQ(page->coinsForAdsText->text(), "GET\n100");
  EXPECT_FALSE(Shown(page->buyButton.Get())) << "the free skin is owned";

  page->tabs[1]->button->Press();
  rt->RunFrames(2);
  ASSERT_EQ(Grid()->StoreItemsList().size(), 6u);
  EXPECT_TRUE(page->tabs[1]->IsSelected);
  EXPECT_FALSE(page->tabs[0]->IsSelected);

  page->closeButton->Press();
  rt->RunFrames(50);
  EXPECT_FALSE(page->IsPageDisplayed());
  EXPECT_FLOAT_EQ(page->storeAnimatedPanelRect->anchoredPosition().y, UIStorePage::PANEL_BOTTOM_OFFSET_Y);
  EXPECT_TRUE(UIController::GetPage<UIMainMenu>()->IsPageDisplayed());
}

TEST_F(StorePageTest, EachTabShowsItsPreviewAndTheBannerShowsWhileTheStoreIsOpen) {
  auto* ads = ScriptedAds::Start();
  TabData* flat = StoreController::GetTab(0);
  TabData* turntable = StoreController::GetTab(1);
  // The pointers from GetTab lead to the store's own tabs, so this turns the second one into a
  // rendered tab before the page is opened.
  turntable->previewType = PreviewType::Preview_3D;
  turntable->previewPrefab = Templates::Get("StorePreview.Turntable");
  OpenFromMenu();
  UIStorePage* page = Page();
  EXPECT_EQ(ads->bannerShows, 1);

  // A flat tab: the picture on the tab's colour, no rendered view.
  EXPECT_TRUE(Shown(page->previewImage.Get()));
  EXPECT_TRUE(Shown(page->backgroundImage.Get()));
  EXPECT_EQ(page->backgroundImage->color, flat->BackgroundColor());
  EXPECT_FALSE(page->previewRawSurface->activeSelf());
  EXPECT_EQ(page->storePreview3D.Get(), nullptr);

  // A rendered tab: its preview object made and shown on the raw surface.
  ShowTab(1);
  ASSERT_NE(page->storePreview3D.Get(), nullptr);
  EXPECT_TRUE(page->previewRawSurface->activeSelf());
  EXPECT_FALSE(Shown(page->previewImage.Get()));
  EXPECT_EQ(page->previewRawImage->texture, page->storePreview3D->Texture);
  // Going back to a flat tab must drop the rendered view, otherwise it would live on behind the
  // picture.
  ShowTab(0);
  rt->RunFrames(1);
  EXPECT_EQ(page->storePreview3D.Get(), nullptr) << "the flat tab's redraw let the view go";

  // The view was already gone after the flat tab, so it is made once more here. Without that, the
  // check after closing would pass with nothing to let go.
  ShowTab(1);
  page->closeButton->Press();
  // Two frames are far fewer than the slide takes: the view has to go at the start of closing,
  // while the banner and the camera are checked after the slide.
  rt->RunFrames(2);
  EXPECT_EQ(page->storePreview3D.Get(), nullptr) << "closing lets the view go";
  EXPECT_EQ(page->previewRawImage->texture, nullptr);
  rt->RunFrames(50);
  // One hide for one show, although the tabs were switched three times in between.
  EXPECT_EQ(ads->bannerHides, 1);
  EXPECT_EQ(CameraController::instance->currentAdditionalOffset, CameraController::instance->menuAdditionaOffset);
}

TEST_F(StorePageTest, TheEnergyShopOpensOverTheStoreAndTakesTheBackKey) {
  OpenFromMenu();
  Page()->inAppStoreButton->Press();
  rt->RunFrames(30);
  UIPage* shop = UIController::GetPage<UIInAppStore>();
  ASSERT_TRUE(shop->IsPageDisplayed());
  // The 40 frames leave time for the shop to slide out, and also for the store to start closing if
  // the same key press had reached it too.
  Press(Key::Escape, 40);
  EXPECT_FALSE(shop->IsPageDisplayed());
  EXPECT_TRUE(Page()->IsPageDisplayed()) << "the store beneath stays";
  EXPECT_TRUE(Page()->IsShowing());
}

TEST_F(StorePageTest, TappingALockedSkinPreviewsItAndClosingPutsTheFirstSkinBack) {
  CurrenciesController::Set(kCoins, 0);
  std::vector<std::string> told;
  // Subscribed before the page opens, so the list would also catch a selection announced by the
  // opening itself. A single entry later on shows that the opening announced none and the tap
  // exactly one.
  const int sub = StoreController::Subscribe([&](TabType, ProductData* p) { told.push_back(p->uniqueId); });
  OpenFromMenu();
  UIStorePage* page = Page();

  UIStoreItem* locked = Cell("s_1500");
  ASSERT_NE(locked, nullptr);
  locked->button->Press();
  // Two frames in, the squash is still under way, so the scale is below 1; after 30 more it has to
  // be back at exactly 1.
  rt->RunFrames(2);
  // The tapped cell squashes and settles back.
  EXPECT_LT(Cell("s_1500")->transform()->localScale().x, 0.99f);
  EXPECT_FLOAT_EQ(Cell("s_free")->transform()->localScale().x, 1);
  rt->RunFrames(30);
  EXPECT_FLOAT_EQ(Cell("s_1500")->transform()->localScale().x, 1);
  EXPECT_EQ(Selected(), "s_1500");
  EXPECT_FALSE(Product("s_1500")->IsUnlocked()) << "a preview, not a purchase";
  EXPECT_EQ(told, std::vector<std::string>{"s_1500"});
  EXPECT_EQ(OutlinedCells(), std::vector<std::string>{"s_1500"});
  ASSERT_TRUE(Shown(page->buyButton.Get()));
  EXPECT_EQ(page->coinsForBuyText->text(), "1,500");
  EXPECT_EQ(Cell("s_1500")->costText->text(), "1,500");
  EXPECT_EQ(page->productNameText->text(), "s_1500");
  ASSERT_TRUE(Shown(page->abilityText.Get()));
  EXPECT_EQ(page->abilityText->text(), TextUtils::GetLocalizeText("Ability_SmallBall"));

  EXPECT_FALSE(page->equippedLabel->activeSelf());
  // An owned skin has no buy button, says it is worn, and has no ability text when it has none.
  Cell("s_free")->button->Press();
  rt->RunFrames(2);
  EXPECT_FALSE(Shown(page->buyButton.Get()));
  EXPECT_TRUE(page->equippedLabel->activeInHierarchy());
  EXPECT_FALSE(Shown(page->abilityText.Get()));

  // Leaves a locked skin as the selection again, since the tap on the owned one just before would
  // give closing nothing to undo.
  Cell("s_300")->button->Press();
  rt->RunFrames(2);
  page->closeButton->Press();
  // Read with no frame in between: the selection is put back in the press itself and not when the
  // slide ends, so nothing can see an unowned skin selected after closing.
  EXPECT_EQ(Selected(), "s_free") << "the shown skin was not owned";
  rt->RunFrames(50);
  EXPECT_TRUE(UIController::GetPage<UIMainMenu>()->IsPageDisplayed());
  // The callback refers to the local `told`, so it is taken out before that list goes.
  StoreController::Unsubscribe(sub);
}

TEST_F(StorePageTest, ClosingOnATabWhoseFirstSkinIsForSaleGoesBackToAnOwnedSkin) {
  OpenFromMenu();
  // All six skins of this tab cost coins, from l_900 on. Falling back to the first skin of the tab
  // would select one the player doesn't own, so the answer has to come from the other tab.
  ShowTab(1);
  Cell("l_1200")->button->Press();
  rt->RunFrames(2);
  Page()->closeButton->Press();
  EXPECT_EQ(Selected(), "s_free");
  EXPECT_TRUE(Product(Selected())->IsUnlocked());
}

TEST_F(StorePageTest, OnlyATabOfMoreThanSixSkinsScrolls) {
  OpenFromMenu();
  UIStorePage* page = Page();
  struct Case { int tab; size_t cells; bool scrolls; float height; };
  // The page opens on tab 0, so starting with tab 1 makes both rounds a real switch: scrolling is
  // first turned off, then on again. The height is compared with a tolerance because 933.3333 is a
  // rounded fraction.
  for (Case c : {Case{1, 6, false, 920.0f}, Case{0, 7, true, 933.3333f}}) {
    ShowTab(c.tab);
    ASSERT_EQ(Grid()->StoreItemsList().size(), c.cells);
    EXPECT_EQ(page->productsScroll->enabled(), c.scrolls) << c.cells;
    EXPECT_EQ(page->scrollbarVertical->activeSelf(), c.scrolls) << c.cells;
    EXPECT_EQ(page->scrollFadeImage->gameObject()->activeSelf(), c.scrolls) << c.cells;
    EXPECT_NEAR(static_cast<RectTransform*>(Grid()->transform())->rect().height, c.height, 0.01f) << c.cells;
    EXPECT_FLOAT_EQ(page->scrollView->verticalNormalizedPosition(), 1) << "a new tab starts at the top";
  }
  EXPECT_FLOAT_EQ(UIStoreItemsGrid::GridHeight(0), 280);

  // The cells stand in rows of three, and the layout lets go of them after a moment.
  rt->RunFrames(12);
  EXPECT_FALSE(Grid()->gridLayourGroup->enabled());
  // Positions grow upwards, so a lower row has the smaller y. With rows of three, s_video3 (index
  // 2) ends the first row and s_200 (index 3) starts the second, right under s_free.
  auto pos = [](const char* id) { return static_cast<RectTransform*>(Cell(id)->transform())->anchoredPosition(); };
  EXPECT_FLOAT_EQ(pos("s_free").y, pos("s_video3").y);
  EXPECT_LT(pos("s_200").y, pos("s_free").y);
  EXPECT_FLOAT_EQ(pos("s_free").x, pos("s_200").x);
}

TEST_F(StorePageTest, AFingerDragsTheGridOfASevenSkinTabAndATapSelects) {
  OpenFromMenu();
  rt->RunFrames(12);
  // A cell's centre in window pixels (y down).
  auto at = [](const char* id) {
    // worldRect counts y from the bottom of the screen and the pointer from the top, hence the
    // flip: on a screen 720 high, a centre at 200 is fed as 520.
    const Rect r = static_cast<RectTransform*>(Cell(id)->transform())->worldRect();
    return Vector2{r.x + r.width * 0.5f, float(Screen::height()) - (r.y + r.height * 0.5f)};
  };
  const Vector2 start = at("s_300");
  Input::FeedPointerDown(start);
  rt->RunFrames(1);
  for (int i = 1; i <= 10; ++i) {
    // Moves are absolute, measured from the start: 24 pixels up after the first frame, 240 after
    // the tenth, which is where the pointer is released. Going in steps makes it a drag and not a
    // jump.
    Input::FeedPointerMove(start - Vector2{0, 24.0f * float(i)});
    rt->RunFrames(1);
  }
  Input::FeedPointerUp(start - Vector2{0, 240});
  rt->RunFrames(30);
  EXPECT_LT(Page()->scrollView->verticalNormalizedPosition(), 0.5f) << "the grid went up";
  EXPECT_EQ(Selected(), "s_free") << "a drag is not a tap";
  // The scrollbar's handle went down the track with it.
  const auto* bar = Page()->scrollbarVertical->GetComponent<UIStoreScrollbar>();
  EXPECT_LT(bar->HandleSize(), 1);
  EXPECT_LT(bar->HandleCentre(), 0.5f);

  // Worked out after the drag, because the cell has moved with the grid. s_500 is the seventh
  // skin, alone in the third row, which the drag brought up.
  const Vector2 tap = at("s_500");
  Input::FeedPointerDown(tap);
  rt->RunFrames(1);
  Input::FeedPointerUp(tap);
  rt->RunFrames(2);
  EXPECT_EQ(Selected(), "s_500");
  // Selecting redraws the page but must not send the grid back to the top, as a switch of tabs
  // does.
  EXPECT_LT(Page()->scrollView->verticalNormalizedPosition(), 0.5f) << "a selection keeps the scroll";
}

TEST(StorePriceText, DigitsAreGroupedInThreesAndZeroShowsNothing) {
  // The cases sit on the edges: 999 and 1000 on either side of the first comma, 1234567 with two
  // commas, the largest 32-bit int, and a negative number whose sign must not count as a digit.
  struct Case { int cost; const char* text; };
  for (Case c : {Case{0, ""}, Case{7, "7"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1500, "1,500"},
                 Case{25000, "25,000"}, Case{1234567, "1,234,567"}, Case{-1500, "-1,500"},
                 Case{2147483647, "2,147,483,647"}})
    EXPECT_EQ(UIStoreItem::FormatCost(c.cost), c.text) << c.cost;
}

TEST_F(StorePageTest, ThePriceIsWhiteAndActiveFromExactlyItsCostAndRedBelow) {
  OpenFromMenu();
  UIStorePage* page = Page();
  Cell("s_1500")->button->Press();
  rt->RunFrames(2);
  struct Case { int coins; bool affordable; };
  // The exact price and one coin less mark the edge. The last amount checks that the red price
  // turns back to white, and not just the other way.
  for (Case c : {Case{1500, true}, Case{1499, false}, Case{40000, true}}) {
    CurrenciesController::Set(kCoins, c.coins);  // the page follows the balance
    rt->RunFrames(1);
    UIStoreItem* cell = Cell("s_1500");
    EXPECT_EQ(page->buyButton->interactable, c.affordable) << c.coins;
    EXPECT_EQ(page->coinsForBuyText->color, c.affordable ? Color(1, 1, 1, 1) : Color(1, 0, 0, 1)) << c.coins;
    EXPECT_EQ(cell->costText->color, c.affordable ? cell->availableCostColor : cell->notAvailableCostColor) << c.coins;
  }
  // The balance is shortened, while prices keep their full digits: 40000 coins read 40K, but a
  // cost of 1500 reads 1,500.
  EXPECT_EQ(page->coinsText->text(), "40K");
}

TEST_F(StorePageTest, AVideoSkinShowsItsWatchedVideosInTheAvailableColourWhateverTheCoins) {
  CurrenciesController::Set(kCoins, 0);
  // Two of the three videos are already watched, so the text is the progress, then the cost: 2/3.
  Product("s_video3")->SetRewardedVideoWatchedAmount(2);
  OpenFromMenu();
  UIStorePage* page = Page();
  UIStoreItem* cell = Cell("s_video3");
  ASSERT_TRUE(cell->costOutline->activeSelf());
  EXPECT_EQ(cell->costText->text(), "2/3");
  EXPECT_EQ(cell->costText->color, cell->availableCostColor);
  EXPECT_EQ(cell->costBackground->color, cell->rewardedPurchaseTypeBackColor);
  EXPECT_EQ(cell->currencyImage->sprite.icon, Icon::Video);
  EXPECT_EQ(Cell("s_200")->costBackground->color, Cell("s_200")->inGamePurchaseTypeBackColor);

  // Videos are the price: the button takes the tap with no coins at all.
  cell->button->Press();
  rt->RunFrames(2);
  EXPECT_TRUE(page->buyButton->interactable);
  EXPECT_EQ(page->coinsForBuyText->text(), "2/3");
  EXPECT_EQ(page->coinsForBuyText->color, Color(1, 1, 1, 1));
}

TEST_F(StorePageTest, APlaceholderCellShowsItsLockedPictureWithoutAPriceAndCannotBeChosen) {
  ProductData* placeholder = Product("s_500");
  placeholder->isDummy = true;
  placeholder->lockedSprite = Sprite::FromIcon(Icon::Star);
  OpenFromMenu();
  UIStoreItem* cell = Cell("s_500");
  EXPECT_FALSE(cell->costOutline->activeSelf());
  EXPECT_EQ(cell->productImage->sprite.icon, Icon::Star);
  EXPECT_FALSE(cell->button->interactable);
  // Seven skins on the tab, less the owned s_free and the placeholder s_500, leaves five.
  EXPECT_EQ(Page()->lockedPageProducts.size(), 5u) << "placeholders are not for sale";
}

TEST_F(StorePageTest, TheLastVideoOfAVideoSkinOwnsItAndTheProgressIsOnDiskAtOnce) {
  auto* ads = ScriptedAds::Start();
  ads->videoLoaded = true;
  CurrenciesController::Set(kCoins, 0);
  Product("s_video3")->SetRewardedVideoWatchedAmount(2);
  OpenFromMenu();
  Cell("s_video3")->button->Press();
  rt->RunFrames(2);
  Page()->buyButton->Press();
  rt->RunFrames(2);
  Popup()->confirmButton->Press();
  rt->RunFrames(2);
  // The reward comes in before the video closes. With two videos counted beforehand, this third
  // one reaches the cost and unlocks the skin.
  ads->PayVideo();
  ads->CloseVideo();
  rt->RunFrames(3);
  EXPECT_TRUE(Product("s_video3")->IsUnlocked());
  EXPECT_FALSE(Shown(Page()->buyButton.Get()));
  EXPECT_FALSE(Cell("s_video3")->costOutline->activeSelf());

  SaveController::Reset();  // waits for the writer, forgets the record
  // The record in memory was dropped just above, so what is read from here on comes from the file.
  SaveController::Initialise(false, false, 0.0f);
  auto* save = SaveController::GetSaveObject<ProductData::StoreItemSave>("Store Product:s_video3");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->isUnlocked);
  EXPECT_EQ(save->rewardedVideoWatchedAmount, 3);
}

TEST_F(StorePageTest, ABoughtSkinIsOnDiskAtOnceAndAConfirmationWithoutTheCoinsBuysNothing) {
  CurrenciesController::Set(kCoins, 2000);
  OpenFromMenu();
  UIStorePage* page = Page();
  Cell("s_1500")->button->Press();
  rt->RunFrames(2);

  // Cancel buys nothing.
  page->buyButton->Press();
  rt->RunFrames(2);
  ASSERT_TRUE(Popup()->IsPageDisplayed());
  EXPECT_EQ(Popup()->contentText->text(), "Buy this?");
  Popup()->cancelButton->Press();
  rt->RunFrames(2);
  EXPECT_FALSE(Product("s_1500")->IsUnlocked());

  // The coins go while the question is up: the confirmation says so and buys nothing.
  page->buyButton->Press();
  rt->RunFrames(2);
  // The buy button can be pressed because the balance was 2000 at that moment. The price has to be
  // checked a second time at the confirmation, or 1000 coins would pay for a skin of 1500.
  CurrenciesController::Set(kCoins, 1000);
  Popup()->confirmButton->Press();
  rt->RunFrames(2);
  ASSERT_TRUE(Popup()->IsPageDisplayed());
  EXPECT_EQ(Popup()->contentText->text(), "Not enough coins");
  EXPECT_FALSE(Shown(Popup()->cancelButton.Get()));
  EXPECT_FALSE(Product("s_1500")->IsUnlocked());
  EXPECT_EQ(CurrenciesController::Get(kCoins), 1000);
  Popup()->confirmButton->Press();
  rt->RunFrames(2);

  // With exactly the price: bought, selected, and nothing left.
  CurrenciesController::Set(kCoins, 1500);
  // The balance was too low until now, so the button was off; this frame lets the page follow the
  // new amount and turn it on again.
  rt->RunFrames(1);
  page->buyButton->Press();
  rt->RunFrames(2);
  Popup()->confirmButton->Press();
  rt->RunFrames(2);
  EXPECT_TRUE(Product("s_1500")->IsUnlocked());
  EXPECT_EQ(Selected(), "s_1500");
  EXPECT_EQ(CurrenciesController::Get(kCoins), 0);
  EXPECT_FALSE(Shown(page->buyButton.Get()));
  EXPECT_FALSE(Cell("s_1500")->costOutline->activeSelf());

  // Both halves of the purchase are read back from disk: the unlocked skin and the spent coins. If
  // one were saved without the other, a restart would give a free skin or lose the coins.
  SaveController::Reset();
  SaveController::Initialise(false, false, 0.0f);
  auto* save = SaveController::GetSaveObject<ProductData::StoreItemSave>("Store Product:s_1500");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->isUnlocked);
  auto* coins = SaveController::GetSaveObject<Currency::Save>(Currency::SaveKey(kCoins));
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->amount, 0);
}

TEST_F(StorePageTest, AnEarnedVideoFliesTheCoinsToTheBalanceAndPaysAtTheFirstArrival) {
  auto* ads = ScriptedAds::Start();
  ads->videoLoaded = true;
  // Fifty coins short of the skin, so one video's 100 takes the balance to 1550 and over the
  // price.
  CurrenciesController::Set(kCoins, 1450);
  OpenFromMenu();
  UIStorePage* page = Page();
  Cell("s_1500")->button->Press();
  rt->RunFrames(2);
  ASSERT_FALSE(page->buyButton->interactable);

  // A video closed early pays nothing.
  page->coinsForAdsButton->Press();
  // Closes without paying first, which is what tells an abandoned video from an earned one.
  ads->CloseVideo();
  ads->FailVideo();
  rt->RunFrames(3);
  EXPECT_TRUE(FloatingCloud::ActiveClouds().empty());

  ads->videoLoaded = true;
  page->coinsForAdsButton->Press();
  ads->PayVideo();
  ads->CloseVideo();
  rt->RunFrames(2);
  ASSERT_EQ(FloatingCloud::ActiveClouds().size(), 1u);
  EXPECT_EQ(FloatingCloud::ActiveClouds()[0]->elementsAmount, UIStorePage::kCloudElements);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 1450) << "still in the air";
  // Steps one frame at a time and stops on the frame that pays, with 120 as the limit should it
  // never happen, so the button and the price colour are checked right at the payment.
  for (int i = 0; i < 120 && CurrenciesController::Get(kCoins) == 1450; ++i) rt->RunFrames(1);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 1550);
  EXPECT_TRUE(page->buyButton->interactable) << "the price became affordable";
  EXPECT_EQ(Cell("s_1500")->costText->color, Cell("s_1500")->availableCostColor);
  // Time for the rest of the cloud to arrive; the later elements must not pay again.
  rt->RunFrames(120);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 1550) << "paid once";

  SaveController::Reset();
  SaveController::Initialise(false, false, 0.0f);
  EXPECT_EQ(SaveController::GetSaveObject<Currency::Save>(Currency::SaveKey(kCoins))->amount, 1550);
}

TEST_F(StorePageTest, ASecondVideoWhileTheFirstCloudFliesStillPaysBoth) {
  auto* ads = ScriptedAds::Start();
  CurrenciesController::Set(kCoins, 1450);
  OpenFromMenu();
  UIStorePage* page = Page();
  // Plays one whole earned video. It stops two frames after the close, early enough for the new
  // cloud to be still in flight.
  auto watch = [&] {
    ads->videoLoaded = true;
    page->coinsForAdsButton->Press();
    ads->PayVideo();
    ads->CloseVideo();
    rt->RunFrames(2);
  };
  // The second cloud takes over from the first before it lands: the first one's coins
  // must not go with it.
  watch();
  ASSERT_EQ(CurrenciesController::Get(kCoins), 1450) << "the first cloud is still in the air";
  watch();
  // Waits for the final sum and not for the first change, since the two rewards may arrive apart:
  // 1450 + 100 + 100 = 1650.
  for (int i = 0; i < 120 && CurrenciesController::Get(kCoins) < 1650; ++i) rt->RunFrames(1);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 1650);
  rt->RunFrames(120);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 1650) << "each video paid once";

  SaveController::Reset();
  SaveController::Initialise(false, false, 0.0f);
  EXPECT_EQ(SaveController::GetSaveObject<Currency::Save>(Currency::SaveKey(kCoins))->amount, 1650);
}

TEST_F(StorePageTest, KeysMoveTheSelectionAndEscapeClosesTheStoreWithoutTheQuitPrompt) {
  CurrenciesController::Set(kCoins, 2000);
  OpenFromMenu();
  // The grid has s_free, s_1500, s_video3 in its top row and s_200, s_300, s_400 below. Right
  // therefore goes from index 0 to 1, Down from 1 to 4, and Up back to 1.
  Press(Key::Right, 1);
  EXPECT_EQ(Selected(), "s_1500");
  Press(Key::Down, 1);
  EXPECT_EQ(Selected(), "s_300");
  Press(Key::Up, 1);
  Press(Key::Up, 1);  // the top row: stays
  EXPECT_EQ(Selected(), "s_1500");

  // Enter asks to buy the selection; with the question up, the back key answers it (no),
  // and then closes the store.
  Press(Key::Enter, 2);
  ASSERT_TRUE(Popup()->IsPageDisplayed());
  EXPECT_EQ(Popup()->contentText->text(), "Buy this?");
  Press(Key::Escape, 2);
  EXPECT_FALSE(Popup()->IsPageDisplayed());
  EXPECT_TRUE(Page()->IsShowing());
  EXPECT_FALSE(Product("s_1500")->IsUnlocked());

  Press(Key::Escape, 2);
  Press(Key::Escape, 2);  // a second press while the panel slides away
  EXPECT_FALSE(Popup()->IsPageDisplayed()) << "no quit prompt over the closing store";
  rt->RunFrames(50);
  EXPECT_FALSE(Page()->IsPageDisplayed());
  EXPECT_TRUE(UIController::GetPage<UIMainMenu>()->IsPageDisplayed());
  EXPECT_EQ(Selected(), "s_free");
}

TEST_F(StorePageTest, TheArrowsPassOverAPlaceholderAsATapCannotChooseIt) {
  Product("s_1500")->isDummy = true;  // the second cell of the top row
  OpenFromMenu();
  Press(Key::Right, 1);
  EXPECT_EQ(Selected(), "s_video3");
  Press(Key::Left, 1);
  EXPECT_EQ(Selected(), "s_free");
  // With nothing but a placeholder that way, the selection stays where it is.
  Press(Key::Down, 1);
  EXPECT_EQ(Selected(), "s_200");
  // Turned into a placeholder with the page already open, so the arrows have to look at the
  // product when the key is pressed. Above s_200 there is no other cell in its column, so there is
  // nowhere to go.
  Product("s_free")->isDummy = true;
  Press(Key::Up, 1);
  EXPECT_EQ(Selected(), "s_200");
}

TEST_F(StorePageTest, ThePanelAndThePreviewStayOnScreenFromFourThirdsToTwentyOneNinths) {
  struct Case { int w, h; };
  for (Case c : {Case{1024, 768}, Case{1280, 720}, Case{2520, 1080}, Case{2960, 1440}}) {
    // Set before the page opens, so it is laid out for this shape. The size is shared by the whole
    // process and is put back after the loop.
    Screen::SetSize(c.w, c.h);
    OpenFromMenu();
    rt->RunFrames(2);
    for (Component* part : std::initializer_list<Component*>{Page()->storeAnimatedPanelRect.Get(), Page()->buyButton.Get(),
                                                             Page()->closeButton.Get(), Page()->coinsPanel.Get()}) {
      const Rect r = static_cast<RectTransform*>(part->transform())->worldRect();
      EXPECT_GE(r.x, 0) << c.w << "x" << c.h;
      EXPECT_GE(r.y, 0) << c.w << "x" << c.h;
      // The right and top edges get half a pixel of slack for rounding; the left and bottom edges
      // must not go below 0.
      EXPECT_LE(r.x + r.width, float(c.w) + 0.5f) << c.w << "x" << c.h;
      EXPECT_LE(r.y + r.height, float(c.h) + 0.5f) << c.w << "x" << c.h;
    }
    Page()->closeButton->Press();
    rt->RunFrames(50);
  }
  Screen::SetSize(1280, 720);
}

// Whether a tap on the centre of a button reaches it through the UI (not an ad over it).
::testing::AssertionResult TapReaches(Button* button) {
  // Null or hidden is a failure with a message and not a crash, so callers may pass a button that
  // was never made.
  if (!button || !button->gameObject()->activeInHierarchy()) return ::testing::AssertionFailure() << "not shown";
  UISystem& ui = UISystem::Require();
  ui.Collect();
  const Vector2 centre = static_cast<RectTransform*>(button->transform())->worldRect().center();
  Graphic* hit = ui.Raycast(centre);
  // The ray usually hits a picture or a label inside the button, so the nearest Button above it is
  // compared. Another button lying on top is found this way too and fails.
  if (hit && hit->GetComponentInParent<Button>() == button) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << button->gameObject()->name << " at (" << centre.x << ", " << centre.y
                                       << ") is covered by " << (hit ? std::string(hit->gameObject()->name) : std::string("nothing"));
}

// The placeholder banner over the store: the buy button, the "in use" label, the top bar and
// the energy shop's buttons all stay clear of it and take a tap, on every screen shape and
// at either edge; with the banner gone the page is whole again.
TEST_F(StorePageTest, WithThePlaceholderBannerShownEveryStoreAndEnergyShopButtonTakesATap) {
  struct Case { int w, h; BannerPosition edge; };
  for (Case c : {Case{1280, 720, BannerPosition::Bottom}, Case{1024, 768, BannerPosition::Bottom},
                 Case{2520, 1080, BannerPosition::Bottom}, Case{1280, 720, BannerPosition::Top},
                 Case{2520, 1080, BannerPosition::Top}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.edge == BannerPosition::Top ? " top" : " bottom"));
    Screen::SetSize(c.w, c.h);
    // Ads are started anew in each round because the banner's edge is part of the settings handed
    // to Init. The template is registered before Init, which gets the canvas by name.
    AdsManager::ResetForTests();
    AdsDummyController::RegisterTemplate();
    AdsManagerInitModule module;
    auto settings = ScriptedAds::Settings();
    settings->dummyContainer.bannerPosition = c.edge;
    module.adsSettings = settings;
    module.dummyCanvasPrefab = "AdsDummyCanvas";
    AdsManager::Init(module, true);
    OpenFromMenu();
    engine::Rect banner;
    ASSERT_TRUE(AdsManager::ShownBannerRect(banner)) << "the store shows the banner";
    // A tall screen has the banner's room free already: the page is left as it is.
    EXPECT_EQ(Page()->bannerClearance->scale() == 1.0f, c.h * 4 == c.w * 3) << Page()->bannerClearance->scale();

    // A skin for sale (the buy button), then the one in use (the label in its place).
    ASSERT_NE(Cell("s_1500"), nullptr);
    StoreController::SelectProduct(Product("s_1500"));
    rt->RunFrames(2);
    EXPECT_TRUE(TapReaches(Page()->buyButton.Get()));
    for (Button* b : {Page()->closeButton.Get(), Page()->coinsForAdsButton.Get(), Page()->inAppStoreButton.Get()})
      EXPECT_TRUE(TapReaches(b));
    StoreController::SelectProduct(Product("s_free"));
    rt->RunFrames(2);
    const Rect equipped = static_cast<RectTransform*>(Page()->equippedLabel->transform())->worldRect();
    // The label takes no tap, so the rectangles are compared: it lies wholly above the banner or
    // wholly below it, which covers a banner at either edge.
    EXPECT_TRUE(equipped.yMin() >= banner.yMax() || equipped.yMax() <= banner.yMin())
        << "the in-use label overlaps the banner";

    Page()->inAppStoreButton->Press();
    rt->RunFrames(30);
    auto* shop = UIController::GetPage<UIInAppStore>();
    ASSERT_TRUE(shop->IsPageDisplayed());
    EXPECT_TRUE(TapReaches(shop->closeButton.Get()));
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(shop->items.empty());
    for (const auto& item : shop->items) EXPECT_TRUE(TapReaches(item.Get() ? item->buyButton.Get() : nullptr));
    shop->closeButton->Press();
    rt->RunFrames(40);

    Page()->closeButton->Press();
    rt->RunFrames(50);
    EXPECT_FALSE(AdsManager::ShownBannerRect(banner));
    EXPECT_EQ(Page()->bannerClearance->scale(), 1.0f) << "no banner, the page fills the canvas again";
  }
  Screen::SetSize(1280, 720);
}

TEST_F(StorePageTest, TooFewTabButtonsIsLoggedAndTheButtonsThereAreUsed) {
  // Leaves one tab button for the store's two tabs, before the page is opened and the tabs are
  // matched to the buttons.
  Page()->tabs.pop_back();
  OpenFromMenu();
  EXPECT_TRUE(quiet.Contains(LogLevel::Error, "[Store Module] Not enough tabs in store page ui"));
  EXPECT_EQ(Page()->tabsDictionary.size(), 1u);
}

}  // namespace

namespace {

// Draws the store (skipped where nothing can be drawn); the pictures land beside the test
// binary: the grid with the ball wearing the selection, a locked video skin with its
// progress, and the second tab's turntable.
TEST(StorePageShowcaseTest, TheGridALockedVideoSkinAndTheTurntable) {
  LogCapture quiet;
  testutil::DrawnGame drawn("pogo_store_showcase_");
  testutil::PictureRun& pic = drawn.pic;
  if (!drawn.Open("Store showcase", 1280, 720)) GTEST_SKIP() << "no display to draw on: " << pic.error;
  AdsManager::ResetForTests();  // the scene's load, requested, runs at the first frame
  ASSERT_TRUE(Renderer::Install(pic.window).ready());
  pic.Draw(30);
  // The shipped store: the twelve skins on their two tabs.
  ASSERT_EQ(StoreController::TabsCount(), 2);
  // Enough for the 300-coin skin and too little for the 1,500 one, so the pictures show both looks
  // of a price.
  CurrenciesController::Set(kCoins, 420);
  StoreController::GetProducts(StoreController::GetTab(0))->at(4)->SetRewardedVideoWatchedAmount(1);
  pic.Draw(30);

  UIController::GetPage<UIMainMenu>()->storeButton->Press();
  pic.Draw(60);
  UIStorePage* page = UIController::GetPage<UIStorePage>();
  ASSERT_TRUE(page->IsPageDisplayed());
  testutil::ShootScreen(pic, "store_equipped.png");  // the owned golden ball, worn
  StoreController::SelectProduct(StoreController::GetProducts(StoreController::GetTab(0))->at(2));  // Ember, 300
  pic.Draw(30);
  testutil::ShootScreen(pic, "store_page.png");

  StoreController::SelectProduct(StoreController::GetProducts(StoreController::GetTab(0))->at(4));  // Tide, 1/3
  pic.Draw(30);
  EXPECT_EQ(page->coinsForBuyText->text(), "1/3");
  testutil::ShootScreen(pic, "store_video_skin.png");

  StoreController::OnTabClicked(StoreController::GetTab(1));
  // The tab is switched first, then a skin of it is chosen, so the turntable has a skin of its own
  // tab to show.
  StoreController::SelectProduct(StoreController::GetProducts(StoreController::GetTab(1))->at(0));  // Titan, 1,500
  pic.Draw(40);
  EXPECT_EQ(page->coinsForBuyText->text(), "1,500");
  testutil::ShootScreen(pic, "store_turntable.png");
}

}  // namespace
