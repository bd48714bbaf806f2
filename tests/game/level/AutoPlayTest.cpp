// The autoplay bots on the real game scene: they start runs, play them on the generated
// level, restart after game overs, and a seed replays the same games in every mode.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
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

Figures Play(uint64_t seed, int frames, AutoPlayer::Mode mode) {
  LogCapture quiet;
  RuntimeOptions options;
  options.seed = seed;
  Runtime rt(std::move(options));
  // A fresh save each time: the best distance and bests of earlier games are not carried in.
  SaveController::InitClear();
  RunStats::Reset();
  game::RegisterScenes();
  SceneManager::LoadScene("Game");
  AutoPlayer* bot = AutoPlayer::Install(seed, mode);
  rt.RunFrames(frames);
  Figures f{RunStats::runs, RunStats::deaths, RunStats::lastScore, bot->tapsFed, RunStats::distance};
  SaveController::Reset();
  return f;
}

TEST(AutoPlayTest, EveryModePlaysRealRunsAndASeedReplaysThem) {
  struct Case { const char* name; AutoPlayer::Mode mode; };
  for (Case c : {Case{"classic", AutoPlayer::Mode::Classic}, Case{"expert", AutoPlayer::Mode::Expert},
                 Case{"casual", AutoPlayer::Mode::Casual}}) {
    Figures a = Play(5, 60 * 60, c.mode);
    EXPECT_GE(a.runs, 1) << c.name;  // it started a run
    EXPECT_GT(a.taps, 20) << c.name;
    EXPECT_GT(a.distance + float(a.score), 0.0f) << c.name;
    Figures b = Play(5, 60 * 60, c.mode);
    EXPECT_EQ(a, b) << c.name << ": the same seed replays the same games";
    Figures other = Play(6, 60 * 60, c.mode);
    EXPECT_FALSE(a == other) << c.name;
  }
}

TEST(AutoPlayTest, ModesByName) {
  AutoPlayer::Mode m = AutoPlayer::Mode::Classic;
  EXPECT_TRUE(AutoPlayer::ParseMode("expert", m));
  EXPECT_EQ(m, AutoPlayer::Mode::Expert);
  EXPECT_TRUE(AutoPlayer::ParseMode("casual", m));
  EXPECT_EQ(m, AutoPlayer::Mode::Casual);
  EXPECT_TRUE(AutoPlayer::ParseMode("", m));
  EXPECT_EQ(m, AutoPlayer::Mode::Classic);
  EXPECT_FALSE(AutoPlayer::ParseMode("random", m));
}

}  // namespace
