// The autoplay bots on the real game scene: they start runs, play them on the generated
// level, restart after game overs, and a seed replays the same games in every mode.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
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
  uint32_t randomState = 0;  // where the shared generator ended: every draw, cosmetic ones too
  bool operator==(const Figures&) const = default;
};

// How the bot's flight predictions went in a play.
struct Flights {
  int64_t followed = 0, reused = 0, differing = 0;
};

Figures Play(uint64_t seed, int frames, bool cosmeticEffects = true, AutoPlayer::Mode mode = AutoPlayer::Mode::Classic,
             const std::function<void(AutoPlayer&)>& setUp = {}, Flights* flights = nullptr) {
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
  options.cosmeticEffects = cosmeticEffects;
  Runtime rt(std::move(options));
  RunStats::Reset();
  game::RegisterScenes();
  SceneManager::LoadScene("Game");
  AutoPlayer* bot = AutoPlayer::Install(seed, mode);
  if (setUp) setUp(*bot);
  rt.RunFrames(frames);
  if (flights) *flights = {bot->flightsFollowed, bot->flightsReused, bot->reusedFlightsDiffering};
  SaveController::Reset();
  std::filesystem::remove_all(dir);
  return {RunStats::runs, RunStats::deaths, RunStats::lastScore, bot->tapsFed, RunStats::distance,
          Random::GetState().s[0] ^ Random::GetState().s[3]};
}

// Plays in a new process of this test binary, as a fresh game binary would: the game keeps
// process-wide state across scenes (the level settings' progress among it), so only plays
// that start from a fresh process compare exactly.
Figures PlayInFreshProcess(uint64_t seed, int frames, bool cosmeticEffects) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    ADD_FAILURE() << "no path to this test binary";
    return {};
  }
  self[n] = 0;
  // Only numbers of our own go into the command.
  const std::string command = "POGO_PLAY=" + std::to_string(seed) + "," + std::to_string(frames) + "," +
                              (cosmeticEffects ? "1" : "0") + " '" + self +
                              "' --gtest_also_run_disabled_tests --gtest_filter=AutoPlayTest.DISABLED_PlayForAParent";
  FILE* child = popen(command.c_str(), "r");
  Figures f{};
  bool got = false;
  char line[512];
  while (child && std::fgets(line, sizeof line, child))
    if (std::sscanf(line, "FIGURES %d %d %d %d %a %u", &f.runs, &f.deaths, &f.score, &f.taps, &f.distance,
                    &f.randomState) == 6)
      got = true;
  const int status = child ? pclose(child) : -1;
  EXPECT_TRUE(got && status == 0) << "the child play failed";
  return f;
}

// The child's side of PlayInFreshProcess: one play, its figures printed for the parent.
TEST(AutoPlayTest, DISABLED_PlayForAParent) {
  const char* play = std::getenv("POGO_PLAY");
  unsigned long long seed = 0;
  int frames = 0, cosmetic = 1;
  ASSERT_TRUE(play && std::sscanf(play, "%llu,%d,%d", &seed, &frames, &cosmetic) == 3);
  const Figures f = Play(seed, frames, cosmetic != 0);
  std::printf("FIGURES %d %d %d %d %a %u\n", f.runs, f.deaths, f.score, f.taps, double(f.distance),
              f.randomState);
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

// The planning players (--autoplay=expert, --autoplay=casual) replay per seed too.
TEST(AutoPlayTest, ThePlanningPlayersReplayASeed) {
  struct Case { const char* name; AutoPlayer::Mode mode; };
  for (Case c : {Case{"expert", AutoPlayer::Mode::Expert}, Case{"casual", AutoPlayer::Mode::Casual}}) {
    Figures a = Play(5, 60 * 60, true, c.mode);
    EXPECT_GE(a.runs, 1) << c.name;
    EXPECT_GT(a.taps, 20) << c.name;
    EXPECT_EQ(a, Play(5, 60 * 60, true, c.mode)) << c.name << ": the same seed replays the same games";
    EXPECT_FALSE(a == Play(6, 60 * 60, true, c.mode)) << c.name;
  }
}

// Most looks ahead continue a flight the bot followed a frame before; their answers are
// exactly those of following the flight afresh, so the bot plays the same games either way.
TEST(AutoPlayTest, FlightsTakenFromEarlierOnesGiveTheFreshAnswers) {
  Flights checked;
  const Figures reused = Play(5, 60 * 120, true, AutoPlayer::Mode::Classic,
                              [](AutoPlayer& bot) { bot.checkReusedFlights = true; }, &checked);
  EXPECT_EQ(checked.differing, 0);
  EXPECT_GT(checked.reused, checked.followed);
  Flights fresh;
  EXPECT_EQ(reused, Play(5, 60 * 120, true, AutoPlayer::Mode::Classic,
                         [](AutoPlayer& bot) { bot.reuseFlights = false; }, &fresh));
  EXPECT_EQ(fresh.reused, 0);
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

// What a headless run leaves out (particle motion, trail points, widget tints) changes no
// rule, draw or result: the same seed plays the same games with it on or off.
TEST(AutoPlayTest, LeavingOutCosmeticEffectsChangesNoResult) {
  for (uint64_t seed : {3u, 8u}) {
    const Figures drawn = PlayInFreshProcess(seed, 60 * 120, true);
    const Figures headless = PlayInFreshProcess(seed, 60 * 120, false);
    EXPECT_EQ(drawn, headless) << "seed " << seed;
    EXPECT_GE(drawn.runs, 2) << "seed " << seed;
    EXPECT_GT(drawn.taps, 20) << "seed " << seed;
  }
}

}  // namespace
