// Whole-session benchmark: ten minutes of play (36,000 frames at the fixed 1/60 s) by the
// autoplay bot, from the menu through every game over and scene reload, as
// `pogovale --headless --autoplay --frames 36000` runs it. Reports the main thread's heap
// allocations per frame over the session once the game is up (every frame after the
// start-up scene and the first build of the game scene, restarts included), split into
// play frames and restarts (the frame whose end reloads the scene and the one after it
// that starts the new scene's objects), the worst single frame, the one-time start-up
// allocations, what the other threads (the save writer's file output) allocate, and how
// many times faster than real time the session ran.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include <execinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/support/AllocCounter.h"
#include "engine/platform/HttpClient.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "game/run/AutoPlayer.h"
#include "game/run/GameController.h"
#include "game/run/RunStats.h"
#include "game/scenes/Scenes.h"
#include "game/shell/AdsDummyController.h"
#include "game/shell/AdsManager.h"
#include "game/store/StoreController.h"
#include "game/shell/DummyHandler.h"
#include "game/shell/Initialiser.h"
#include "game/ui/UIGameOver.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

constexpr long kFrames = 36000;  // ten minutes at 60 frames per second

// POGO_ALLOC_TRACE=1: the call stack of every allocation made in a play frame goes to
// stderr (POGO_ALLOC_TRACE=reload: those of one scene reload instead; =startup: those of the start-up), to find where they come from (addr2line turns the offsets into lines). Stacks
// are kept during the frame and printed only once the frame turns out to be a play frame.
constexpr int kTraceDepth = 24;
constexpr int kTraceSlots = 32768;
void* gTraces[kTraceSlots][kTraceDepth];
int gTraceDepths[kTraceSlots];
size_t gTraceSizes[kTraceSlots];
int gTraceCount = 0;

void TraceAllocation(std::size_t size) {
  if (gTraceCount >= kTraceSlots) return;
  gTraceDepths[gTraceCount] = backtrace(gTraces[gTraceCount], kTraceDepth);
  gTraceSizes[gTraceCount] = size;
  ++gTraceCount;
}

void PrintTraces(long frame) {
  for (int k = 0; k < gTraceCount; ++k) {
    char line[64];
    const int len = std::snprintf(line, sizeof line, "--- alloc %zu frame %ld\n", gTraceSizes[k], frame);
    if (len > 0) (void)!write(2, line, size_t(len));
    backtrace_symbols_fd(gTraces[k], gTraceDepths[k], 2);
  }
}

struct SessionFigures {
  uint64_t frames = 0, playFrames = 0, reloads = 0;
  // Main thread, after start-up (the start-up scene and the first game scene build).
  uint64_t allocs = 0, playAllocs = 0, reloadAllocs = 0, worstFrame = 0;
  uint64_t startupAllocs = 0, startupFrames = 0;
  uint64_t otherThreadAllocs = 0;  // all session long, on every other thread
  double wallSeconds = 0;
  int runs = 0;
  int revives = 0;  // revive offers taken (POGO_SESSION_PAGE=revive)
  long peakRssKiB = 0;
};

