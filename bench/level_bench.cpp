// Level generator benchmarks, on the game scene built headless:
//   BM_SpawnColumn   one generated column (queue refill, pooled platform, shared box, item,
//                    background layers, combo placement) with the view moving along so the
//                    recycler returns old columns; time and heap allocations per column in
//                    steady state (pools warm)
//   BM_NextQueue     the spawn settings alone: one queue of columns from the shipped tiers
//   BM_AutoplayFrame the whole game played by the autoplay bot (runs, deaths, restarts):
//                    time per frame, times faster than real time, allocations per frame of
//                    steady play
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/level/SpawnController.h"
#include "game/level/SpawnSettingsHandler.h"
#include "game/run/AutoPlayer.h"
#include "game/run/CameraController.h"
#include "game/run/GameController.h"
#include "game/scenes/Scenes.h"

using namespace engine;

namespace {

void BM_SpawnColumn(benchmark::State& state) {
  LogCapture quiet;
  Runtime rt;
  game::RegisterScenes();
  SceneManager::LoadScene("Game");
  rt.RunFrames(2);
  SpawnController* spawn = SpawnController::instance;
  CameraController* camera = CameraController::instance;
  camera->isEnabled = false;  // the benchmark moves the view itself
  Transform* rig = camera->transform();
  auto advance = [&] {
    Vector3 p = rig->position();
    rig->SetPosition({float(spawn->nextLinePositionX) - 18.0f, p.y, p.z});
    rt.Frame();
  };
  for (int i = 0; i < 20000; ++i) {  // warm up: every pool and list at its steady size
    spawn->GenerateLine();
    spawn->SpawnLine();
    if (i % 4 == 3) advance();
  }
  uint64_t allocs = 0;
  int64_t columns = 0;
  for (auto _ : state) {
    uint64_t before = bench::AllocationCount();
    spawn->GenerateLine();
    spawn->SpawnLine();
    allocs += bench::AllocationCount() - before;
    if (++columns % 4 == 0) {
      state.PauseTiming();
      advance();
      state.ResumeTiming();
    }
  }
  state.counters["allocs_per_column"] = double(allocs) / double(columns);
  state.SetItemsProcessed(columns);
}

void BM_NextQueue(benchmark::State& state) {
  LogCapture quiet;
  Runtime rt;
  SpawnSettingsHandler& h = SpawnSettingsHandler::Endless();
  h.Init();
  for (int i = 0; i < 2000; ++i) h.GetNextSpawnQueue();
  uint64_t allocs = 0;
  int64_t elements = 0, queues = 0;
  for (auto _ : state) {
    uint64_t before = bench::AllocationCount();
    elements += int64_t(h.GetNextSpawnQueue().size());
    allocs += bench::AllocationCount() - before;
    ++queues;
  }
  state.counters["allocs_per_queue"] = double(allocs) / double(queues);
  state.counters["columns_per_queue"] = double(elements) / double(queues);
  state.SetItemsProcessed(queues);
}

void BM_AutoplayFrame(benchmark::State& state) {
  LogCapture quiet;
  Runtime rt;
  game::RegisterScenes();
  SceneManager::LoadScene("Game");
  AutoPlayer* bot = AutoPlayer::Install(1);
  rt.RunFrames(3600);  // a minute of play: pools filled
  uint64_t allocs = 0, frames = 0;
  int runsBefore = bot->runsStarted;
  for (auto _ : state) {
    uint64_t before = bench::AllocationCount();
    GameController* scene = GameController::instance;
    rt.Frame();
    // Scene reloads rebuild everything; count allocations of frames that stay in one scene.
    if (GameController::instance == scene && GameController::IsGameActive()) {
      allocs += bench::AllocationCount() - before;
      ++frames;
    }
  }
  state.counters["allocs_per_play_frame"] = frames ? double(allocs) / double(frames) : 0;
  state.counters["x_real_time"] =
      benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
  state.counters["runs"] = double(bot->runsStarted - runsBefore);
  state.counters["peak_rss_kib"] = double(bench::PeakRssKiB());
}

}  // namespace

BENCHMARK(BM_SpawnColumn)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_NextQueue)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_AutoplayFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_MAIN();
