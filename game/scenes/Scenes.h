// The game's scenes in build order: "Init" (start-up: the Initialiser, the logo and the
// loading screen) and "Game" (the run). The loading flow loads the scene that follows
// the start-up scene; a restart reloads "Game" by name.
#pragma once

namespace game {

/// The scenes' ids as the designers numbered them (not their build indices).
enum class Scenes : int { Init = 0, Game = 2 };

/// Registers every scene builder with the engine's scene manager, in build order.
void RegisterScenes();

}  // namespace game
