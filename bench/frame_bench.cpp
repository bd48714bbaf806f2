// Frame CPU benchmark: the game scene at 1280x720 in steady play (the autoplay bot
// playing, restarting after game overs), drawn in a window, with the CPU time of each
// phase of our frame measured through frame-phase hooks:
//   fixed   fixed steps (FixedUpdate, physics, contact calls)
//   update  input routing, Update, routines
//   late    frame tweens, LateUpdate, late tweens
//   render  the render phase: UI pass, draw building and GL submission
//   end     end-of-frame routines, destroys
// `ours_ms` is update + draw submission without the driver: every phase but render, plus
// the UI pass (layout, collection, batching) and the renderer's own building (culling,
// sorting, batching, as the renderer measures it) inside it; the GL calls inside the
// render phase are the driver's (Mesa's software rasteriser here), and so are
// the present and the wait for the pixels, which are outside the frame. Frames that reload
// the scene are left out. Needs a display: Xvfb, or SDL's offscreen driver when DISPLAY is
// unset.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "bench/support/AllocCounter.h"
#include "engine/platform/HttpClient.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UISystem.h"
#include "game/run/AutoPlayer.h"
#include "game/run/GameController.h"
#include "game/scenes/Scenes.h"

using namespace engine;

namespace {

double ThreadMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

enum Mark { kStart, kInput, kFrameTweens, kRender, kFrameEnd, kDone, kMarks };
double gMark[kMarks];
double gUiStart = 0, gUiEnd = 0;  // around the UI pass inside the render phase

void BM_GameFrameCpu(benchmark::State& state) {
  Log::SetMinimumLevel(LogLevel::Error);
  const auto dir = std::filesystem::temp_directory_path() / ("pogo_frame_bench_" + std::to_string(::getpid()));
  {
    std::error_code ignored;  // the save writer may still be finishing a file there
    std::filesystem::remove_all(dir, ignored);
  }
  Paths::SetPersistentDataPath(dir.string());
  if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Window window;
  {
    RuntimeOptions o;
    o.headless = false;
    o.seed = 1;
    o.clock = std::make_unique<SteppedClock>(1.0 / 60.0);  // play advances 1/60 s a frame
    Runtime rt(std::move(o));
    Time::SetFixedDeltaTime(0.02f);
    WindowOptions wo;
    wo.width = 1280;
    wo.height = 720;
    wo.vsync = false;
    wo.title = "frame bench";
    std::string error;
    if (!window.Open(wo, error)) {
      state.SkipWithError(("no display: " + error).c_str());
      return;
    }
    Renderer& renderer = Renderer::Install(window, "");
    if (!renderer.ready()) {
      state.SkipWithError("the renderer did not set up");
      return;
    }
    // The first hook of each phase marks where the one before it ended.
    rt.AddHook(FramePhase::Input, [] { gMark[kInput] = ThreadMs(); }, -1000000);
    rt.AddHook(FramePhase::FrameTweens, [] { gMark[kFrameTweens] = ThreadMs(); }, -1000000);
    rt.AddHook(FramePhase::Render, [] { gMark[kRender] = ThreadMs(); }, -1000000);
    rt.AddHook(FramePhase::FrameEnd, [] { gMark[kFrameEnd] = ThreadMs(); }, -1000000);
    rt.AddHook(FramePhase::Render, [] { gUiStart = ThreadMs(); }, UISystem::kRenderOrder - 1);
    rt.AddHook(FramePhase::Render, [] { gUiEnd = ThreadMs(); }, UISystem::kRenderOrder + 1);
    StoredSettings::Load(Paths::persistentDataPath());
    engine::http::Install(std::make_unique<engine::OfflineHttpClient>());  // as a headless run: no requests
    game::RegisterScenes();
    SceneManager::LoadScene(0);
    AutoPlayer::Install(1);
    for (int i = 0; i < 600; ++i) {  // warm up: shaders compiled, pools full, a run going
      rt.Frame();
      window.Present();
    }
    double sum[kMarks] = {}, build = 0, ui = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
      // An id, not the address: the next scene's controller may be built where the last one was.
      const uint64_t before = GameController::instance ? GameController::instance->GetInstanceID() : 0;
      gMark[kStart] = ThreadMs();
      rt.Frame();
      gMark[kDone] = ThreadMs();
      window.Present();
      glFinish();
      if ((GameController::instance ? GameController::instance->GetInstanceID() : 0) != before) continue;  // a scene reload
      for (int m = kStart; m < kDone; ++m) sum[m] += gMark[m + 1] - gMark[m];
      build += renderer.stats().buildMilliseconds;
      ui += gUiEnd - gUiStart;
      ++frames;
    }
    const double n = double(frames ? frames : 1);
    const double fixed = sum[kStart] / n, update = sum[kInput] / n, late = sum[kFrameTweens] / n,
                 render = sum[kRender] / n, end = sum[kFrameEnd] / n, buildMs = build / n, uiMs = ui / n;
    // The UI pass and our draw building are ours; the rest of the render phase is the
    // driver's GL calls.
    const double ours = fixed + update + late + end + uiMs + buildMs;
    state.counters["fixed_ms"] = fixed;
    state.counters["update_ms"] = update;
    state.counters["late_ms"] = late;
    state.counters["render_ms"] = render;
    state.counters["build_ms"] = buildMs;
    state.counters["ui_ms"] = uiMs;
    state.counters["end_ms"] = end;
    state.counters["ours_ms"] = ours;
    std::printf("frame CPU at 1280x720, steady play: fixed %.3f + update %.3f + late %.3f + end %.3f + "
                "UI pass %.3f + draw building %.3f = %.3f ms ours (target <= 0.3); render phase with GL "
                "calls %.3f ms\n",
                fixed, update, late, end, uiMs, buildMs, ours, render);
  }
  window.Close();
  {
    std::error_code ignored;  // the save writer may still be finishing a file there
    std::filesystem::remove_all(dir, ignored);
  }
}
BENCHMARK(BM_GameFrameCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1200);

}  // namespace

BENCHMARK_MAIN();
