#include "game/scenes/Scenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

void RegisterScenes() {
  // Start-up scene: its only job so far is to hand over to the game scene.
  engine::SceneManager::Register("Boot", [] {
    engine::GameObject::Create("Boot");
    engine::SceneManager::LoadScene("Game");
  });
  // The game scene; the run, the level and the pages are built here as they land.
  engine::SceneManager::Register("Game", [] { engine::GameObject::Create("Game"); });
}

}  // namespace game
