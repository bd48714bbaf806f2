// Save benchmarks: the main-thread part of a save with 40 live entries (the flush, and
// the whole hand-over to the writer thread), and the game frame in which a save starts
// against its neighbours.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/run/GameController.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SaveController.h"

using namespace engine;

namespace {

// A data directory on tmpfs where there is one, so the writer's disk work doesn't
// disturb the figures of the main thread.
std::string ScratchDir() {
  std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  auto dir = base / ("pogo-save-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir.string();
}

// A fresh save in a scratch data directory for one benchmark, removed again at the end
// (after the writer thread has finished with it).
struct ScratchSave {
  std::string dir = ScratchDir();
  ScratchSave() {
    Paths::SetPersistentDataPath(dir);
    SaveController::Reset();
  }
  ~ScratchSave() {
    SaveController::WaitForWrites();
    SaveController::Reset();
    std::filesystem::remove_all(dir);
  }
};

// 40 live entries, as many as a player with a full store has: ints, floats, bools and texts.
void FortyEntries() {
  for (int i = 0; i < 10; ++i) {
    SaveController::GetSaveObject<SimpleIntSave>("int " + std::to_string(i))->SetValue(i * 1000);
    SaveController::GetSaveObject<SimpleFloatSave>("float " + std::to_string(i))->SetValue(float(i) * 1.5f);
    SaveController::GetSaveObject<SimpleBoolSave>("bool " + std::to_string(i))->SetValue(i % 2 == 0);
    SaveController::GetSaveObject<SimpleStringSave>("Store Product:skin_" + std::to_string(i))
        ->SetValue("2026-12-24 11:45:0" + std::to_string(i));
  }
}

void BM_SaveFlush40Entries(benchmark::State& state) {
  LogCapture quiet;
  ScratchSave scratch;
  SaveController::Initialise(false, true, 0.0f);
  FortyEntries();
  auto* counter = SaveController::GetSaveObject<SimpleIntSave>("int 0");
  for (auto _ : state) {
    counter->SetValue(counter->Value() + 1);
    SaveController::GlobalSave()->Flush();
  }
}

// The whole main-thread part of ForceSave: flush, the copy for the writer, the hand-over.
void BM_ForceSave40Entries(benchmark::State& state) {
  LogCapture quiet;
  ScratchSave scratch;
  SaveController::Initialise(false, true, 0.0f);
  FortyEntries();
  auto* counter = SaveController::GetSaveObject<SimpleIntSave>("int 0");
  uint64_t allocs = 0;
  for (auto _ : state) {
    counter->SetValue(counter->Value() + 1);
    uint64_t before = bench::AllocationCount();
    SaveController::ForceSave();
    allocs += bench::AllocationCount() - before;
    quiet.Clear();
  }
  state.counters["allocs_per_save"] = double(allocs) / double(state.iterations());
}

// The game scene in play, a save forced every 30th frame: the frames that start a save
// against the frames around them (medians): the save call itself, and the rest of the
// save frame, which the writer thread working beside it must not slow.
void BM_FrameWithSaveVersusNeighbours(benchmark::State& state) {
  LogCapture quiet;
  ScratchSave scratch;
  Runtime rt;
  game::RegisterScenes();
  SceneManager::LoadScene("Game");
  rt.Frame();  // the scene (and with it the save) loads at the end of the frame
  FortyEntries();
  auto keepPlaying = [] {
    if (!GameController::instance) return;
    if (!GameController::IsGameActive() && GameController::instance->gameOvers == 0) GameController::OnStartGame();
    else if (!GameController::IsGameActive()) GameController::RestartGame(true);
  };
  for (int i = 0; i < 600; ++i) {
    rt.Frame();
    keepPlaying();
  }
  using Clock = std::chrono::steady_clock;
  std::vector<double> saveFrames, saveCalls, saveFrameRest, neighbourFrames;
  int frame = 0;
  for (auto _ : state) {
    const bool saving = frame % 30 == 0;
    auto t0 = Clock::now();
    if (saving) SaveController::ForceSave();
    auto t1 = Clock::now();
    rt.Frame();
    auto t2 = Clock::now();
    state.PauseTiming();
    keepPlaying();
    quiet.Clear();
    int phase = frame % 30;
    if (saving) {
      saveFrames.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
      saveCalls.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      saveFrameRest.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    } else if (phase <= 2 || phase >= 28) {  // the frames just before and after
      neighbourFrames.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
    }
    ++frame;
    state.ResumeTiming();
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  state.counters["save_frame_median_us"] = median(saveFrames);
  state.counters["neighbour_frame_median_us"] = median(neighbourFrames);
  state.counters["save_call_median_us"] = median(saveCalls);
  // The save frame without the save call itself: the writer thread must not slow it.
  state.counters["save_frame_beyond_save_us"] = median(saveFrameRest);
}

}  // namespace

BENCHMARK(BM_SaveFlush40Entries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ForceSave40Entries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithSaveVersusNeighbours)->Unit(benchmark::kMicrosecond)->Iterations(6000);
BENCHMARK_MAIN();
