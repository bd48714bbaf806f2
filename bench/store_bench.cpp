// Store page benchmark: the booted game scene (headless, no drawing) with the skin store
// open on a tab of seven skins, and the player tapping through them.
//
//   BM_StoreSelectSkin   one tap on the next cell and the frame that follows: the store
//                        selects the skin, the page returns every cell to the "StoreItem"
//                        pool and fills the grid again, the ball puts the skin on
//   BM_StoreOpenFrame    a frame with the store open and nothing tapped
// Reported per iteration: CPU time (the benchmark's time), allocs (operator new on the
// main thread) and peak_rss_kib. Target: a tap answers well inside one 60 Hz frame
// (under 2 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/BootedGame.h"
#include "engine/ui/Button.h"
#include "game/store/StoreController.h"
#include "game/store/UIStoreItem.h"
#include "game/store/UIStoreItemsGrid.h"
#include "game/store/UIStorePage.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMainMenu.h"

using namespace engine;

namespace {

struct StoreScene : bench::BootedGame {
  StoreScene() : BootedGame("store_bench") {
    // Seven skins on one tab, the first one free.
    auto db = std::make_shared<StoreDatabase>();
    TabData& tab = db->tabs.emplace_back();
    tab.uniqueId = "tab_bench";
    tab.name = "StoreTab_Classic";
    const char* names[] = {"Sunny", "Pebble", "Ember", "Frost", "Tide", "Volt", "Meadow"};
    int id = 0;
    for (const char* name : names) {
      ProductData& p = db->products.emplace_back();
      p.uniqueId = name;
      p.name = std::string("Skin_") + name;  // the text key of the skin's name
      p.id = id;
      p.cost = id == 0 ? 0 : 100 * id;
      ++id;
      p.prefab = Templates::Get(std::string("Skin.") + name);
    }
    StoreController::instance->database = db;
    StoreController::Init();
    UIController::GetPage<UIMainMenu>()->storeButton->Press();
    rt->RunFrames(60);
  }
};

void BM_StoreSelectSkin(benchmark::State& state) {
  StoreScene scene;
  UIStoreItemsGrid* grid = UIController::GetPage<UIStorePage>()->storeGrid.Get();
  size_t next = 1;
  bench::CountMainThreadAllocs(state, [&] {
    UIStoreItem* cell = grid->StoreItemsList()[next % grid->StoreItemsList().size()].Get();
    cell->button->Press();
    scene.rt->Frame();
    ++next;
  });
  state.counters["peak_rss_kib"] = double(bench::PeakRssKiB());
}
BENCHMARK(BM_StoreSelectSkin)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_StoreOpenFrame(benchmark::State& state) {
  StoreScene scene;
  bench::CountMainThreadAllocs(state, [&] { scene.rt->Frame(); });
}
BENCHMARK(BM_StoreOpenFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
