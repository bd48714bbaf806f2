// The game services' screens on the real game scene: the sign-in dialog (OK only with a
// valid name, typed text and Enter answering the trimmed name, Escape cancelling, the
// pointer), the leaderboards page (the player's rank and the entries from given boards) and
// the achievements page (the unlocked count and the locked rows), both closed by Escape
// without the menu beneath asking to quit; the busy layer (counted, taking every tap,
// turning with the game paused); the screens installed by the start-up scene; every
// catalogue key with an English text. A last test draws the four screens.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/BootedGame.h"
#include "tests/support/DrawnGame.h"
#include "tests/support/FreshData.h"
#include "tests/support/LeaderboardRows.h"
#include "tests/support/PictureWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/GameServices.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UISystem.h"
#include "game/scenes/Scenes.h"
#include "game/shell/GameServicesConfig.h"
#include "game/shell/Initialiser.h"
#include "game/ui/GameServicesPages.h"
#include "game/ui/LoadingGraphics.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIAchievementsPage.h"
#include "game/ui/UIBusyOverlay.h"
#include "game/ui/UIController.h"
#include "game/ui/UILeaderboardsPage.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISignInDialog.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;
namespace fs = std::filesystem;
using WallClock = std::chrono::system_clock;

namespace {

// Both keys must exist in the shipped configuration, because the entry found is dereferenced
// straight away. Tests compare against these ids instead of writing them out, so a changed id in
// the configuration does not break them.
std::string ScoresId() { return GameServicesConfig::Shipped().FindLeaderboard(GameServicesConfig::kHighestScores)->id; }
std::string CombosId() { return GameServicesConfig::Shipped().FindLeaderboard(GameServicesConfig::kHighestCombos)->id; }

using testutil::Entry;

// Runs each test in a booted runtime with the game scene up and a pages object added by hand. The
// input helpers feed an event and then run one frame, so its effect can be checked as soon as they
// return.
struct GameServicesPagesTest : ::testing::Test {
  // Declared first and so destroyed last: the capture outlives the runtime and whatever that logs
  // while it is torn down.
  LogCapture log;
  // The running test's name is part of the folder name, so two tests of this fixture do not share
  // saved data.
  fs::path dir = fs::temp_directory_path() /
                 ("pogo_services_pages_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::unique_ptr<Runtime> rt;
  // Not owned here: the component belongs to its scene object and the pointer is good only while
  // the runtime lives.
  GameServicesPages* screens = nullptr;

  GameServicesPagesTest() {
    // The order matters: the data folder is prepared before the runtime starts, and the scenes are
    // registered before one is loaded by name.
    testutil::StartOnFreshDataIn(dir);
    rt = std::make_unique<Runtime>();
    game::RegisterScenes();
    SceneManager::LoadScene("Game");
    rt->RunFrames(60);
    GameObject* holder = GameObject::Create("Screens");
    // Keeps the pages object alive should a test or the game load another scene.
    GameObject::DontDestroyOnLoad(holder);
    screens = holder->AddComponent<GameServicesPages>();
  }
  ~GameServicesPagesTest() override {
    // The overlay's count is static and would carry over into the next test, so it is cleared even
    // when a test stopped halfway at a failed assertion.
    UIBusyOverlay::Reset();
    testutil::StopGameAndRemoveData(rt, dir);
  }

  // Down and up are both fed before the one frame, so the press is seen in that frame and the key
  // is not still held in the next.
  void Key(engine::Key k) {
    Input::FeedKeyDown(k);
    Input::FeedKeyUp(k);
    rt->Frame();
  }
  void Type(std::string_view text) {
    Input::FeedText(text);
    rt->Frame();
  }
  void TapCentre(Component* c) {
    // World positions count y from the bottom of the screen and taps count it from the top. On a
    // screen 720 high, a centre at y 200 is tapped at 520.
    const Vector3 p = static_cast<RectTransform*>(c->transform())->worldCenter();
    Input::FeedTap({p.x, float(Screen::height()) - p.y});
    rt->Frame();
  }
  // Asks through the installed services rather than through the fixture's pointer, so the
  // registration is tested as well. The callback keeps a reference to the vector, which must
  // therefore outlive the open dialog. Each call appends one element, so the size tells how often
  // the dialog answered, and an empty optional stands for a cancel.
  UISignInDialog* Ask(std::vector<std::optional<std::string>>& answers) {
    EXPECT_EQ(game_services::Screens(), screens) << "the pages install themselves";
    game_services::Screens()->AskForPlayerName([&answers](std::optional<std::string> n) { answers.push_back(n); });
    rt->Frame();
    return screens->SignInDialog();
  }
};

TEST_F(GameServicesPagesTest, SignInOkNeedsANameAndEnterAnswersTheTrimmedNameOnce) {
  EXPECT_FALSE(UISignInDialog::IsValidName(""));
  EXPECT_FALSE(UISignInDialog::IsValidName("   "));
  EXPECT_FALSE(UISignInDialog::IsValidName("\xE3\x80\x80 \xC2\xA0"));  // ideographic and no-break spaces
  // The longest valid name has 24 characters: 25 are refused and 24 pass.
  EXPECT_FALSE(UISignInDialog::IsValidName(std::string(25, 'x')));
  EXPECT_TRUE(UISignInDialog::IsValidName(std::string(24, 'x')));
  // Trimming takes spaces off the two ends, wide ones included, and leaves the double space
  // between the words alone.
  EXPECT_EQ(UISignInDialog::TrimmedName("  Ann  Lee \xE3\x80\x80"), "Ann  Lee");

  std::vector<std::optional<std::string>> answers;
  UISignInDialog* dialog = Ask(answers);
  ASSERT_TRUE(dialog->IsShown());
  EXPECT_FALSE(dialog->okButton->IsInteractable()) << "an empty name";
  Type("   ");
  EXPECT_FALSE(dialog->okButton->IsInteractable()) << "spaces only";
  Key(Key::Enter);
  EXPECT_TRUE(answers.empty()) << "Enter with no valid name answers nothing";
  EXPECT_TRUE(dialog->IsShown());

  // The three spaces typed before are still in the field, so it now holds spaces on both sides of
  // the name and the answer below proves that both ends are trimmed.
  Type("Pogo Kid  ");  // typing goes to the field at once: it has the focus
  EXPECT_TRUE(dialog->okButton->IsInteractable());
  Key(Key::Enter);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::optional<std::string>("Pogo Kid"));
  EXPECT_FALSE(dialog->IsShown());
  Key(Key::Enter);
  EXPECT_EQ(answers.size(), 1u) << "answered once";
}

TEST_F(GameServicesPagesTest, SignInEscapeCancelsAndThePointerWorksToo) {
  std::vector<std::optional<std::string>> answers;
  UISignInDialog* dialog = Ask(answers);
  // The name is valid, so the empty answer below shows that Escape throws the text away instead of
  // submitting it.
  Type("Mo");
  Key(Key::Escape);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], std::nullopt);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(UIController::GetPage<UISystemPopup>()->IsPageDisplayed()) << "the menu beneath did not ask to quit";

  // Asked again: an empty field, the name typed, OK pressed with the pointer.
  Ask(answers);
  // The pointer comes from the first request. The dialog is reused, so it has to empty its field
  // each time it is asked.
  EXPECT_EQ(dialog->nameField->text(), "");
  rt->RunFrames(20);  // the entrance
  // The tap point is computed from where the control is at this moment, so a tap during the
  // entrance could land beside its final place.
  TapCentre(dialog->nameField.Get());
  Type("Zed");
  TapCentre(dialog->okButton.Get());
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], std::optional<std::string>("Zed"));

  // Tab walks field, OK, Cancel, with the ring around the focused one; Enter presses it.
  Ask(answers);
  rt->RunFrames(20);
  // A valid name makes OK interactable before the focus is expected to land on it.
  Type("Al");
  Key(Key::Tab);
  EXPECT_EQ(UISystem::Require().focused(), dialog->okButton.Get());
  EXPECT_TRUE(dialog->focusRing->gameObject()->activeSelf());
  // Anchored positions are relative to the parent, so equal values put the ring on the button as
  // long as both share parent and anchors.
  EXPECT_EQ(static_cast<RectTransform*>(dialog->focusRing->transform())->anchoredPosition(),
            static_cast<RectTransform*>(dialog->okButton->transform())->anchoredPosition());
  Key(Key::Tab);
  EXPECT_EQ(UISystem::Require().focused(), dialog->cancelButton.Get());
  Type("x");
  EXPECT_EQ(dialog->nameField->text(), "Al") << "typing goes to the field only while it has the focus";
  // The field still holds the valid name "Al", so an empty answer proves that Enter acted on the
  // focused button and did not submit the name.
  Key(Key::Enter);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[2], std::nullopt) << "Enter on Cancel cancels";
}

