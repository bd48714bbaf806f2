// LevelTemplates: the level's templates (one per platform kind, the background column,
// the moving platforms' guideline parts, and the level's own markers: warning sign,
// canyon trigger, level border, flying cliff) and the scene set-up of the generator: its
// pools, settings, right spawn origin, the recycler behind the view and the background
// movement.
#pragma once

class CameraController;
class PoolManager;
class SpawnController;

namespace game {

/// Pool names the level hands objects out of, with pool sizes.
struct LevelPool {
  const char* name;
  int size;
};
/// Every pool the generator looks up (platforms, background, guidelines, markers and the
/// run's items) with the size the level needs.
const LevelPool* LevelPools(int& count);

/// Registers the platform and marker templates. Item templates another part registers
/// (power-ups, portals, mobs, the combo trigger) are not replaced: call this after it.
void RegisterLevelTemplates();

/// Adds the level's pools the scene's pool list doesn't hold yet (templates by pool name).
void AddLevelPools(PoolManager* pools);

/// Sets the generator up in the game scene: the endless settings, its pools, the right
/// spawn origin ahead of the camera, the recycler behind it (given to the camera, which
/// places it per screen shape) and the background movement. Call while the scene is
/// built, once the camera rig exists.
void SetUpLevel(SpawnController* spawn, PoolManager* pools, CameraController* camera);

}  // namespace game
