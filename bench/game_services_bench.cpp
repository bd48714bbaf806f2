// Game services benchmarks: what a run end asks of the desktop services, after warm-up.
// The cloud save's open, read and commit of the same saved game (with the run's reports
// beside it), and the reports of a score and an achievement (unchanged, and a new best),
// each counted in heap allocations of every thread (the services' worker included).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/AllocCounter.h"
#include "engine/core/Log.h"
#include "engine/platform/DesktopGameServices.h"

using namespace engine;

namespace {

// A cloud directory on tmpfs where there is one, so the figures are the services' and not
// the disk's.
struct ScratchCloud {
  std::filesystem::path dir;
  std::unique_ptr<DesktopGameServices> services;
  ScratchCloud() {
    std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    dir = base / ("pogo-gs-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    DesktopGameServicesOptions o;
    o.cloudDirectory = dir;
    o.autoPlayerName = "Player";
    o.deliverOnNextFrame = true;
    services = std::make_unique<DesktopGameServices>(std::move(o));
    services->ManuallyAuthenticate({});
    services->Poll();
  }
  ~ScratchCloud() {
    services.reset();
    std::filesystem::remove_all(dir);
  }
};

// A cloud record's text as the game commits it (coins, energy and 12 skins).
std::string RecordText() {
  std::string text = R"({"IsDirty":false,"Energy_Value":5,"Gold_Value":2151,"StoreProduct_Values":[)";
  for (int i = 0; i < 12; ++i)
    text += std::string(i ? "," : "") + R"({"UniqueID":"skin_)" + std::to_string(i) +
            R"(","isUnlocked":true,"rewardedVideoWatchedAmount":0})";
  return text + "]}";
}

struct SaveCycle {
  DesktopGameServices* services;
  const std::string* text;
  SavedGameMetadata open;
  bool ok = false;

  // As at a run's end: the reports, then open, read and commit, each delivered at the next
  // poll like the game's frames (the reports shuffle the services' pooled requests).
  void Run() {
    ok = false;
    services->ReportScore(350, board);
    services->ReportProgress(achievement, 100);
    services->OpenWithAutomaticConflictResolution(
        name, DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLastKnownGood,
        [this](SavedGameRequestStatus s, const SavedGameMetadata& m) {
          if (s == SavedGameRequestStatus::Success) open = m;
        });
    services->Poll();
    services->ReadBinaryData(open, [this](SavedGameRequestStatus, const std::vector<uint8_t>& d) {
      ok = d.size() == text->size() || d.empty();
    });
    services->Poll();
    std::vector<uint8_t> data = services->TakeCommitBuffer();
    data.assign(text->begin(), text->end());
    services->CommitUpdate(open, {}, std::move(data), [this](SavedGameRequestStatus s, const SavedGameMetadata&) {
      ok = ok && s == SavedGameRequestStatus::Success;
    });
    services->Poll();
  }
  const std::string name = "save_data_v1";
  const std::string board = "leaderboard_highest_scores";
  const std::string achievement = "achievement_reach_a_highest_score_of_300";
};

void BM_CloudSaveOpenReadCommit(benchmark::State& state) {
  LogCapture quiet;
  ScratchCloud cloud;
  const std::string text = RecordText();
  SaveCycle cycle{cloud.services.get(), &text, {}};
  for (int i = 0; i < 20; ++i) cycle.Run();  // warm-up: pools and buffers reach their size
  const uint64_t a0 = bench::AllocationCount();
  uint64_t cycles = 0;
  for (auto _ : state) {
    cycle.Run();
    ++cycles;
  }
  if (!cycle.ok) state.SkipWithError("a request failed");
  state.counters["allocs_per_commit"] = double(bench::AllocationCount() - a0) / double(cycles);
}
BENCHMARK(BM_CloudSaveOpenReadCommit)->Unit(benchmark::kMicrosecond);

void BM_ReportsAtRunEnd(benchmark::State& state) {
  LogCapture quiet;
  ScratchCloud cloud;
  DesktopGameServices& s = *cloud.services;
  const std::string board = "leaderboard_highest_scores", combos = "leaderboard_highest_combos";
  const std::string achievement = "achievement_reach_a_highest_score_of_300";
  const bool newBest = state.range(0) != 0;
  int64_t best = 350;
  double progress = 50;
  bool ok = true;
  auto report = [&] {
    // A new best raises the score and the progress; otherwise the same values again.
    if (newBest) {
      ++best;
      progress = progress >= 99.5 ? 50 : progress + 0.001;
    }
    s.ReportScore(best, board, [&ok](bool r) { ok = ok && r; });
    s.ReportScore(3, combos);
    s.ReportProgress(achievement, progress, [&ok](bool r) { ok = ok && r; });
    s.Poll();
  };
  for (int i = 0; i < 20; ++i) report();
  const uint64_t a0 = bench::AllocationCount();
  uint64_t rounds = 0;
  for (auto _ : state) {
    report();
    ++rounds;
  }
  if (!ok) state.SkipWithError("a report failed");
  state.counters["allocs_per_report"] = double(bench::AllocationCount() - a0) / double(rounds * 3);
}
BENCHMARK(BM_ReportsAtRunEnd)->Arg(0)->Arg(1)->ArgName("new_best")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