TEST_F(GameServicesPagesTest, LeaderboardsShowThePlayersRankAndTheEntriesAndEscapeCloses) {
  LeaderboardScores scores;
  scores.boardId = ScoresId();
  // The second name contains an escape character, of which only the control byte is to vanish
  // while the printable "[31m" stays. The last one is 24 wide letters, the longest name the dialog
  // accepts, to strain the row's width.
  scores.top = {Entry("p1", "Ace", 2400, 1), Entry("p2", "Bo\x1b[31m", 1800, 2), Entry("me", "Pogo Kid", 950, 3),
                Entry("p4", "WWWWWWWWWWWWWWWWWWWWWWWW", 900, 4)};
  scores.player = Entry("me", "Pogo Kid", 950, 3);
  // The board's full size is given apart from the rows: four entries are listed, yet the rank must
  // read "#3 of 12".
  scores.entryCount = 12;
  screens->ShowLeaderboards({scores});
  rt->RunFrames(30);

  UILeaderboardsPage* page = UIController::GetPage<UILeaderboardsPage>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->IsPageDisplayed());
  // This reference is read again after the page is closed and reopened, so the page has to keep
  // its columns in place and refill them.
  const UILeaderboardsPage::Column& best = page->columns[0];
  ASSERT_EQ(best.boardId, ScoresId());
  EXPECT_EQ(best.title->text(), TextUtils::GetLocalizeText("Leaderboard_HighestScores"));
  EXPECT_EQ(best.playerRank->text(), "#3 of 12");
  EXPECT_NE(std::string(best.playerBest->text()).find("950"), std::string::npos);
  EXPECT_TRUE(best.rows[2].root->activeSelf());
  // Four entries fill rows 0 to 3, so row 4 is the first spare one. Spare rows exist but are
  // switched off.
  EXPECT_FALSE(best.rows[4].root->activeSelf());
  EXPECT_EQ(best.rows[0].name->text(), "Ace");
  EXPECT_EQ(best.rows[1].name->text(), "Bo[31m") << "a name from a file shows no control characters";
  EXPECT_EQ(best.rows[0].value->text(), "2400");
  for (const auto& row : best.rows) {
    // Hidden rows hold no entry of this board and are not measured. The half unit below allows for
    // rounding.
    if (!row.root->activeSelf()) continue;
    EXPECT_LE(row.name->preferredWidth(), static_cast<RectTransform*>(row.name->transform())->rect().width + 0.5f)
        << row.name->text() << " fits beside its value";
  }
  // Row 2 holds the same entry as the player's own, rank 3 with 950 points.
  EXPECT_TRUE(best.rows[2].highlight->gameObject()->activeSelf()) << "the player's own row is lit";
  EXPECT_FALSE(best.rows[0].highlight->gameObject()->activeSelf());
  EXPECT_FALSE(best.emptyText->gameObject()->activeSelf());

  // The combo board was not loaded: no score yet.
  const UILeaderboardsPage::Column& combos = page->columns[1];
  // The column knows its board even though no scores were passed for it.
  EXPECT_EQ(combos.boardId, CombosId());
  EXPECT_EQ(combos.playerBest->text(), TextUtils::GetLocalizeText("Leaderboards_NoScore"));
  EXPECT_EQ(combos.playerRank->text(), "");
  EXPECT_TRUE(combos.emptyText->gameObject()->activeSelf());

  Key(Key::Escape);
  rt->RunFrames(30);
  EXPECT_FALSE(page->IsPageDisplayed());
  EXPECT_FALSE(UIController::GetPage<UISystemPopup>()->IsPageDisplayed()) << "the menu beneath did not ask to quit";
  EXPECT_TRUE(UIController::GetPage<UIMainMenu>()->IsPageDisplayed());

  // Shown again with new data, the same page follows it.
  scores.player = Entry("me", "Pogo Kid", 2500, 1);
  // The board shrinks from four entries to one, so rows filled by the first showing must be
  // switched off again.
  scores.top = {scores.player.value()};
  scores.entryCount = 1;
  screens->ShowLeaderboards({scores});
  rt->RunFrames(2);
  EXPECT_EQ(UIController::GetPage<UILeaderboardsPage>(), page);
  EXPECT_EQ(best.playerRank->text(), "#1 of 1");
  EXPECT_FALSE(best.rows[1].root->activeSelf());
}

