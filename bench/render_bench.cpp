// Render benchmark: a scene of 400 platform columns, 120 background boxes, three particle
// systems of 200 particles and one trail, drawn at 1280x720.
//
//   BM_RenderFrame   a whole frame with GL (simulation, draw building and submission,
//                    present); reports cpu_ms (building and submitting draws, measured
//                    inside the renderer), build_ms (its engine-side part: culling, sorting,
//                    batching), draw_calls, allocs_per_frame and fps.
//   BM_BuildDrawList the CPU half alone (culling, sorting, batching) with no GL at all.
//   BM_SimulateFrame a headless frame (particles, trail, no drawing).
//   BM_PresentPace   the interval between presents with vsync on (steadiness), and the
//                    main thread's CPU time and context switches per frame, which show
//                    whether the pacing wait sleeps or spins.
//   BM_DriverMemory  resident memory over 10,000 unpaced frames on SDL's offscreen
//                    driver, whose swap does no work: the driver must not pile frames up.
// Needs a display for BM_RenderFrame: Xvfb, or SDL's offscreen EGL driver, which is chosen
// when DISPLAY is unset. POGO_BENCH_SCREENSHOT=file.png saves the last frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/resource.h>

#include "bench/support/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"

using namespace engine;

namespace {

// Resident memory of the process now, in MiB (VmRSS), 0 where /proc can't be read.
double CurrentRssMiB() { return double(bench::CurrentRssKiB()) / 1024.0; }

// CPU seconds and context switches (voluntary and not) of the calling thread so far.
struct ThreadUsage {
  double cpuSeconds = 0;
  long switches = 0;
  static ThreadUsage Now() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    ThreadUsage t;
    t.cpuSeconds = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                   double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    t.switches = u.ru_nvcsw + u.ru_nivcsw;
    return t;
  }
};

// Moves the trail's object along a wave, like a bouncing ball.
struct Bouncer : Component {
  float t = 0;
  void Update() override {
    t += Time::deltaTime();
    transform()->SetPosition({-6.0f + std::fmod(t * 4.0f, 16.0f), 1.0f + 2.0f * std::fabs(std::sin(t * 3.0f)), 0});
  }
};

struct Scene {
  Camera* camera = nullptr;
  ParticleSystem* systems[3] = {};
  TrailRenderer* trail = nullptr;
};

Scene BuildScene() {
  Scene s;
  Random::InitState(7);
  RenderSettings& fog = RenderSettings::Get();
  fog.fog = true;
  fog.fogColor = Color::FromRGBA8(24, 18, 52);
  fog.fogStartDistance = 8;
  fog.fogEndDistance = 75;

  auto* camGo = GameObject::Create("Camera");
  camGo->tag = "MainCamera";
  camGo->transform()->SetPosition({6.5f, 3.5f, -9.0f});
  camGo->transform()->SetRotation(Quaternion::Euler(8, -8, 0));
  s.camera = camGo->AddComponent<Camera>();
  s.camera->backgroundColor = fog.fogColor;

  auto front = Material::Create(Shader::PlatformGradient(), "platforms");
  front->SetColor("_ColorLow", Color::FromRGBA8(40, 20, 120));
  front->SetColor("_ColorHigh", Color::FromRGBA8(255, 90, 160));
  front->SetColor("_ColorX", Color::FromRGBA8(170, 150, 230));
  front->SetColor("_ColorY", Color::FromRGBA8(255, 230, 240));
  front->SetFloat("_yPosLow", -6);
  front->SetFloat("_yPosHigh", 1);
  front->SetFloat("_GradientStrength", 1);
  front->SetFloat("_EmissiveStrengh", 0.1f);
  auto back = Material::Copy(*front);
  back->SetColor("_ColorHigh", Color::FromRGBA8(90, 60, 170));
  back->SetColor("_ColorLow", Color::FromRGBA8(30, 20, 70));

  // 400 columns: ten rows of forty, running away from the camera.
  for (int i = 0; i < 400; ++i) {
    const int row = i / 40, col = i % 40;
    auto* go = GameObject::Create("column");
    const float h = -1.0f + 1.5f * std::sin(float(col) * 0.7f + float(row));
    go->transform()->SetPosition({float(col) - 8.0f + float(row) * 0.5f, h, float(row) * 4.0f});
    go->AddComponent<MeshRenderer>(Mesh::Column(), front);
  }
  // 120 background boxes further back.
  for (int i = 0; i < 120; ++i) {
    auto* go = GameObject::Create("background");
    go->transform()->SetPosition({Random::Range(-20.0f, 40.0f), Random::Range(-4.0f, 8.0f),
                                  Random::Range(42.0f, 70.0f)});
    const float k = Random::Range(1.0f, 3.0f);
    go->transform()->SetLocalScale({k, k * 2, k});
    go->AddComponent<MeshRenderer>(Mesh::Box(), back);
  }
  // Three particle systems of 200 particles each.
  const Color colors[3] = {Color::FromRGBA8(255, 200, 80), Color::FromRGBA8(120, 255, 220),
                           Color::FromRGBA8(255, 120, 255)};
  for (int k = 0; k < 3; ++k) {
    auto* go = GameObject::Create("effect");
    go->transform()->SetPosition({float(k) * 5.0f - 1.0f, 3.0f, 1.0f});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.maxParticles = 200;
    ps->main.startLifetime = MinMax(1.5f, 2.5f);
    ps->main.startSpeed = MinMax(0.5f, 2.0f);
    ps->main.startSize = MinMax(0.15f, 0.35f);
    ps->main.startColor = colors[k];
    ps->emission.rateOverTime = 200;
    ps->shape.shapeType = k == 1 ? ParticleShapeType::Circle : ParticleShapeType::Sphere;
    ps->shape.radius = 1.0f;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color.SetKeys({{Color::white(), 0}, {Color::white(), 1}},
                                        {{0, 0}, {1, 0.15f}, {0, 1}});
    s.systems[k] = ps;
  }
  auto* ball = GameObject::Create("ball");
  ball->AddComponent<Bouncer>();
  auto ballMat = Material::Create(Shader::UnlitColor(), "ball");
  ballMat->SetColor("_Color", Color::white());
  ball->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
  ball->AddComponent<MeshRenderer>(Mesh::Sphere(), ballMat);
  s.trail = ball->AddComponent<TrailRenderer>();
  s.trail->time = 0.6f;
  s.trail->widthMultiplier = 0.45f;
  s.trail->maxPoints = 64;
  s.trail->widthCurve = AnimationCurve::Linear(0, 1, 1, 0);
  s.trail->colorGradient.SetKeys({{Color::FromRGBA8(255, 255, 255), 0}, {Color::FromRGBA8(255, 80, 200), 1}},
                                 {{1, 0}, {0, 1}});
  return s;
}

