#include "game/scenes/InitScene.h"

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIFactory.h"
#include "game/shell/Initialiser.h"
#include "game/ui/LoadingGraphics.h"

using namespace engine;

namespace game {

namespace {
// Above the pages, below the message panel and the loading screen.
constexpr int kSystemCanvasOrder = 800;
}  // namespace

void BuildInitScene() {
  const nlohmann::json& asset = Assets::RequireJson("init_settings");
  auto settings = std::make_shared<ProjectInitSettings>();
  std::string error;
  if (!ProjectInitSettings::FromJson(asset, *settings, error)) {
    Assets::Fatal("init_settings.json: " + error);
    return;
  }
  ScreenSettings screen;
  if (asset.contains("screenSettings") && !screen.LoadFields(asset["screenSettings"], error)) {
    Assets::Fatal("init_settings.json: screenSettings: " + error);
    return;
  }
  std::string operatingSystem;
  if (asset.contains("operatingSystem")) {
    if (!asset["operatingSystem"].is_string()) {
      Assets::Fatal("init_settings.json: operatingSystem: expected a text");
      return;
    }
    operatingSystem = asset["operatingSystem"].get<std::string>();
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
}

}  // namespace game
