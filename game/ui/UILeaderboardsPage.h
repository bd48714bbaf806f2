// UILeaderboardsPage: the two leaderboards over the main menu. For each board of the
// catalogue (its title from the locale key): the player's best and rank ("#3 of 12"), or
// "No score yet", and the best entries with rank, name and value, the player's own row
// lit. The close button or the back key (Escape) closes it; the menu beneath stays.
//
// Built on first use over the game scene's menu (it goes with the scene), filled from
// what the services loaded (SetBoards) each time it is shown.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/platform/GameServices.h"
#include "game/ui/PopupPanel.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class UILeaderboardsPage : public UIPopupPage {
 public:
  static constexpr int kBoards = 2;
  /// Entries shown per board.
  static constexpr int kRows = 7;
  /// Above the menu (10), the game-over page (20), the store (30), the energy shop (60);
  /// below the system pop-up (100).
  static constexpr int kSortingOrder = 65;

  struct Row {
    engine::Handle<engine::GameObject> root;
    engine::Handle<engine::Image> highlight;
    engine::Handle<engine::Text> rank;
    engine::Handle<engine::Text> name;
    engine::Handle<engine::Text> value;
  };
  struct Column {
    /// The catalogue's board id this column shows.
    std::string boardId;
    engine::Handle<engine::Text> title;
    /// "You  1234" (or "No score yet"), and "#3 of 12".
    engine::Handle<engine::Text> playerBest;
    engine::Handle<engine::Text> playerRank;
    /// Shown when the board has no entry at all.
    engine::Handle<engine::Text> emptyText;
    std::array<Row, kRows> rows;
  };

  std::array<Column, kBoards> columns;
  /// The boards last shown (filled again at a change of language).
  std::vector<engine::LeaderboardScores> shownBoards;

  /// Fills the columns from loaded boards (matched by id; a board not loaded shows empty).
  void SetBoards(const std::vector<engine::LeaderboardScores>& boards);

  void Initialise() override {}
  /// While shown: the back key closes the page.
  void Update() override;

  /// Builds the page (hidden) with the catalogue's boards.
  static UILeaderboardsPage* Build();
};
