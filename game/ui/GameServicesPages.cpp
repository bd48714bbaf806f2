// GameServicesPages: installing the screens, and opening the dialog and the pages.
#include "game/ui/GameServicesPages.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/run/GameController.h"
#include "game/shell/Initialiser.h"
#include "game/ui/UIAchievementsPage.h"
#include "game/ui/UIController.h"
#include "game/ui/UILeaderboardsPage.h"
#include "game/ui/UISignInDialog.h"

using namespace engine;

// Connects the game services to the game's own screens by installing this component as their
// screen provider. Requests then arrive through the overridden methods: a name request goes
// straight to the sign-in dialog, while the two pages must first pass the menu check. Screens are
// built on demand and remembered through handles, so one that was destroyed is built again at the
// next request.
void GameServicesPages::Awake() {
  // A second start-up object is refused (and removed): its screens are not installed.
  if (Initialiser::InitialiserObject && Initialiser::InitialiserObject != gameObject()) return;
  game_services::SetScreens(this);
}

// A refused duplicate also passes through here; the comparison keeps it from removing the screens
// of the object that stayed.
void GameServicesPages::OnDestroy() {
  if (game_services::Screens() == this) game_services::SetScreens(nullptr);
}

UISignInDialog* GameServicesPages::SignInDialog() {
  // Parented to this object, so the dialog lasts as long as the start-up object rather than the
  // current scene.
  if (!dialog_) dialog_ = UISignInDialog::Build(transform());
  return dialog_.Get();
}

void GameServicesPages::AskForPlayerName(std::function<void(std::optional<std::string> name)> answer) {
  SignInDialog()->Ask(std::move(answer));
}

// The caller's name is used only in the log line that tells why the page was refused.
bool GameServicesPages::MenuUp(const char* what) {
  if (!UIController::uiController) {
    Log::Info(std::string(what) + " - no menu to show the page over; not shown.");
    return false;
  }
  if (GameController::IsGameActive()) {
    Log::Info(std::string(what) + " - a run is in play; not shown.");
    return false;
  }
  return true;
}

UILeaderboardsPage* GameServicesPages::LeaderboardsPage() {
  if (!UIController::uiController) return nullptr;
  // The handle goes empty when a scene change destroys the page, which leads to a fresh build over
  // the new menu.
  if (!leaderboards_) leaderboards_ = UIController::BuildPage<UILeaderboardsPage>();
  return leaderboards_.Get();
}

UIAchievementsPage* GameServicesPages::AchievementsPage() {
  if (!UIController::uiController) return nullptr;
  if (!achievements_) achievements_ = UIController::BuildPage<UIAchievementsPage>();
  return achievements_.Get();
}

void GameServicesPages::ShowLeaderboards(const std::vector<LeaderboardScores>& boards) {
  if (!MenuUp("ShowLeaderboards")) return;
  // MenuUp has already confirmed the UI controller, the one case in which the getter returns null
  // by itself, so the page is used unchecked. Keep that order.
  UILeaderboardsPage* page = LeaderboardsPage();
  page->SetBoards(boards);
  UIController::ShowPage(page);
}

void GameServicesPages::ShowAchievements(const std::vector<AchievementState>& states) {
  if (!MenuUp("ShowAchievements")) return;
  UIAchievementsPage* page = AchievementsPage();
  // The states are handed over before the page is shown, so it opens with current data even when
  // reused.
  page->SetStates(states);
  UIController::ShowPage(page);
}
