// The game scene: camera, ball, level, pages, pools and the run controller.
#pragma once

namespace game {

/// Builds every object of the game scene (registered as "Game").
void BuildGameScene();
/// Registers the templates the game scene and its pools instantiate.
void RegisterGameTemplates();

}  // namespace game
