// Engine core benchmark: one frame over 2,000 active objects whose components have Update,
// plus 1,000 routines waiting on time. Reports CPU time per frame and heap allocations
// per frame in steady state.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

struct Spinner : Component {
  float angle = 0;
  void Update() override {
    angle += 90.0f * Time::deltaTime();
    if (angle > 360.0f) angle -= 360.0f;
  }
};

struct Waiter : Component {
  int wakes = 0;
  Routine Loop(float period) {
    for (;;) {
      co_await WaitForSeconds(period);
      ++wakes;
    }
  }
};

void BM_CoreFrame(benchmark::State& state) {
  const int objects = int(state.range(0));
  const int routines = int(state.range(1));
  Runtime rt;
  for (int i = 0; i < objects; ++i) GameObject::Create("obj")->AddComponent<Spinner>();
  GameObject* host = GameObject::Create("waiters");
  auto* w = host->AddComponent<Waiter>();
  for (int i = 0; i < routines; ++i) w->StartRoutine(w->Loop(0.5f + 0.001f * float(i)));
  rt.RunFrames(120);  // warm up: every list has reached its steady size

  uint64_t allocBefore = bench::AllocationCount();
  uint64_t frames = 0;
  for (auto _ : state) {
    rt.Frame();
    ++frames;
  }
  uint64_t allocs = bench::AllocationCount() - allocBefore;
  state.counters["allocs_per_frame"] = double(allocs) / double(frames);
  state.counters["objects"] = objects;
  state.counters["routines"] = routines;
  state.counters["peak_rss_kib"] = double(bench::PeakRssKiB());
  benchmark::DoNotOptimize(w->wakes);
}

}  // namespace

BENCHMARK(BM_CoreFrame)->Args({2000, 1000})->Args({2000, 0})->Args({0, 1000})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