// One session in a fresh runtime, set up as the game binary sets up a headless run.
SessionFigures RunSession(uint64_t seed) {
  SessionFigures f;
  Log::SetMinimumLevel(LogLevel::Error);
  const auto dir = std::filesystem::temp_directory_path() /
                   ("pogo_session_bench_" + std::to_string(::getpid()));
  {
    std::error_code ignored;  // the save writer may still be finishing a file there
    std::filesystem::remove_all(dir, ignored);
  }
  Paths::SetPersistentDataPath(dir.string());
  RunStats::Reset();
  {
    RuntimeOptions ro;
    ro.seed = seed;
    ro.cosmeticEffects = false;  // as the game's --headless run, whose real-time target this shares
    ro.clock = std::make_unique<SteppedClock>(1.0 / 60.0);
    Runtime rt(std::move(ro));
    Time::SetFixedDeltaTime(0.02f);
    Time::SetMaximumDeltaTime(1.0f / 3.0f);
    rt.maxFixedStepsPerFrame = 17;
    StoredSettings::Load(Paths::persistentDataPath());
    engine::http::Install(std::make_unique<engine::OfflineHttpClient>());  // as a headless run: no requests
    // POGO_SESSION_LANGUAGE=<locale code> (th-TH): the session plays in that language, as
    // `pogovale --language` runs it; otherwise the language follows the device (LANG).
    if (const char* language = std::getenv("POGO_SESSION_LANGUAGE")) Initialiser::SessionLanguage = language;
    game::RegisterScenes();
    // POGO_SESSION_SKIN=<product id> (skin_phoenix): the ball wears that skin all session.
    if (const char* skin = std::getenv("POGO_SESSION_SKIN")) StoreController::WearForSession(skin);
    SceneManager::LoadScene(0);
    AutoPlayer::Install(seed);
    const char* traceWhat = std::getenv("POGO_ALLOC_TRACE");
    const bool trace = traceWhat != nullptr;
    // "reload" traces the tenth reload, "reload:N" the Nth.
    const bool traceReloads = trace && std::string_view(traceWhat).substr(0, 6) == "reload";
    // "startup": those of the one-time start-up (the start-up scene and the first game scene).
    const bool traceStartup = trace && std::string_view(traceWhat) == "startup";
    const uint64_t tracedReload =
        traceReloads && std::strlen(traceWhat) > 7 ? std::strtoull(traceWhat + 7, nullptr, 10) : 10;
    if (trace) {  // load the unwinder before the first traced allocation
      void* warm[2];
      backtrace(warm, 2);
    }
    // POGO_SESSION_PAGE=replay: the game-over page's replay button is pressed 0.6 s into
    // each game over, before the bot would go home, so the session restarts straight into
    // the next run instead of through the menu. POGO_SESSION_PAGE=revive: the revive offer
    // is taken whenever it is made and the placeholder video watched to its end, so the
    // ball is revived (the bot goes home at the next game over, which makes no offer).
    const char* page = std::getenv("POGO_SESSION_PAGE");
    const bool replay = page && std::string_view(page) == "replay";
    const bool revive = page && std::string_view(page) == "revive";
    int pageFrames = 0, videoFrames = 0;
    f.revives = 0;
    const auto start = std::chrono::steady_clock::now();
    const uint64_t allThreads0 = bench::AllocationCount(), main0 = bench::MainThreadAllocationCount();
    bool startingScene = false;
    int loads = 0;  // scene loads so far: the start-up scene, then the game scene each time
    for (long i = 0; i < kFrames; ++i) {
      // An id, not the address: the next scene's controller may be built where the last one was.
      const uint64_t before = GameController::instance ? GameController::instance->GetInstanceID() : 0;
      const uint64_t a0 = bench::MainThreadAllocationCount();
      gTraceCount = 0;
      if (trace) bench::SetAllocationHook(TraceAllocation);
      if (replay) {
        UIGameOver* over = GameController::gameOverUI;
        pageFrames = over && over->IsPageDisplayed() ? pageFrames + 1 : 0;
        if (pageFrames == 36) over->ReplayButton();
      }
      if (revive) {
        UIGameOver* over = GameController::gameOverUI;
        if (over && over->IsPageDisplayed() && over->reviveAvailable && over->reviveButton) {
          over->reviveButton->Press();
          ++f.revives;
        }
        auto* dummy = static_cast<DummyHandler*>(AdsManager::GetProvider(AdvertisingModules::Dummy));
        AdsDummyController* video = dummy ? dummy->dummyController.Get() : nullptr;
        videoFrames = video && video->IsRewardedVideoShown() ? videoFrames + 1 : 0;
        if (video && videoFrames > int(video->rewardedVideoDuration * 60) + 30) video->CloseRewardedVideo();
      }
      rt.Frame();
      bench::SetAllocationHook(nullptr);
      const uint64_t n = bench::MainThreadAllocationCount() - a0;
      ++f.frames;
      // A changed run controller means this frame ended with a scene load; the frame
      // after it starts the new scene's objects (their Start calls build the level's
      // first stretch, the skin and the pages). Both count as the reload. Frame 0 builds
      // the start-up scene; it and the first game scene's build are the one-time start-up.
      const bool loaded = i == 0 || (GameController::instance ? GameController::instance->GetInstanceID() : 0) != before;
      if (loaded) ++loads;
      const bool reloadFrame = loaded || startingScene;
      startingScene = loaded;
      if (loads < 2 || (loads == 2 && reloadFrame)) {
        f.startupAllocs += n;
        ++f.startupFrames;
        if (traceStartup) PrintTraces(i);
        continue;
      }
      f.allocs += n;
      f.worstFrame = std::max(f.worstFrame, n);
      if (reloadFrame) {
        if (loaded) ++f.reloads;
        f.reloadAllocs += n;
        if (trace && traceReloads && f.reloads == tracedReload) PrintTraces(i);
      } else {
        ++f.playFrames;
        f.playAllocs += n;
        if (trace && !traceReloads && !traceStartup) PrintTraces(i);
      }
    }
    // Every thread's allocations, less the main thread's: the save writer's (it encodes and
    // writes each save on its own thread).
    f.otherThreadAllocs = (bench::AllocationCount() - allThreads0) - (bench::MainThreadAllocationCount() - main0);
    f.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.runs = RunStats::runs;
    f.peakRssKiB = bench::PeakRssKiB();
  }
  {
    std::error_code ignored;  // the save writer may still be finishing a file there
    std::filesystem::remove_all(dir, ignored);
  }
  return f;
}

