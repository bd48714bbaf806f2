// Store preview benchmark: what the store's turntable preview costs a frame of the real
// game scene (settled in its menu, drawn at 1280x720 with GL).
//
//   BM_StorePreviewFrame/0  the game scene alone
//   BM_StorePreviewFrame/1  the same with the turntable showing the default skin into its
//                           target, shaped as the store page's preview (512x463)
// Each reports frame_ms (the whole frame, waiting for the GL driver to finish, so a
// software driver's drawing counts), cpu_ms (building and submitting draws, measured in
// the renderer), draw_calls and allocs_per_frame; /1 also reports target_kib (the colour
// and depth storage of the target) and rss_kib (resident memory the turntable added,
// read after its first frames). Needs a display: Xvfb, or SDL's offscreen EGL driver,
// which is chosen when DISPLAY is unset.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "game/scenes/Scenes.h"
#include "game/store/ProductData.h"
#include "game/store/StorePreview3D.h"

using namespace engine;

namespace {

void BM_StorePreviewFrame(benchmark::State& state) {
  const bool withTurntable = state.range(0) != 0;
  LogCapture quiet;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pogo_store_preview_bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Paths::SetPersistentDataPath(dir.string());
  StoredSettings::Load(dir.string());
  Window window;
  {
    RuntimeOptions o;
    o.headless = false;
    Runtime rt(std::move(o));
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions wo;
    wo.width = 1280;
    wo.height = 720;
    wo.vsync = false;  // the work, not the display's refresh
    wo.title = "store preview bench";
    std::string error;
    if (!window.Open(wo, error)) {
      state.SkipWithError(("no display: " + error).c_str());
      return;
    }
    Renderer& renderer = Renderer::Install(window);
    game::RegisterScenes();
    SceneManager::LoadScene("Game");
    for (int i = 0; i < 120; ++i) {  // the menu settles, shaders compile
      rt.Frame();
      window.Present();
    }
    ProductData sunny;
    sunny.uniqueId = "skin_default";
    sunny.previewPrefab = Templates::Get("Skin.Default.Graphics");
    StorePreview3D* preview = nullptr;
    long rssBefore = bench::CurrentRssKiB();
    if (withTurntable) {
      preview = Instantiate(Templates::Get("StorePreview.Turntable"))->GetComponent<StorePreview3D>();
      preview->textureAspect = 420.0f / 380.0f;  // the store page's preview rectangle
      preview->Init();
      preview->SpawnProduct(&sunny);
    }
    for (int i = 0; i < 30; ++i) {
      rt.Frame();
      glFinish();
      window.Present();
    }
    const long rssAdded = bench::CurrentRssKiB() - rssBefore;

    bench::MarkMainThread();
    double frameMs = 0, cpuMs = 0;
    int drawCalls = 0;
    uint64_t frames = 0;
    const uint64_t allocs0 = bench::MainThreadAllocationCount();
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      rt.Frame();
      glFinish();
      frameMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      cpuMs += renderer.stats().cpuMilliseconds;
      drawCalls = renderer.stats().drawCalls;
      window.Present();
      ++frames;
    }
    const double n = double(frames ? frames : 1);
    state.counters["frame_ms"] = frameMs / n;
    state.counters["cpu_ms"] = cpuMs / n;
    state.counters["draw_calls"] = drawCalls;
    state.counters["allocs_per_frame"] = double(bench::MainThreadAllocationCount() - allocs0) / n;
    if (preview && preview->Texture) {
      const Texture& t = *preview->Texture;
      state.counters["target_kib"] = double(t.width()) * t.height() * (4 + t.depthBits() / 8) / 1024.0;
      state.counters["rss_kib"] = double(rssAdded);
    }
  }
  window.Close();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StorePreviewFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