TEST_F(GameServicesPagesTest, AchievementsCountTheUnlockedOnesAndGreyTheRest) {
  const auto& catalogue = GameServicesConfig::Shipped().achievements;
  // Stops here if the catalogue changes size, since the indices and the texts with 25 below depend
  // on it.
  ASSERT_EQ(catalogue.size(), 25u);
  // One shared time, so the expected text can be made with the page's own formatter instead of a
  // fixed date.
  const WallClock::time_point day = WallClock::now();
  std::vector<AchievementState> states;
  // The states are passed in the order 0, 2, 12, 1, 13 and then an unknown id, so the rows come
  // out right only if they are matched by id and not by position.
  for (size_t i : {0u, 2u, 12u}) {
    AchievementState s;
    s.id = catalogue[i].id;
    s.unlocked = true;
    s.progress = 100;
    s.unlockedAt = day;
    states.push_back(s);
  }
  AchievementState partial;  // reported but not unlocked
  partial.id = catalogue[1].id;
  partial.progress = 40;
  states.push_back(partial);
  // The time is left at its default, and the row must then show a plain word in place of a date.
  AchievementState undated;  // unlocked in a copy that kept no time
  undated.id = catalogue[13].id;
  undated.unlocked = true;
  undated.progress = 100;
  states.push_back(undated);
  AchievementState stranger;  // not in the catalogue
  stranger.id = "someone.else";
  stranger.unlocked = true;
  states.push_back(stranger);

  screens->ShowAchievements(states);
  rt->RunFrames(30);
  UIAchievementsPage* page = UIController::GetPage<UIAchievementsPage>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->IsPageDisplayed());
  // Entries 0, 2, 12 and 13 make four. The one at 40 percent is not unlocked, and the unknown id
  // is left out although its flag is set.
  EXPECT_EQ(page->UnlockedCount(), 4);
  // The total is the size of the catalogue, not the six states passed in.
  EXPECT_EQ(page->countText->text(), "4 / 25 unlocked");
  ASSERT_EQ(page->rows.size(), 25u);
  EXPECT_EQ(page->rows[12].title->text(), TextUtils::GetLocalizeText(catalogue[12].titleKey));
  EXPECT_EQ(page->rows[12].description->text(), TextUtils::GetLocalizeText(catalogue[12].descriptionKey));
  EXPECT_TRUE(page->rows[0].unlocked);
  EXPECT_EQ(page->rows[0].state->text(), UIAchievementsPage::FormatDate(day));
  EXPECT_EQ(page->rows[0].icon->sprite.icon, Icon::Medal);
  EXPECT_EQ(page->rows[13].state->text(), TextUtils::GetLocalizeText("Achievements_Unlocked")) << "no 1970-01-01";
  EXPECT_FALSE(page->rows[1].unlocked) << "40% is still locked";
  EXPECT_EQ(page->rows[1].state->text(), TextUtils::GetLocalizeText("Achievements_Locked"));
  EXPECT_EQ(page->rows[1].icon->sprite.icon, Icon::Padlock);
  EXPECT_LT(page->rows[1].title->color.r, page->rows[0].title->color.r) << "locked rows are greyed";

  std::tm tm{};
  // The year counts from 1900 and the month from 0, so 126 and 1 mean February 2026. Noon keeps
  // the local date well away from midnight, where an hour's shift would change the day.
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 1;
  tm.tm_mday = 3;
  tm.tm_hour = 12;
  EXPECT_EQ(UIAchievementsPage::FormatDate(WallClock::from_time_t(std::mktime(&tm))), "2026-02-03");

  // The arrow keys scroll the list; shown again, it starts from the top.
  EXPECT_FLOAT_EQ(page->scroll->verticalNormalizedPosition(), 1);
  // Position 1 is the top and 0 the bottom. Thirty presses are more than the 25 rows need, so this
  // also checks that the list stops at its end and does not run past it.
  for (int i = 0; i < 30; ++i) Key(Key::Down);
  EXPECT_FLOAT_EQ(page->scroll->verticalNormalizedPosition(), 0) << "at the bottom";
  Key(Key::Up);
  EXPECT_GT(page->scroll->verticalNormalizedPosition(), 0);

  Key(Key::Escape);
  rt->RunFrames(30);
  EXPECT_FALSE(page->IsPageDisplayed());
  EXPECT_FALSE(UIController::GetPage<UISystemPopup>()->IsPageDisplayed());
  // The list was left close to the bottom, so a position of 1 after this call shows that opening
  // the page resets the scroll.
  screens->ShowAchievements(states);
  rt->RunFrames(2);
  EXPECT_FLOAT_EQ(page->scroll->verticalNormalizedPosition(), 1);
}

