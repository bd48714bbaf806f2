// StoreSprites: the pictures the store database names: "icon:<name>" (a drawn icon),
// "portrait:<skin template>" (the skin's ball as its cell picture) and
// "portrait-locked:<skin template>" (the same, darkened behind a lock).
#pragma once

#include <string_view>

#include "engine/ui/Sprite.h"

namespace game {

/// Fills `out` with the named picture; false (and `out` untouched) for a name of no known
/// form or an unknown icon or skin.
bool ResolveStoreSprite(std::string_view name, engine::Sprite& out);

}  // namespace game
