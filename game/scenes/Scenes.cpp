#include "game/scenes/Scenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/scenes/GameScene.h"
#include "game/shell/SaveController.h"

namespace game {

void RegisterScenes() {
  // Start-up scene: loads the save file and hands over to the game scene.
  engine::SceneManager::Register("Boot", [] {
    engine::GameObject::Create("Boot");
    if (!SaveController::IsSaveLoaded()) SaveController::Initialise(false, false);
    engine::SceneManager::LoadScene("Game");
  });
  engine::SceneManager::Register("Game", [] {
    // Until the start-up scene loads the save, the game scene loads it when it first opens.
    if (!SaveController::IsSaveLoaded()) SaveController::Initialise(false, false);
    BuildGameScene();
  });
}

}  // namespace game
