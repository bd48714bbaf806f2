// The game's scenes in build order: "Boot" (start-up) and "Game" (the run).
#pragma once

namespace game {

/// Registers every scene builder with the engine's scene manager, in build order.
void RegisterScenes();

}  // namespace game
