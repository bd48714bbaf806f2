// The pages a Thai player sees, drawn in Thai (skipped where nothing can be drawn): the
// menu, the store with a skin's ability line, the game-over page, the leaderboards, the
// achievements and a pop-up message. Thai writes no spaces between words, so its long
// texts only fit their boxes when lines break between words; every label holding Thai
// must stay within its box and have all its glyphs. The pictures land beside the test
// binary ("thai_*.png").
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/DrawnGame.h"
#include "tests/support/EndOfRun.h"
#include "tests/support/LeaderboardRows.h"
#include "tests/support/PictureWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/Localization.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextScript.h"
#include "engine/ui/UISystem.h"
#include "game/run/GameController.h"
#include "game/shell/AdsManager.h"
#include "game/shell/GDPRLoadingTask.h"
#include "game/shell/GDPRPanel.h"
#include "game/shell/GameServicesConfig.h"
#include "game/store/StoreController.h"
#include "game/store/UIStorePage.h"
#include "game/ui/GameServicesPages.h"
#include "game/ui/LoadingGraphics.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIAchievementsPage.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UILeaderboardsPage.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;

namespace {

bool HasThai(std::string_view text) {
  for (size_t i = 0; i < text.size();)
    if (ScriptOf(DecodeUtf8(text, i)) == Script::Thai) return true;
  return false;
}

// Every drawn label with Thai in it (under `only`, else in the active scene): all glyphs
// present, and within its box.
void ExpectThaiLabelsFit(const char* where, GameObject* only = nullptr) {
  SCOPED_TRACE(where);
  UISystem& ui = UISystem::Require();
  ui.Collect();
  std::vector<GameObject*> roots;
  if (only) {
    roots.push_back(only);
  } else {
    for (GameObject* root : SceneManager::GetActiveScene()->rootObjects()) roots.push_back(root);
  }
  std::vector<Text*> texts;
  int thai = 0;
  for (GameObject* root : roots) {
    texts.clear();
    root->GetComponentsInChildren<Text>(texts);
    for (Text* t : texts) {
      if (ui.DrawIndexOf(t) < 0 || !HasThai(t->text())) continue;  // drawn labels only
      ++thai;
      const std::string text(t->text());
      EXPECT_EQ(t->missingGlyphCount(), 0) << text;
      const Rect box = static_cast<RectTransform*>(t->transform())->rect();
      if (box.width <= 0) continue;  // sized by its text
      const Vector2 size = t->preferredSize();
      EXPECT_LE(size.x, box.width + 0.5f) << t->gameObject()->name << ": " << text;
      // Wrapped into several lines, they stay in the box's height too (a single line is as
      // tall as the face's line, which stacked Thai marks make taller than Latin's).
      if (t->horizontalOverflow() == Text::Overflow::Wrap && box.height > 0 && t->layout().lineCount() > 1) {
        EXPECT_LE(size.y, box.height * 1.25f) << t->gameObject()->name << ": " << text;
      }
    }
  }
  EXPECT_GT(thai, 0) << "the page shows Thai";
}

using testutil::Entry;

void SelectThai() {
  Localization::EnsureLoaded();
  Localization::SetDeviceCultureForTests("th-TH");
  const int thai = Localization::FindLocale("th-TH");
  ASSERT_GE(thai, 0);
  Localization::SelectLocale(thai);
}

void ForgetThai() {
  Localization::ResetSelection();
  Localization::SetDeviceCultureForTests("");
}

// Thai selected for the test, and nothing of it left for the next one, however it ends.
struct ThaiPagesShowcaseTest : ::testing::Test {
  void SetUp() override { SelectThai(); }
  void TearDown() override { ForgetThai(); }
};

// The consent panel a first start shows: its long explanation is the text that ran out of
// its box when Thai could break only at spaces.
TEST_F(ThaiPagesShowcaseTest, ConsentPanelWrapsItsExplanation) {
  LogCapture quiet;
  testutil::PictureRun pic;
  if (!pic.Open("Thai consent", 1280, 720)) GTEST_SKIP() << "no display to draw on: " << pic.error;
  SceneManager::ClearRegistry();
  SceneManager::Register("Init", [] { LoadingGraphics::Build(); });
  SceneManager::LoadScene("Init");
  ASSERT_TRUE(Renderer::Install(pic.window).ready());
  pic.Draw(150);
  GDPRPanel::RegisterTemplate();
  AdsManager::gdprPrefab = "GDPRPanel";
  auto task = std::make_shared<GDPRLoadingTask>();
  task->Activate();
  ASSERT_NE(task->gdprPanel, nullptr);
  task->gdprPanel->Initialise(task);
  pic.Draw(3);
  ExpectThaiLabelsFit("consent", task->gdprPanel->gameObject());
  testutil::ShootScreen(pic, "thai_consent.png");
  AdsManager::gdprPrefab.clear();
  SceneManager::ClearRegistry();
}

TEST_F(ThaiPagesShowcaseTest, EveryPageInThaiFitsItsBoxes) {
  LogCapture quiet;
  testutil::DrawnGame drawn("pogo_thai_pages_");
  testutil::PictureRun& pic = drawn.pic;
  const int thai = Localization::SelectedIndex();
  if (!drawn.Open("Thai pages", 1280, 720)) GTEST_SKIP() << "no display to draw on: " << pic.error;
  AdsManager::ResetForTests();
  ASSERT_TRUE(Renderer::Install(pic.window).ready());
  pic.Draw(100);
  ASSERT_EQ(Localization::SelectedIndex(), thai);

  UIMainMenu* menu = UIController::GetPage<UIMainMenu>();
  ASSERT_TRUE(menu && menu->IsPageDisplayed());
  ExpectThaiLabelsFit("menu");
  testutil::ShootScreen(pic, "thai_menu.png");

  menu->storeButton->Press();
  pic.Draw(60);
  UIStorePage* store = UIController::GetPage<UIStorePage>();
  ASSERT_TRUE(store && store->IsPageDisplayed());
  // A skin with an ability, so its line shows under the preview.
  for (int tab = 0; tab < StoreController::TabsCount(); ++tab) {
    StoreController::OnTabClicked(StoreController::GetTab(tab));
    StoreController::SelectProduct(StoreController::GetProducts(StoreController::GetTab(tab))->back());
    pic.Draw(40);
    ExpectThaiLabelsFit("store");
    testutil::ShootScreen(pic, ("thai_store_" + std::to_string(tab) + ".png").c_str());
  }
  UIController::HidePage<UIStorePage>();
  pic.Draw(60);

  GameObject* holder = GameObject::Create("Screens");
  auto* screens = holder->AddComponent<GameServicesPages>();
  LeaderboardScores scores;
  scores.boardId = GameServicesConfig::Shipped().FindLeaderboard(GameServicesConfig::kHighestScores)->id;
  scores.top = {Entry("p1", "สมชาย", 2410, 1), Entry("p2", "Bounce Queen", 1875, 2), Entry("me", "Pogo Kid", 1260, 3)};
  scores.player = scores.top[2];
  scores.entryCount = 3;
  screens->ShowLeaderboards({scores});
  pic.Draw(40);
  ExpectThaiLabelsFit("leaderboards");
  testutil::ShootScreen(pic, "thai_leaderboards.png");
  UIController::HidePage<UILeaderboardsPage>();
  pic.Draw(30);

  const auto& catalogue = GameServicesConfig::Shipped().achievements;
  std::vector<AchievementState> states;
  for (size_t i : {0u, 1u, 12u}) {
    AchievementState s;
    s.id = catalogue[i].id;
    s.unlocked = true;
    s.progress = 100;
    s.unlockedAt = std::chrono::system_clock::now() - std::chrono::hours(24 * (20 - i));
    states.push_back(s);
  }
  screens->ShowAchievements(states);
  pic.Draw(40);
  ExpectThaiLabelsFit("achievements");
  testutil::ShootScreen(pic, "thai_achievements.png");
  UIController::HidePage<UIAchievementsPage>();
  pic.Draw(30);

  UISystemPopup::ShowPopup(PopupType::CONFIRM_CANCEL, TextUtils::GetLocalizeText("PopupMsg_NewVersion"),
                           TextUtils::GetLocalizeText("PopupButton_OK"),
                           TextUtils::GetLocalizeText("PopupButton_No"));
  pic.Draw(40);
  ExpectThaiLabelsFit("pop-up");
  testutil::ShootScreen(pic, "thai_popup.png");
  UIController::GetPage<UISystemPopup>()->ClosePopup(PopupButtonType::CANCEL);
  pic.Draw(40);

  GameController::SetHighScore(40);
  GameController::OnStartGame();
  pic.Draw(90);
  ASSERT_TRUE(GameController::IsGameActive());
  GameController::instance->score = 57;
  testutil::DropBallBelowScreen(30);
  UIGameOver* over = UIController::GetPage<UIGameOver>();
  for (int i = 0; i < 200 && !over->IsPageDisplayed(); ++i) pic.Draw(1);
  ASSERT_TRUE(over->IsPageDisplayed());
  pic.Draw(80);
  ExpectThaiLabelsFit("game over");
  testutil::ShootScreen(pic, "thai_gameover.png");
}

}  // namespace
