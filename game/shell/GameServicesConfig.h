// GameServicesConfig: the game services project's resource ids, read from the asset
// "game_services": the two leaderboards and the 25 achievements, each under the name the
// game uses for it, with the locale keys of its title (and description) and, for an
// achievement, the lowest best score or combo of its band.
//
// Achievement bands: a report of a best score (or combo) unlocks the one achievement whose
// band holds it: the highest `minimum` of its kind that is at most the value. Values
// below the lowest band unlock nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonRead.h"

struct GameServicesConfig {
  struct Leaderboard {
    std::string name;      // "leaderboard_highest_scores"
    std::string id;        // the services' resource id
    std::string titleKey;  // locale key
  };
  enum class AchievementKind { Score, Combo };
  struct Achievement {
    std::string name;  // "achievement_reach_a_highest_score_of_300"
    std::string id;
    std::string titleKey;
    std::string descriptionKey;
    AchievementKind kind = AchievementKind::Score;
    int minimum = 0;  // the lowest value of the band
  };

  static constexpr const char* kHighestScores = "leaderboard_highest_scores";
  static constexpr const char* kHighestCombos = "leaderboard_highest_combos";
  static constexpr size_t kMaxEntries = 64;
  static constexpr size_t kMaxTextLength = 128;

  std::vector<Leaderboard> leaderboards;  // in the asset's order
  std::vector<Achievement> achievements;  // in the asset's order: score bands, then combo bands

  /// Reads and checks the asset's JSON: ids and names of letters, digits and "_-.", unique;
  /// both leaderboards named above present; each achievement named
  /// "achievement_reach_a_highest_score_of_<n>" (a score band) or "achievement_<n>_combo_accomplished"
  /// (a combo band) with `minimum` equal to that n; bands of a kind rising strictly.
  static bool FromJson(const nlohmann::json& asset, GameServicesConfig& out, engine::JsonReader& reader);
  /// The shipped asset, read once (a refused asset stops start-up).
  static const GameServicesConfig& Shipped();

  /// The leaderboard of that name, or null.
  const Leaderboard* FindLeaderboard(std::string_view name) const;
  /// The achievement with that resource id, or null.
  const Achievement* FindAchievementById(std::string_view id) const;
  /// The achievement a best score of `score` unlocks, or null below the first band.
  const Achievement* ScoreAchievement(int score) const { return Band(AchievementKind::Score, score); }
  /// The achievement a best combo of `combo` unlocks, or null below the first band.
  const Achievement* ComboAchievement(int combo) const { return Band(AchievementKind::Combo, combo); }

 private:
  const Achievement* Band(AchievementKind kind, int value) const;
};