TEST_F(GameServicesPagesTest, BusyLayerIsCountedTakesEveryTapAndTurnsWhileTheGameIsPaused) {
  UIBusyLayer* layer = UIBusyLayer::Build(nullptr);
  Canvas* under = UIFactory::CreateCanvas("Under", 900);
  Button* button = UIFactory::CreateButton(under->transform(), "Beneath", "Beneath", {400, 200});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  rt->Frame();
  TapCentre(button);
  ASSERT_EQ(clicks, 1) << "the button works without the layer";

  UIBusyOverlay::Show();
  // Two requests are now open, and the layer has to stay up until both are closed.
  UIBusyOverlay::Show();
  EXPECT_TRUE(layer->canvas->enabled());
  TapCentre(button);
  Key(Key::Enter);
  EXPECT_EQ(clicks, 1) << "while up, no tap and no key reaches what is beneath";
  // Code that polls the input directly is shut out too, not just the buttons of the interface.
  EXPECT_FALSE(Input::GetPointerDown());

  // With a time scale of 0 scaled time stands still, so any change of the angle must come from
  // unscaled time. The scale is global and is put back before the checks.
  Time::SetTimeScale(0);
  const float before = layer->angle();
  rt->RunFrames(30);
  Time::SetTimeScale(1);
  EXPECT_NE(layer->angle(), before) << "the circle turns in real time";
  EXPECT_FLOAT_EQ(layer->visibility(), 1) << "faded in after its short delay";

  UIBusyOverlay::Hide();
  EXPECT_TRUE(UIBusyOverlay::IsShown()) << "one Show is left";
  UIBusyOverlay::Hide();
  // The count goes 2, 1, 0 and must stay at 0. If it fell to -1, the next Show would merely bring
  // it back to 0 and the layer would stay hidden.
  UIBusyOverlay::Hide();  // one too many: nothing
  EXPECT_FALSE(UIBusyOverlay::IsShown());
  EXPECT_FALSE(layer->canvas->enabled());
  TapCentre(button);
  EXPECT_EQ(clicks, 2);

  UIBusyOverlay::Show();
  // Drops whatever is still counted and hides the layer at once, with no frame run in between.
  UIBusyOverlay::Reset();
  EXPECT_FALSE(layer->canvas->enabled());
}

