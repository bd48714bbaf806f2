// Whole-game headless benchmark: the game scene with a run in progress, stepped at the
// fixed 1/60 s frame time. Reports CPU time per frame, how many times faster than real time
// the simulation runs, and heap allocations per frame in steady play.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/run/GameController.h"
#include "game/run/PlayerController.h"
#include "game/scenes/Scenes.h"

using namespace engine;

namespace {

// Keeps a run going: starts one from the menu and restarts after a game over.
void KeepPlaying() {
  if (!GameController::instance) return;
  if (!GameController::IsGameActive() && GameController::instance->gameOvers == 0)
    GameController::OnStartGame();
  else if (!GameController::IsGameActive())
    GameController::RestartGame(true);
}

void BM_GameFrame(benchmark::State& state) {
  LogCapture quiet;
  Runtime rt;
  game::RegisterScenes();
  SceneManager::LoadScene("Game");
  for (int i = 0; i < 600; ++i) {  // warm up: pools filled, lists at their steady sizes
    rt.Frame();
    KeepPlaying();
  }
  uint64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    uint64_t before = bench::AllocationCount();
    rt.Frame();
    bool restarting = !GameController::IsGameActive();
    KeepPlaying();
    // Scene reloads rebuild everything; count allocations of steady play only.
    if (!restarting) {
      allocs += bench::AllocationCount() - before;
      ++frames;
    }
  }
  state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
  state.counters["x_real_time"] = benchmark::Counter(double(state.iterations()) / 60.0,
                                                     benchmark::Counter::kIsRate);
  state.counters["peak_rss_kib"] = double(bench::PeakRssKiB());
}

}  // namespace

BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();
