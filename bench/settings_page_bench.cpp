// Settings page benchmark: the game scene (headless, no drawing) with the settings page.
//
//   BM_SettingsFirstOpen     building the page and its notice over the menu and showing it,
//                            as the first press of the menu's settings button does in a scene
//   BM_SettingsOpenFrame     a frame with the page open
//   BM_MenuIdleAfterSettings a menu frame once the page has been opened and closed (it stays
//                            built, hidden, with the scene)
//   BM_LanguageSwitch        choosing another language in the list (every label on screen is
//                            set again), back and forth
// Reported per iteration: CPU time, allocs (operator new on the main thread). Target: no
// allocation in the open page's frame and in the idle menu frame.
#include <benchmark/benchmark.h>

#include "bench/support/BootedGame.h"
#include "engine/core/Scene.h"
#include "engine/ui/Dropdown.h"
#include "game/ui/UIController.h"
#include "game/ui/UISettingPage.h"

using namespace engine;

namespace {

void BM_SettingsFirstOpen(benchmark::State& state) {
  bench::BootedGame scene("settings_bench");
  bench::MarkMainThread();
  uint64_t allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SceneManager::LoadScene("Game");  // a fresh scene: the page is not built yet
    scene.rt->RunFrames(5);
    state.ResumeTiming();
    const uint64_t before = bench::MainThreadAllocationCount();
    UISettingPage::Open();
    allocs += bench::MainThreadAllocationCount() - before;
  }
  state.counters["allocs"] = benchmark::Counter(double(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SettingsFirstOpen)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_SettingsOpenFrame(benchmark::State& state) {
  bench::BootedGame scene("settings_bench");
  UISettingPage::Open();
  scene.rt->RunFrames(60);
  bench::CountMainThreadAllocs(state, [&] { scene.rt->Frame(); });
}
BENCHMARK(BM_SettingsOpenFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_MenuIdleAfterSettings(benchmark::State& state) {
  bench::BootedGame scene("settings_bench");
  UISettingPage::Open();
  scene.rt->RunFrames(30);
  UIController::HidePage<UISettingPage>();
  scene.rt->RunFrames(60);
  bench::CountMainThreadAllocs(state, [&] { scene.rt->Frame(); });
}
BENCHMARK(BM_MenuIdleAfterSettings)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_LanguageSwitch(benchmark::State& state) {
  bench::BootedGame scene("settings_bench");
  UISettingPage::Open();
  scene.rt->RunFrames(30);
  Dropdown* list = UIController::GetPage<UISettingPage>()->languageDropdown.Get();
  int next = 1;
  bench::CountMainThreadAllocs(state, [&] {
    list->SetValue(next);
    next = next == 1 ? 0 : 1;
    scene.rt->Frame();
  });
}
BENCHMARK(BM_LanguageSwitch)->Unit(benchmark::kMicrosecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