TEST_F(GameServicesPagesTest, TheBusyLayerSaysWhatThePlayerWaitsFor) {
  UIBusyLayer* layer = UIBusyLayer::Build(nullptr);
  rt->Frame();
  // This is the text of a layer for which Show has not been called yet.
  EXPECT_EQ(layer->label->text(), "Syncing with the cloud...");
  UIBusyOverlay::Show(UIBusyOverlay::kWaitMessage);  // a web request
  rt->Frame();
  EXPECT_EQ(layer->label->text(), "Please wait...");
  // Called without a message, Show falls back to the cloud text. The latest call decides what is
  // shown, although the earlier request is still open.
  UIBusyOverlay::Show();  // a cloud save meanwhile
  rt->Frame();
  EXPECT_EQ(layer->label->text(), "Syncing with the cloud...");
  UIBusyOverlay::Reset();
}

TEST_F(GameServicesPagesTest, PanelsStayWholeOnScreenFromFourThirdsToTwentyOneNinths) {
  struct Case { int w, h; };
  for (Case c : {Case{1024, 768}, Case{1280, 720}, Case{2400, 1080}, Case{2960, 1440}}) {
    // The size is set before the screens open, so they are laid out for it. The shapes run from
    // 4:3 up to 20:9.
    Screen::SetSize(c.w, c.h);
    std::vector<std::optional<std::string>> answers;
    UISignInDialog* dialog = Ask(answers);
    // Empty lists are enough, because only the panels and their buttons are measured. The sign-in
    // dialog stays open meanwhile.
    screens->ShowLeaderboards({});
    // The panels are measured once their entrance is over, since a moving or scaled panel would
    // give a passing rectangle.
    rt->RunFrames(30);
    screens->ShowAchievements({});
    rt->RunFrames(30);
    UILeaderboardsPage* boards = UIController::GetPage<UILeaderboardsPage>();
    UIAchievementsPage* list = UIController::GetPage<UIAchievementsPage>();
    for (Component* part : std::initializer_list<Component*>{dialog->panel.Get(), dialog->okButton.Get(),
                                                             boards->panelScalable.RectTransform(), boards->closeButton.Get(),
                                                             list->panelScalable.RectTransform(), list->closeButton.Get()}) {
      const Rect r = static_cast<RectTransform*>(part->transform())->worldRect();
      EXPECT_GE(r.x, 0) << c.w << "x" << c.h << " " << std::string_view(part->gameObject()->name);
      EXPECT_GE(r.y, 0) << c.w << "x" << c.h << " " << std::string_view(part->gameObject()->name);
      // The far edges get half a pixel of slack for rounding, while the near edges must not be
      // below zero at all.
      EXPECT_LE(r.x + r.width, float(c.w) + 0.5f) << c.w << "x" << c.h << " " << std::string_view(part->gameObject()->name);
      EXPECT_LE(r.y + r.height, float(c.h) + 0.5f) << c.w << "x" << c.h << " " << std::string_view(part->gameObject()->name);
    }
    // Cancelling calls back into this round's answers, so it has to happen before they go out of
    // scope. It also lets the next round open everything afresh.
    dialog->Cancel();
    boards->CloseButton();
    list->CloseButton();
    rt->RunFrames(30);
  }
  // The screen size is global, so the usual one is restored for the tests that follow.
  Screen::SetSize(1280, 720);
}

