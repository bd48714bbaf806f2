// The game services' resource ids: the shipped asset, the achievement bands a best score or
// combo falls in, and the asset errors that would unlock the wrong achievement.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/JsonRead.h"
#include "game/shell/GameServicesConfig.h"

using nlohmann::json;

namespace {

// Checks how resource ids are looked up and how an asset is parsed. The first two tests read the
// shipped configuration through Shipped(): fixed names find the leaderboards, an id finds an
// achievement, and a score or combo value finds the band it has reached. The last test builds
// small JSON assets by hand and passes them to FromJson with a JsonReader, which afterwards holds
// the reason for the refusal.
TEST(GameServicesConfig, TheShippedAssetHasBothBoardsAndTwentyFiveAchievements) {
  const GameServicesConfig& c = GameServicesConfig::Shipped();
  EXPECT_EQ(c.leaderboards.size(), 2u);
  ASSERT_NE(c.FindLeaderboard(GameServicesConfig::kHighestScores), nullptr);
  ASSERT_NE(c.FindLeaderboard(GameServicesConfig::kHighestCombos), nullptr);
  EXPECT_EQ(c.achievements.size(), 25u);
  const auto* a = c.FindAchievementById(c.achievements[3].id);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name, "achievement_reach_a_highest_score_of_400");
}

// A value takes the highest band whose minimum it has reached: a score of 350 gives the 300
// achievement, a combo of 199 the 150 one. Below the lowest minimum the lookup returns null, and
// above the highest it stays on the last band, so 99999 still gives 2000 for the score and 200 for
// the combo.
TEST(GameServicesConfig, EachValueFallsInOneBand) {
  const GameServicesConfig& c = GameServicesConfig::Shipped();
  struct Case {
    int value;
    const char* score;  // "" = nothing
    const char* combo;
  } cases[] = {
      {0, "", ""},
      {4, "", ""},
      {5, "", "achievement_5_combo_accomplished"},
      {9, "", "achievement_5_combo_accomplished"},
      {99, "", "achievement_90_combo_accomplished"},
      {100, "achievement_reach_a_highest_score_of_100", "achievement_100_combo_accomplished"},
      {199, "achievement_reach_a_highest_score_of_100", "achievement_150_combo_accomplished"},
      {350, "achievement_reach_a_highest_score_of_300", "achievement_200_combo_accomplished"},
      {999, "achievement_reach_a_highest_score_of_900", "achievement_200_combo_accomplished"},
      {1499, "achievement_reach_a_highest_score_of_1000", "achievement_200_combo_accomplished"},
      {2000, "achievement_reach_a_highest_score_of_2000", "achievement_200_combo_accomplished"},
      {99999, "achievement_reach_a_highest_score_of_2000", "achievement_200_combo_accomplished"},
  };
  for (const Case& k : cases) {
    const auto* s = c.ScoreAchievement(k.value);
    const auto* m = c.ComboAchievement(k.value);
    // A null result becomes empty text, so a value below the first band is compared like the
    // others and no null pointer is read.
    EXPECT_EQ(s ? s->name : "", k.score) << "score " << k.value;
    EXPECT_EQ(m ? m->name : "", k.combo) << "combo " << k.value;
  }
}

TEST(GameServicesConfig, AssetsThatWouldUnlockTheWrongAchievementAreRefused) {
  // Both boards are valid, so a refusal in the loop comes from the achievements. The fourth row
  // reuses the scores board's id "a", which shows that ids must be unique across boards and
  // achievements together.
  const std::string boards =
      R"("leaderboards": [{"name": "leaderboard_highest_scores", "id": "a", "title": "T"},
                          {"name": "leaderboard_highest_combos", "id": "b", "title": "T"}])";
  auto entry = [](const char* name, const char* id, int minimum) {
    return std::string(R"({"name": ")") + name + R"(", "id": ")" + id +
           R"(", "title": "T", "description": "D", "minimum": )" + std::to_string(minimum) + "}";
  };
  struct Case {
    std::string achievements;
    const char* reason;
  } cases[] = {
      {entry("achievement_reach_a_highest_score_of_300", "s3", 200), "the name says 300"},
      {entry("achievement_reach_a_highest_score_of_300", "s3", 300) + "," +
           entry("achievement_reach_a_highest_score_of_200", "s2", 200),
       "bands must rise"},
      {entry("achievement_first_jump", "j", 1), "neither"},
      {entry("achievement_5_combo_accomplished", "a", 5), "used twice"},
      {entry("achievement_5_combo_accomplished", "../x", 5), "must be letters"},
  };
  for (const Case& k : cases) {
    const json asset = json::parse("{" + boards + R"(, "achievements": [)" + k.achievements + "]}");
    GameServicesConfig c;
    engine::JsonReader r("game_services.json");
    EXPECT_FALSE(GameServicesConfig::FromJson(asset, c, r)) << k.achievements;
    EXPECT_NE(r.error().find(k.reason), std::string::npos) << r.error();
  }
  // The scores board is valid and the achievement list is empty, so the error has to name the
  // missing combos board.
  const json noCombos = json::parse(R"({"leaderboards": [{"name": "leaderboard_highest_scores", "id": "a", "title": "T"}],
                                        "achievements": []})");
  GameServicesConfig c;
  engine::JsonReader r("game_services.json");
  EXPECT_FALSE(GameServicesConfig::FromJson(noCombos, c, r));
  EXPECT_NE(r.error().find("leaderboard_highest_combos"), std::string::npos) << r.error();
}

}  // namespace