// Opens the bench window, on SDL's offscreen driver when there is no display; false, with
// the benchmark marked skipped, when no window can be had.
bool OpenBenchWindow(Window& window, bool vsync, const char* title, benchmark::State& state,
                     int width = 1280, int height = 720) {
  if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowOptions wo;
  wo.width = width;
  wo.height = height;
  wo.vsync = vsync;
  wo.title = title;
  std::string error;
  if (window.Open(wo, error)) return true;
  state.SkipWithError(("no display: " + error).c_str());
  return false;
}

void BM_RenderFrame(benchmark::State& state) {
  Window window;
  {
    RuntimeOptions o;
    o.headless = false;
    Runtime rt(std::move(o));
    // vsync off: measure the work, not the display's refresh
    if (!OpenBenchWindow(window, false, "render bench", state)) return;
    const char* shot = std::getenv("POGO_BENCH_SCREENSHOT");
    Renderer& renderer = Renderer::Install(window, shot ? shot : "");
    if (!renderer.ready()) {
      state.SkipWithError("the renderer did not set up");
      return;
    }
    BuildScene();
    for (int i = 0; i < 120; ++i) {  // warm up: pools full, buffers grown, shaders compiled
      rt.Frame();
      window.Present();
    }
    double cpuMs = 0, buildMs = 0;
    int drawCalls = 0;
    uint64_t frames = 0;
    const uint64_t allocBefore = bench::AllocationCount();
    for (auto _ : state) {
      rt.Frame();
      window.Present();
      // Let the (software) GPU finish the frame here, so cpu_ms counts our building and
      // the driver's submission work, not waiting for the previous frame's pixels.
      glFinish();
      cpuMs += renderer.stats().cpuMilliseconds;
      buildMs += renderer.stats().buildMilliseconds;
      drawCalls = renderer.stats().drawCalls;
      ++frames;
    }
    const uint64_t allocs = bench::AllocationCount() - allocBefore;
    state.counters["cpu_ms"] = cpuMs / double(frames);
    state.counters["build_ms"] = buildMs / double(frames);
    state.counters["draw_calls"] = drawCalls;
    state.counters["instances"] = renderer.stats().meshInstances;
    state.counters["particles"] = renderer.stats().particles;
    state.counters["allocs_per_frame"] = double(allocs) / double(frames);
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["peak_rss_kib"] = double(bench::PeakRssKiB());
    if (shot) Renderer::WriteScreenshot();
  }
  window.Close();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frame pace with vsync on and almost no work: the interval between presents and its
// spread. Under Xvfb or the offscreen driver the swap does not wait, so this measures the
// window's own pacing.
void BM_PresentPace(benchmark::State& state) {
  // Mesa's software rasteriser hands every frame to its worker threads and back (about
  // two dozen switches a frame); drawing on this thread instead leaves the switches of
  // our own wait to count. Other drivers ignore the variable.
  const bool setThreads = !std::getenv("LP_NUM_THREADS");
  if (setThreads) setenv("LP_NUM_THREADS", "0", 1);
  Window window;
  const bool opened = OpenBenchWindow(window, true, "pace bench", state);
  if (setThreads) unsetenv("LP_NUM_THREADS");
  if (!opened) return;
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < 40; ++i) window.Present();  // settle (and detect ignored vsync)
  double sum = 0, sumSq = 0, worst = 0;
  uint64_t frames = 0;
  const ThreadUsage before = ThreadUsage::Now();
  auto last = Clock::now();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    window.Present();
    const auto now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - last).count();
    last = now;
    sum += ms;
    sumSq += ms * ms;
    worst = std::max(worst, ms);
    ++frames;
  }
  const ThreadUsage after = ThreadUsage::Now();
  const double mean = sum / double(frames);
  state.counters["fps"] = mean > 0 ? 1000.0 / mean : 0;
  state.counters["cpu_ms_per_frame"] = (after.cpuSeconds - before.cpuSeconds) * 1000.0 / double(frames);
  state.counters["switches_per_frame"] = double(after.switches - before.switches) / double(frames);
  state.SetLabel("target: 60 +-1 fps, the wait sleeping (CPU and switches per frame near 0)");
  state.counters["interval_ms"] = mean;
  state.counters["stddev_ms"] = std::sqrt(std::max(0.0, sumSq / double(frames) - mean * mean));
  state.counters["worst_ms"] = worst;
  state.counters["software_pacing"] = window.softwarePacing() ? 1 : 0;
  window.Close();
}
BENCHMARK(BM_PresentPace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(180);

// The render scene drawn unpaced on SDL's offscreen driver, as fast as it goes and with
// no glFinish of our own: resident memory after 1,000 frames, 5,000 more and 5,000 more.
// Its swap does no work, so only the window's own hand-over keeps the driver from
// queueing frames without end. What piles up is each frame's commands, whatever the
// pixel count, so a small window keeps the 11,000 frames quick.
void BM_DriverMemory(benchmark::State& state) {
  const char* had = std::getenv("SDL_VIDEODRIVER");
  const std::string previous = had ? had : "";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Window window;
  {
    RuntimeOptions o;
    o.headless = false;
    Runtime rt(std::move(o));
    if (OpenBenchWindow(window, false, "memory bench", state, 320, 180) &&
        Renderer::Install(window).ready()) {
      BuildScene();
      for (int i = 0; i < 1000; ++i) {
        rt.Frame();
        window.Present();
      }
      const double start = CurrentRssMiB();
      double middle = start;
      uint64_t frames = 0;
      for (auto _ : state) {
        rt.Frame();
        window.Present();
        if (++frames == 5000) middle = CurrentRssMiB();
      }
      const double end = CurrentRssMiB();
      state.counters["rss_after_1k_mib"] = start;
      state.counters["rss_after_6k_mib"] = middle;
      state.counters["rss_after_11k_mib"] = end;
      state.counters["growth_mib"] = end - start;
      state.SetLabel("target: no growth over 10,000 frames (bounded driver memory)");
    } else if (!window.isOpen()) {
      // OpenBenchWindow marked the benchmark skipped
    } else {
      state.SkipWithError("the renderer did not set up");
    }
  }
  window.Close();
  if (had)
    setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
}
BENCHMARK(BM_DriverMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10000);

void BM_BuildDrawList(benchmark::State& state) {
  Runtime rt;  // headless: no window, no GL
  Scene scene = BuildScene();
  rt.RunFrames(120);
  DrawList list;
  RenderWorld& world = RenderWorld::Get();
  world.BuildDrawList(*scene.camera, list);
  const uint64_t allocBefore = bench::AllocationCount();
  uint64_t frames = 0;
  for (auto _ : state) {
    world.BuildDrawList(*scene.camera, list);
    benchmark::DoNotOptimize(list.instances.data());
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      double(bench::AllocationCount() - allocBefore) / double(frames);
  state.counters["batches"] = double(list.meshBatches.size() + list.particleBatches.size() +
                                     list.trailBatches.size());
  state.counters["instances"] = double(list.instances.size());
  state.counters["culled"] = list.culled;
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_SimulateFrame(benchmark::State& state) {
  Runtime rt;
  Scene scene = BuildScene();
  rt.RunFrames(120);
  const uint64_t allocBefore = bench::AllocationCount();
  uint64_t frames = 0;
  for (auto _ : state) {
    rt.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      double(bench::AllocationCount() - allocBefore) / double(frames);
  state.counters["particles"] = double(scene.systems[0]->particleCount() +
                                       scene.systems[1]->particleCount() +
                                       scene.systems[2]->particleCount());
  state.counters["trail_points"] = scene.trail->positionCount();
}
BENCHMARK(BM_SimulateFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
