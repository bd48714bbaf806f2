// Framework benchmark: the tween engine's per-frame list with 300 running cases (mixed
// value kinds, plain float ramps, and ramps that restart as they end), the same 300 float
// ramps on Debian's tweeny library for reference, and hand-outs and returns from a warm
// object pool of 64. Reports time per case-update or per hand-out and heap allocations
// per frame (steady state: none), and at the end the ratio of our float ramps to tweeny's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tweeny/tweeny.h>

#include "bench/support/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/Pool.h"
#include "game/framework/Tween.h"
#include "game/framework/TweenExtensions.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr int kCases = 300;
constexpr int kFrames = 10000;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kLong = 1.0e6f;  // seconds: the cases run through every frame

void ReportFrames(benchmark::State& state, uint64_t allocBefore, int casesPerFrame) {
  const double frames = double(state.iterations());
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocBefore) / frames;
  state.counters["ns_per_case_update"] = benchmark::Counter(
      frames * casesPerFrame, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["peak_rss_kib"] = double(bench::PeakRssKiB());
}

// 300 cases over nine value kinds: scale, world and local move, local and Euler rotation,
// graphic fade and colour, anchored position and a float ramp, eased CubicOut.
void BM_Tween_MixedKinds(benchmark::State& state) {
  engine::Runtime rt;
  Tween::Init(kCases, 30, 0, false);
  std::vector<float> sink(kCases);
  for (int i = 0; i < kCases; ++i) {
    GameObject* go = GameObject::CreateWith("w", nullptr, std::make_unique<engine::RectTransform>());
    auto* image = go->AddComponent<engine::Image>();
    engine::Transform* t = go->transform();
    auto* rect = engine::RectOf(go);
    TweenCase* c = nullptr;
    switch (i % 9) {
      case 0: c = DOScale(t, 2.0f, kLong); break;
      case 1: c = DOMove(t, Vector3(5, 5, 0), kLong); break;
      case 2: c = DOLocalMove(t, Vector3(1, 2, 3), kLong); break;
      case 3: c = DOLocalRotate(t, engine::Quaternion::Euler(0, 0, 90), kLong); break;
      case 4: c = DORotate(t, Vector3(0, 0, 180), kLong); break;
      case 5: c = DOFade(image, 0.0f, kLong); break;
      case 6: c = DOColor(image, engine::Color::red(), kLong); break;
      case 7: c = DOAnchoredPosition(rect, engine::Vector2(50, 20), kLong); break;
      default: c = Tween::DoFloat(0, 1, kLong, [v = &sink[size_t(i)]](float x) { *v = x; }); break;
    }
    c->SetEasing(Ease::Type::CubicOut);
  }
  for (int i = 0; i < 10; ++i) Tween::RunPass(TweenType::Update, kStep, kStep);
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) Tween::RunPass(TweenType::Update, kStep, kStep);
  ReportFrames(state, before, kCases);
  benchmark::DoNotOptimize(sink.data());
}

// 300 linear float ramps writing into an array: the like-for-like case for tweeny.
void BM_Tween_Floats(benchmark::State& state) {
  engine::Runtime rt;
  Tween::Init(kCases, 30, 0, false);
  std::vector<float> sink(kCases);
  for (int i = 0; i < kCases; ++i)
    Tween::DoFloat(0, 1, kLong, [v = &sink[size_t(i)]](float x) { *v = x; });
  for (int i = 0; i < 10; ++i) Tween::RunPass(TweenType::Update, kStep, kStep);
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) Tween::RunPass(TweenType::Update, kStep, kStep);
  ReportFrames(state, before, kCases);
  benchmark::DoNotOptimize(sink.data());
}