TEST(GameServicesTextsTest, EveryCatalogueKeyHasAnEnglishText) {
  const GameServicesConfig& c = GameServicesConfig::Shipped();
  std::vector<std::string> keys;
  for (const auto& b : c.leaderboards) keys.push_back(b.titleKey);
  for (const auto& a : c.achievements) {
    keys.push_back(a.titleKey);
    keys.push_back(a.descriptionKey);
  }
  // Two boards with a title each, and 25 achievements with a title and a description each: 2 + 50
  // = 52.
  ASSERT_EQ(keys.size(), 52u);
  // A key without a text comes back as itself, so any different result means that a text was
  // found.
  for (const std::string& k : keys) EXPECT_NE(TextUtils::LocalizeTextView(k), k) << k << " has no English text";
  EXPECT_EQ(TextUtils::Format("Leaderboards_Rank", {"3", "12"}), "#3 of 12");
  EXPECT_EQ(TextUtils::Format("Leaderboards_Rank", {"3"}), "#3 of {1}") << "a missing argument stays visible";
}

// Boots through the start-up scene and adds no pages of its own, so whatever the test finds was
// installed by the game itself.
struct StartUpScreensTest : testutil::BootedGame {
  StartUpScreensTest() : BootedGame("pogo_startup_screens_", 0, true) {}
};

