/*
 * Reads and checks the start-up settings first and creates objects only once all of them have
 * passed, so a rejected asset leaves no half-built scene. One reader and one ok flag run through
 * the checks, and the first failure skips the later ones. The values then go to the Initialiser,
 * whose object also carries the services' pages and is the parent of the system canvas.
 */
#include "game/scenes/InitScene.h"

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/JsonRead.h"
#include "engine/core/GameObject.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIFactory.h"
#include "game/shell/Initialiser.h"
#include "game/ui/GameServicesPages.h"
#include "game/ui/LoadingGraphics.h"
#include "game/ui/UIBusyOverlay.h"

using namespace engine;

namespace game {

namespace {
// Above the pages, below the message panel and the loading screen.
constexpr int kSystemCanvasOrder = 800;
}  // namespace

void BuildInitScene() {
  const nlohmann::json& asset = Assets::RequireJson("init_settings");
  JsonReader reader = Assets::ReaderFor("init_settings");
  auto settings = std::make_shared<ProjectInitSettings>();
  ScreenSettings screen;
  std::string operatingSystem;
  bool ok = ProjectInitSettings::FromJson(asset, *settings, reader);
  // The section is optional: without it, screen stays as constructed.
  if (ok && asset.contains("screenSettings")) {
    reader.Push("screenSettings");
    ok = screen.LoadFields(asset["screenSettings"], reader);
    reader.Pop();
  }
  ok = ok && reader.String(asset, "operatingSystem", operatingSystem, 256);
  // The store's address: the version check fetches and the update prompt opens its pages.
  std::string storeAddress;
  ok = ok && reader.String(asset, "storeAddress", storeAddress, 512);
  if (ok && !storeAddress.empty() && (storeAddress.rfind("https://", 0) != 0 || !IsOpenableURL(storeAddress))) {
    reader.Push("storeAddress");
    ok = reader.Fail("must be an https:// address of printable characters");
  }
  if (!ok) {
    Assets::Fatal(reader.error());
    return;
  }

  LoadingGraphics* loading = LoadingGraphics::Build();
  GameObject* go = GameObject::Create("Initialiser");
  Canvas* system = UIFactory::CreateCanvas("SystemCanvas", kSystemCanvasOrder);
  system->transform()->SetParent(go->transform(), false);
  auto* initialiser = go->AddComponent<Initialiser>();
  initialiser->initSettings = std::move(settings);
  initialiser->systemCanvas = system;
  initialiser->loadingUI = loading;
  initialiser->screenSettings = screen;
  initialiser->operatingSystem = operatingSystem;
  // With an empty address the Initialiser's own storeAddress is left as it was.
  if (!storeAddress.empty()) initialiser->storeAddress = std::move(storeAddress);
  // The services' screens and the busy layer live as long as the start-up object.
  go->AddComponent<GameServicesPages>();
  UIBusyLayer::Build(go->transform());
}

}  // namespace game