void BM_Tweeny_Floats(benchmark::State& state) {
  using FloatTween = tweeny::tween<float>;
  std::vector<FloatTween> tweens;
  tweens.reserve(kCases);
  for (int i = 0; i < kCases; ++i)
    tweens.push_back(tweeny::from(0.0f).to(1.0f).during(int(kLong)).via(tweeny::easing::linear));
  std::vector<float> sink(kCases);
  for (int f = 0; f < 10; ++f)
    for (auto& t : tweens) t.step(16);
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    for (int i = 0; i < kCases; ++i) sink[size_t(i)] = tweens[size_t(i)].step(16);
  }
  ReportFrames(state, before, kCases);
  benchmark::DoNotOptimize(sink.data());
}

// 300 half-second float ramps, started ten per frame; each starts a new one as it
// completes, so ten cases end and ten start every frame. Steady state: the case memory
// and the callbacks' storage are reused, nothing is allocated.
struct Restarter {
  std::vector<float> sink = std::vector<float>(kCases);
  int restarts = 0;
  void Start(int i) {
    Tween::DoFloat(0, 1, 0.5f, [v = &sink[size_t(i)]](float x) { *v = x; })
        ->OnComplete([this, i] {
          ++restarts;
          Start(i);
        });
  }
};

void BM_Tween_Restarting(benchmark::State& state) {
  engine::Runtime rt;
  // Ended cases keep their slots until the end of the pass that ends them, so the list
  // holds 300 plus the ten started in that pass.
  Tween::Init(kCases + 50, 30, 0, false);
  Restarter r;
  for (int f = 0; f < 30; ++f) {
    for (int i = 0; i < 10; ++i) r.Start(f * 10 + i);
    Tween::RunPass(TweenType::Update, kStep, kStep);
  }
  for (int i = 0; i < 120; ++i) Tween::RunPass(TweenType::Update, kStep, kStep);  // warm up
  uint64_t before = bench::AllocationCount();
  int restartsBefore = r.restarts;
  for (auto _ : state) Tween::RunPass(TweenType::Update, kStep, kStep);
  ReportFrames(state, before, kCases);
  state.counters["restarts_per_frame"] = double(r.restarts - restartsBefore) / double(state.iterations());
  benchmark::DoNotOptimize(r.sink.data());
}

// A warm pool of 64 with 48 copies out at any time: each operation gives the oldest copy
// back (deactivates it) and takes a free one, so requests walk past copies in use.
void BM_Pool_HandOutAndReturn(benchmark::State& state) {
  engine::Runtime rt;
  engine::Template coin{"Coin", [](engine::Transform* parent) { return GameObject::Create("Coin", parent); }};
  Pool pool(PoolSettings("Coins", coin, 64, false));
  pool.Initialize();
  constexpr int kOut = 48;
  std::vector<GameObject*> out(kOut);
  for (auto& o : out) o = pool.GetPooledObject(Vector3(1, 2, 0), true);
  size_t head = 0;
  uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    out[head]->SetActive(false);
    out[head] = pool.GetPooledObject(Vector3(1, 2, 0), true);
    head = (head + 1) % kOut;
  }
  const double ops = double(state.iterations());
  state.counters["allocs_per_handout"] = double(bench::AllocationCount() - before) / ops;
  state.counters["ns_per_handout_and_return"] =
      benchmark::Counter(ops, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(out.data());
}

// Keeps each benchmark's CPU time per iteration (the median when repeated), to print the
// tweeny ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> cpu, median;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration) cpu[r.run_name.function_name] = r.GetAdjustedCPUTime();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        median[r.run_name.function_name] = r.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const {
    if (auto it = median.find(name); it != median.end()) return it->second;
    if (auto it = cpu.find(name); it != cpu.end()) return it->second;
    return 0;
  }
};

}  // namespace

BENCHMARK(BM_Tween_MixedKinds)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tween_Floats)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tweeny_Floats)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tween_Restarting)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pool_HandOutAndReturn)->Iterations(10000)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double ours = reporter.Time("BM_Tween_Floats");
  double theirs = reporter.Time("BM_Tweeny_Floats");
  if (ours > 0 && theirs > 0)
    std::printf("ratio Tween/tweeny CPU time, 300 linear float ramps per frame: %.3f\n",
                ours / theirs);
  benchmark::Shutdown();
  return 0;
}
