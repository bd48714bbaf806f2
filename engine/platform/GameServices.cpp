/*
 * Keeps one process-wide slot for the services and one for their screens; Current fills an empty
 * services slot on demand, and Install swaps that slot alone, so the screens outlast a swap.
 */
#include "engine/platform/GameServices.h"

#include "engine/core/Paths.h"
#include "engine/platform/DesktopGameServices.h"

namespace engine::game_services {

namespace {

struct Registry {
  std::unique_ptr<GameServices> services;
  GameServicesScreens* screens = nullptr;
};

Registry& R() {
  // Built at the first call, so static initializers elsewhere can use it too.
  static Registry registry;
  return registry;
}

}  // namespace

GameServices& Current() {
  Registry& r = R();
  if (!r.services) {
    // Made on the data directory current now, so a test that moved it gets its own cloud.
    DesktopGameServicesOptions options;
    options.cloudDirectory = Paths::persistentDataPath() + "cloud";
    options.autoPlayerName = "Player";
    options.deliverOnNextFrame = true;
    r.services = std::make_unique<DesktopGameServices>(std::move(options));
  }
  return *r.services;
}

// References from an earlier Current() die with the returned pointer, which is null when the slot
// was empty.
std::unique_ptr<GameServices> Install(std::unique_ptr<GameServices> services) {
  std::unique_ptr<GameServices> previous = std::move(R().services);
  R().services = std::move(services);
  return previous;
}

void SetScreens(GameServicesScreens* screens) { R().screens = screens; }

GameServicesScreens* Screens() { return R().screens; }

}  // namespace engine::game_services
