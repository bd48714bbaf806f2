// Game services' screens benchmark: the booted game scene (headless, no drawing) with the
// services' screens on an object of their own.
//
//   BM_MenuIdleAfterPages   a menu frame once the leaderboards and achievements pages have
//                           been opened and closed (they stay built, hidden, with the scene)
//   BM_AchievementsOpenFrame a frame with the achievements page open
//   BM_BusyShowHide         the busy layer up for a frame and down for a frame, as every run
//                           end's cloud save does
// Reported per iteration: CPU time, allocs (operator new on the main thread). Target: no
// allocation in the idle menu frame and in the busy layer's show and hide.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/BootedGame.h"
#include "engine/core/GameObject.h"
#include "engine/platform/GameServices.h"
#include "game/shell/GameServicesConfig.h"
#include "game/ui/GameServicesPages.h"
#include "game/ui/UIAchievementsPage.h"
#include "game/ui/UIBusyOverlay.h"
#include "game/ui/UIController.h"
#include "game/ui/UILeaderboardsPage.h"

using namespace engine;

namespace {

struct PagesScene : bench::BootedGame {
  GameServicesPages* screens = nullptr;

  PagesScene() : BootedGame("pages_bench") {
    GameObject* holder = GameObject::Create("Screens");
    GameObject::DontDestroyOnLoad(holder);
    screens = holder->AddComponent<GameServicesPages>();
    UIBusyLayer::Build(holder->transform());

    // Both pages shown with data and closed again, so they exist, hidden, as after a visit.
    LeaderboardScores board;
    board.boardId = GameServicesConfig::Shipped().leaderboards[0].id;
    for (int i = 1; i <= 7; ++i) {
      LeaderboardEntry e;
      e.playerId = "p" + std::to_string(i);
      e.playerName = "Player " + std::to_string(i);
      e.value = 1000 - 100 * i;
      e.rank = i;
      board.top.push_back(e);
    }
    board.player = board.top[2];
    board.entryCount = 7;
    screens->ShowLeaderboards({board});
    rt->RunFrames(30);
    UIController::HidePage<UILeaderboardsPage>();
    rt->RunFrames(30);
    std::vector<AchievementState> states(3);
    for (size_t i = 0; i < states.size(); ++i) {
      states[i].id = GameServicesConfig::Shipped().achievements[i].id;
      states[i].unlocked = true;
    }
    screens->ShowAchievements(states);
    rt->RunFrames(30);
    UIController::HidePage<UIAchievementsPage>();
    rt->RunFrames(30);
  }
  // The busy layer's count goes before the scene and its data directory do.
  ~PagesScene() { UIBusyOverlay::Reset(); }
};

void BM_MenuIdleAfterPages(benchmark::State& state) {
  PagesScene scene;
  scene.rt->RunFrames(60);
  bench::CountMainThreadAllocs(state, [&] { scene.rt->Frame(); });
}
BENCHMARK(BM_MenuIdleAfterPages)->Unit(benchmark::kMicrosecond)->Iterations(1200);

void BM_AchievementsOpenFrame(benchmark::State& state) {
  PagesScene scene;
  UIController::ShowPage(UIController::GetPage<UIAchievementsPage>());
  scene.rt->RunFrames(60);
  bench::CountMainThreadAllocs(state, [&] { scene.rt->Frame(); });
}
BENCHMARK(BM_AchievementsOpenFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_BusyShowHide(benchmark::State& state) {
  PagesScene scene;
  // Once first, as the start-up's load does before any run.
  UIBusyOverlay::Show();
  scene.rt->RunFrames(30);
  UIBusyOverlay::Hide();
  scene.rt->Frame();
  bench::CountMainThreadAllocs(state, [&] {
    UIBusyOverlay::Show();
    scene.rt->Frame();
    UIBusyOverlay::Hide();
    scene.rt->Frame();
  });
}
BENCHMARK(BM_BusyShowHide)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
