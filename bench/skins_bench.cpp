// Skins benchmark: the costs the store's skins add.
//
//   BM_DrawPortrait/<skin>  one 128 x 128 store portrait drawn on the CPU (the cells draw
//                           each picture once, the first time the store shows it)
//   BM_AllPortraits         every opened and locked portrait drawn and packed into the
//                           portrait atlas: the whole cost of a first store visit
//   BM_PutSkinOnBall/<skin> a skin's template, its graphics, trail and landing burst
//                           built (what selecting it in the store costs), reported with
//                           allocs_per_build
// Target: all portraits together well under one 60 Hz frame (16.7 ms) on this machine.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/run/SkinBehaviour.h"
#include "game/store/SkinLooks.h"
#include "game/store/SkinPortraits.h"
#include "game/store/StoreSprites.h"

using namespace engine;
using namespace game;

namespace {

void BM_DrawPortrait(benchmark::State& state) {
  const SkinLook& look = SkinLooks()[size_t(state.range(0))];
  state.SetLabel(look.name);
  std::vector<uint8_t> px;
  for (auto _ : state) {
    DrawSkinPortrait(look, false, kSkinPortraitSize, px);
    benchmark::DoNotOptimize(px.data());
  }
}
BENCHMARK(BM_DrawPortrait)->DenseRange(0, 11)->Unit(benchmark::kMicrosecond);

void BM_AllPortraits(benchmark::State& state) {
  Runtime rt;
  int n = 0;
  for (auto _ : state) {
    // The first pass draws; later passes find them drawn (the second figure).
    for (const SkinLook& look : SkinLooks())
      for (bool locked : {false, true}) {
        Sprite s;
        ResolveStoreSprite(std::string(locked ? "portrait-locked:Skin." : "portrait:Skin.") + look.name, s);
        benchmark::DoNotOptimize(s.texture.get());
      }
    ++n;
  }
  state.counters["drawn"] = SkinPortraitsDrawn();
  state.counters["peak_rss_kib"] = double(bench::PeakRssKiB());
}
BENCHMARK(BM_AllPortraits)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllPortraits)->Iterations(100)->Unit(benchmark::kMicrosecond)->Name("BM_AllPortraits/already_drawn");

void BM_PutSkinOnBall(benchmark::State& state) {
  Runtime rt;
  RegisterSkinLookTemplates();
  const SkinLook& look = SkinLooks()[size_t(state.range(0))];
  state.SetLabel(look.name);
  const Template root = Templates::Get(std::string("Skin.") + look.name);
  uint64_t allocs = 0, builds = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    GameObject* d = Instantiate(root);
    auto* skin = d->GetComponent<SkinBehaviour>();
    GameObject* g = Instantiate(skin->Prefab());
    GameObject* t = skin->TrailPrefab() ? Instantiate(skin->TrailPrefab()) : nullptr;
    GameObject* e = skin->SpecialHitEffectPrefab() ? Instantiate(skin->SpecialHitEffectPrefab()) : nullptr;
    allocs += bench::AllocationCount() - before;
    ++builds;
    for (GameObject* go : {d, g, t, e})
      if (go) rt.DestroyNow(go);
  }
  state.counters["allocs_per_build"] = double(allocs) / double(builds);
}
BENCHMARK(BM_PutSkinOnBall)->Arg(0)->Arg(7)->Arg(10)->Arg(11)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