TEST_F(StartUpScreensTest, TheStartUpObjectCarriesTheScreensAndTheBusyLayerIntoTheGame) {
  rt->RunFrames(2);
  // The services hand out an interface. The cast gives null both when no screens are installed and
  // when they are of another type.
  auto* pages = dynamic_cast<GameServicesPages*>(game_services::Screens());
  ASSERT_NE(pages, nullptr) << "the start-up scene installs the screens";
  ASSERT_NE(UIBusyLayer::Live(), nullptr);
  // Long enough for the start-up to finish and the game scene to take over.
  RunSeconds(8);
  ASSERT_NE(UIController::uiController, nullptr) << "the game scene is up";
  // Comparing pointers proves that the same object survived, not that a second one was made in the
  // new scene.
  EXPECT_EQ(game_services::Screens(), pages) << "they live across the scene load";
  EXPECT_NE(UIBusyLayer::Live(), nullptr);

  // The menu's buttons open the pages through the services.
  UIMainMenu* menu = UIController::GetPage<UIMainMenu>();
  ASSERT_TRUE(menu && menu->IsPageDisplayed());
  menu->leaderboardButton->Press();
  rt->RunFrames(30);
  UILeaderboardsPage* boards = UIController::GetPage<UILeaderboardsPage>();
  ASSERT_TRUE(boards && boards->IsPageDisplayed());
  EXPECT_EQ(boards->columns[0].playerBest->text(), TextUtils::GetLocalizeText("Leaderboards_NoScore"))
      << "a new player has no score yet";
  Input::FeedKeyDown(Key::Escape);
  rt->RunFrames(30);
  EXPECT_FALSE(boards->IsPageDisplayed());
  menu->achievementButton->Press();
  rt->RunFrames(30);
  UIAchievementsPage* achievements = UIController::GetPage<UIAchievementsPage>();
  ASSERT_TRUE(achievements && achievements->IsPageDisplayed());
  // With no progress saved, the total still comes from the catalogue.
  EXPECT_EQ(achievements->countText->text(), "0 / 25 unlocked");

  // Ending the runtime destroys the scene objects. The static accessors must then give null rather
  // than a pointer to a destroyed object.
  rt.reset();
  EXPECT_EQ(game_services::Screens(), nullptr) << "removed when the start-up object goes";
  EXPECT_EQ(UIBusyLayer::Live(), nullptr);
}

