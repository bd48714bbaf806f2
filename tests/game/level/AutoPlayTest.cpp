// The autoplay bot on the real game scene: it starts runs, plays them on the generated
// level, restarts after game overs, and a seed replays the same games.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/run/AutoPlayer.h"
#include "game/run/RunStats.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SaveController.h"

using namespace engine;

namespace {

struct Figures {
  int runs, deaths, score, taps;
  float distance;
  bool operator==(const Figures&) const = default;
};

Figures Play(uint64_t seed, int frames) {
  LogCapture quiet;
  // Each game starts from a fresh install in a directory of its own, never the player's.
  static int games = 0;
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("pogo-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(games++));
  std::filesystem::remove_all(dir);
  SaveController::Reset();
  Paths::SetPersistentDataPath(dir.string());
  RuntimeOptions options;
  options.seed = seed;
  Runtime rt(std::move(options));
  RunStats::Reset();
  game::RegisterScenes();
  SceneManager::LoadScene("Game");
  AutoPlayer* bot = AutoPlayer::Install(seed);
  rt.RunFrames(frames);
  SaveController::Reset();
  std::filesystem::remove_all(dir);
  return {RunStats::runs, RunStats::deaths, RunStats::lastScore, bot->tapsFed, RunStats::distance};
}

TEST(AutoPlayTest, PlaysRealRunsAndASeedReplaysThem) {
  Figures a = Play(5, 60 * 120);
  EXPECT_GE(a.runs, 2);     // it started runs and restarted after game overs
  EXPECT_GE(a.deaths, 1);
  EXPECT_GT(a.taps, 20);
  Figures b = Play(5, 60 * 120);
  EXPECT_EQ(a, b);
  Figures c = Play(6, 60 * 120);
  EXPECT_FALSE(a == c);
}

}  // namespace
