// UIAchievementsPage: the 25 achievements over the main menu, in the catalogue's order (the
// score bands, then the combo bands), in a scrolling list: title and description from the
// locale keys; unlocked ones bright with a medal and the date they were unlocked, locked
// ones greyed with a padlock; "n / 25 unlocked" under the title. The list scrolls by drag,
// wheel or the Up and Down keys. The close button or the back key (Escape) closes it.
//
// Built on first use over the game scene's menu (it goes with the scene), filled from the
// states the services loaded (SetStates) each time it is shown.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/platform/GameServices.h"
#include "game/ui/PopupPanel.h"

namespace engine {
class Image;
class ScrollRect;
class Text;
}  // namespace engine

class UIAchievementsPage : public UIPopupPage {
 public:
  static constexpr int kSortingOrder = 65;
  static constexpr float kRowHeight = 80;  // five and a half rows show: the list plainly goes on
  static constexpr float kRowGap = 10;

  struct Row {
    /// The catalogue's achievement id.
    std::string id;
    engine::Handle<engine::Image> background;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> title;
    engine::Handle<engine::Text> description;
    /// The unlock date, or "Locked".
    engine::Handle<engine::Text> state;
    bool unlocked = false;
  };

  std::vector<Row> rows;
  engine::Handle<engine::Text> countText;
  engine::Handle<engine::ScrollRect> scroll;

  /// Marks every achievement from the loaded states (matched by id; one not reported is
  /// locked) and shows the list from the top.
  void SetStates(const std::vector<engine::AchievementState>& states);
  int UnlockedCount() const;

  /// The local date of a moment as "yyyy-MM-dd".
  static std::string FormatDate(std::chrono::system_clock::time_point when);

  void Initialise() override {}
  void Update() override;

  static UIAchievementsPage* Build();
};