// Draws the four screens (skipped where nothing can be drawn); the pictures land beside
// the test binary.
TEST(GameServicesShowcaseTest, TheDialogTheBusyLayerAndThePages) {
  LogCapture quiet;
  testutil::DrawnGame drawn("pogo_services_showcase_");
  testutil::PictureRun& pic = drawn.pic;
  if (!drawn.Open("Game services showcase", 1280, 720)) GTEST_SKIP() << "no display to draw on: " << pic.error;
  // Having no display is a skip, but once the window is open a renderer that is not ready counts
  // as a failure.
  ASSERT_TRUE(Renderer::Install(pic.window).ready());
  pic.Draw(100);
  // No scene is loaded after this, so the holder does not need to be kept across loads as in the
  // fixture.
  GameObject* holder = GameObject::Create("Screens");
  auto* screens = holder->AddComponent<GameServicesPages>();

  LeaderboardScores scores;
  scores.boardId = ScoresId();
  // The names include Japanese letters and one of the greatest width, so the picture shows how the
  // rows cope with both.
  scores.top = {Entry("p1", "Skylar", 2410, 1), Entry("p2", "Bounce Queen", 1875, 2), Entry("me", "Pogo Kid", 1260, 3),
                Entry("p4", "ムギ", 990, 4), Entry("p5", "Jonas", 640, 5), Entry("p6", "WWWWWWWWWWWWWWWWWWWWWWWW", 415, 6),
                Entry("p7", "Otto", 180, 7)};
  // Copied from the list, so the player's summary and the lit row cannot disagree.
  scores.player = scores.top[2];
  scores.entryCount = 9;
  LeaderboardScores combos;
  combos.boardId = CombosId();
  combos.top = {Entry("p2", "Bounce Queen", 64, 1), Entry("me", "Pogo Kid", 37, 2), Entry("p1", "Skylar", 21, 3)};
  combos.player = combos.top[1];
  combos.entryCount = 3;
  screens->ShowLeaderboards({scores, combos});
  pic.Draw(40);
  testutil::ShootScreen(pic, "leaderboards_page.png");
  // Each page is hidden and given time to leave before the next one opens, so that two pages do
  // not end up in one picture.
  UIController::HidePage<UILeaderboardsPage>();
  pic.Draw(30);

  const auto& catalogue = GameServicesConfig::Shipped().achievements;
  std::vector<AchievementState> states;
  for (size_t i : {0u, 1u, 2u, 12u, 13u}) {
    AchievementState s;
    s.id = catalogue[i].id;
    s.unlocked = true;
    s.progress = 100;
    // Gives each row its own date: entry 0 was unlocked 20 days ago and entry 13 seven days ago.
    // The index is unsigned, so it must not exceed 20 or the subtraction would wrap around.
    s.unlockedAt = WallClock::now() - std::chrono::hours(24 * (20 - i));
    states.push_back(s);
  }
  screens->ShowAchievements(states);
  pic.Draw(40);
  testutil::ShootScreen(pic, "achievements_page.png");
  for (int i = 0; i < 11; ++i) {  // down the list to the combo bands, a row a key
    Input::FeedKeyDown(Key::Down);
    Input::FeedKeyUp(Key::Down);
    // One frame for each key, so that the presses are handled one by one and not merged into a
    // single step.
    pic.Draw(1);
  }
  pic.Draw(5);
  testutil::ShootScreen(pic, "achievements_page_scrolled.png");
  UIController::HidePage<UIAchievementsPage>();
  pic.Draw(30);

  // The sign-in as at start-up: over the studio logo on the loading screen.
  LoadingGraphics* loading = LoadingGraphics::Build();
  // The logo may be absent, in which case the picture is taken without it.
  if (Image* logo = loading->LogoTarnwick()) logo->gameObject()->SetActive(true);
  // The answer is of no interest here, but the callback must be callable because the dialog is
  // cancelled further down.
  screens->AskForPlayerName([](std::optional<std::string>) {});
  pic.Draw(20);
  Input::FeedText("Pogo Kid");
  pic.Draw(20);
  testutil::ShootScreen(pic, "signin_dialog.png");
  screens->SignInDialog()->Cancel();

  UIBusyLayer::Build(nullptr);
  UIBusyOverlay::Show();
  // The layer fades in after a short delay, so a picture taken right after Show would not have it
  // in full.
  pic.Draw(45);
  testutil::ShootScreen(pic, "busy_overlay.png");
  // The count is static and would otherwise stay raised for later tests in the same process.
  UIBusyOverlay::Reset();
}

}  // namespace
