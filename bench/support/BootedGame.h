// The booted game scene the page benchmarks measure on: headless, no drawing, cosmetic
// effects off, a stepped 1/60 s clock, on a data directory of its own that is removed
// again afterwards. And the loop that counts a step's main-thread allocations.
#pragma once

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "bench/support/AllocCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SaveController.h"

namespace bench {

/// The game scene loaded and 30 frames run, the menu up; the runtime goes, and the data
/// directory with it, when this does.
struct BootedGame {
  std::filesystem::path dir;
  std::unique_ptr<engine::Runtime> rt;

  /// `tag` names the data directory ("pogo_<tag>_<pid>" in the temporary directory).
  explicit BootedGame(std::string_view tag) {
    using namespace engine;
    Log::SetMinimumLevel(LogLevel::Error);
    dir = std::filesystem::temp_directory_path() /
          ("pogo_" + std::string(tag) + "_" + std::to_string(::getpid()));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir, ignored);
    Paths::SetPersistentDataPath(dir.string());
    SaveController::Reset();
    StoredSettings::Load(dir.string());
    RuntimeOptions ro;
    ro.cosmeticEffects = false;
    ro.clock = std::make_unique<SteppedClock>(1.0 / 60.0);
    rt = std::make_unique<Runtime>(std::move(ro));
    game::RegisterScenes();
    SceneManager::LoadScene("Game");
    rt->RunFrames(30);
  }
  ~BootedGame() {
    rt.reset();
    SaveController::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  BootedGame(const BootedGame&) = delete;
  BootedGame& operator=(const BootedGame&) = delete;
};

/// Runs `step` once per iteration and reports its main-thread allocations per iteration
/// as the "allocs" counter.
template <class Step>
void CountMainThreadAllocs(benchmark::State& state, Step step) {
  MarkMainThread();
  uint64_t allocs = 0;
  for (auto _ : state) {
    const uint64_t before = MainThreadAllocationCount();
    step();
    allocs += MainThreadAllocationCount() - before;
  }
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}

}  // namespace bench
