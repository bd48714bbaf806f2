// GameServicesPages: the screens the game services show, made by the game: the sign-in
// dialog for an interactive sign-in, and the leaderboards and achievements pages over the
// main menu.
//
// It sits on the start-up object (it installs itself as the services' screens when it
// wakes and removes itself when that object goes), so the sign-in dialog is there during
// the start-up logo and stays across scene loads. The pages belong to the game scene: they
// are built over its menu the first time they are shown after each scene load. A page
// asked for with no menu to show it over (the start-up, a run in play) is not shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/GameServices.h"

class UIAchievementsPage;
class UILeaderboardsPage;
class UISignInDialog;

class GameServicesPages : public engine::Component, public engine::GameServicesScreens {
 public:
  void AskForPlayerName(std::function<void(std::optional<std::string> name)> answer) override;
  void ShowLeaderboards(const std::vector<engine::LeaderboardScores>& boards) override;
  void ShowAchievements(const std::vector<engine::AchievementState>& states) override;

  /// The dialog (built under this object on first use).
  UISignInDialog* SignInDialog();
  /// The pages of the current game scene (built on first use), or null with no menu.
  UILeaderboardsPage* LeaderboardsPage();
  UIAchievementsPage* AchievementsPage();

  void Awake() override;
  void OnDestroy() override;

 private:
  /// Whether a page may show now: a game scene with its pages, and no run in play.
  static bool MenuUp(const char* what);

  engine::Handle<UISignInDialog> dialog_;
  engine::Handle<UILeaderboardsPage> leaderboards_;
  engine::Handle<UIAchievementsPage> achievements_;
};