// The game keeps process-wide state across scenes (the loaded save, the loading screen's
// flag, the level settings' progress), so each session runs in a child process, as a
// fresh game binary would.
SessionFigures RunSessionInChild(uint64_t seed) {
  SessionFigures f;
  int fds[2];
  if (pipe(fds) != 0) return f;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    bench::MarkMainThread();
    const SessionFigures mine = RunSession(seed);
    const bool ok = write(fds[1], &mine, sizeof mine) == ssize_t(sizeof mine);
    _exit(ok ? 0 : 1);
  }
  close(fds[1]);
  if (read(fds[0], &f, sizeof f) != ssize_t(sizeof f)) f = SessionFigures{};
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return f;
}

void BM_BotSession(benchmark::State& state) {
  SessionFigures f;
  for (auto _ : state) f = RunSessionInChild(uint64_t(state.range(0)));
  if (f.frames == 0) {
    state.SkipWithError("the session's child process failed");
    return;
  }
  const uint64_t sessionFrames = f.frames - f.startupFrames;
  const double perFrame = double(f.allocs) / double(sessionFrames);
  const double perRestart = f.reloads ? double(f.reloadAllocs) / double(f.reloads) : 0;
  state.counters["allocs_per_frame"] = perFrame;
  state.counters["play_allocs_per_frame"] = double(f.playAllocs) / double(f.playFrames);
  state.counters["allocs_per_restart"] = perRestart;
  state.counters["worst_frame"] = double(f.worstFrame);
  state.counters["startup_allocs"] = double(f.startupAllocs);
  state.counters["other_thread_allocs"] = double(f.otherThreadAllocs);
  state.counters["restarts"] = double(f.reloads);
  state.counters["runs"] = f.runs;
  if (f.revives) state.counters["revives"] = f.revives;
  state.counters["x_real_time"] = double(kFrames) / 60.0 / f.wallSeconds;
  state.counters["peak_rss_kib"] = double(f.peakRssKiB);
  if (const char* language = std::getenv("POGO_SESSION_LANGUAGE")) state.SetLabel(language);
  std::printf("bot session seed %lld: %.4f main-thread allocations per frame over %llu frames with %llu restarts "
              "(target 0): %.4f per play frame, %.1f per restart (target 0), worst frame %llu; "
              "start-up (start-up scene and first game scene build, once) %llu; "
              "other threads (save writer's file output) %llu; %.0fx real time\n",
              static_cast<long long>(state.range(0)), perFrame,
              static_cast<unsigned long long>(sessionFrames), static_cast<unsigned long long>(f.reloads),
              double(f.playAllocs) / double(f.playFrames), perRestart,
              static_cast<unsigned long long>(f.worstFrame), static_cast<unsigned long long>(f.startupAllocs),
              static_cast<unsigned long long>(f.otherThreadAllocs), double(kFrames) / 60.0 / f.wallSeconds);
}

}  // namespace

// Seeds 1 and 2; POGO_SESSION_SEEDS=N plays seeds 1 to N instead, to look for the rarer
// events of play (a pool outgrown, a save handed over while the writer is busy).
int main(int argc, char** argv) {
  long seeds = 2;
  if (const char* n = std::getenv("POGO_SESSION_SEEDS")) seeds = std::max(1L, std::strtol(n, nullptr, 10));
  benchmark::RegisterBenchmark("BM_BotSession", BM_BotSession)
      ->ArgName("seed")
      ->DenseRange(1, seeds)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
