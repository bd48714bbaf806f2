#include "game/store/StoreSprites.h"

#include "engine/ui/Icons.h"

namespace game {

bool ResolveStoreSprite(std::string_view name, engine::Sprite& out) {
  constexpr std::string_view kIcon = "icon:";
  if (name.substr(0, kIcon.size()) == kIcon) {
    engine::Icon icon;
    if (!engine::IconFromName(name.substr(kIcon.size()), icon)) return false;
    out = engine::Sprite::FromIcon(icon);
    return true;
  }
  return false;
}

}  // namespace game
