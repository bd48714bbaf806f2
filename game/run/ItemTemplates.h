// ItemTemplates: the templates of the run's items and effects, named after the pools that
// hand them out (power-ups, portals, mobs, the power-up disabler, coins and the coins
// magnet's pick-up, the combo trigger and its hit effect, the pick-up effects), and the
// visuals the ball carries (shield bubble, booster flame, magnet ring, combo glow, speed
// lines, the magnet zone).
#pragma once

#include <memory>
#include <string>
#include <vector>

class PlayerController;
class Pool;
class PoolManager;
class ReferenceController;

namespace game {

/// Pool names (and template names) of the run's items and effects, with pool sizes.
struct ItemPool {
  const char* name;
  int size;
};
const std::vector<ItemPool>& ItemPools();

/// Registers every item and effect template under its pool name.
void RegisterItemTemplates();

/// Adds the item pools the scene's pool list doesn't hold yet, and builds the visuals the
/// ball carries onto the scene's power-up and combo visualisers. Call while the game scene
/// is being built, after the ball and the camera exist.
void SetUpRunItems(PlayerController* player, PoolManager* pools, ReferenceController* references);

}  // namespace game
