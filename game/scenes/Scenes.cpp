#include "game/scenes/Scenes.h"

#include "engine/core/Scene.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/InitScene.h"
#include "game/shell/SaveController.h"

namespace game {

void RegisterScenes() {
  engine::SceneManager::Register("Init", BuildInitScene);
  engine::SceneManager::Register("Game", [] {
    // Start-up has loaded the save file; a game scene loaded on its own loads it here.
    if (!SaveController::IsSaveLoaded()) SaveController::Initialise(false, false);
    BuildGameScene();
  });
}

}  // namespace game
