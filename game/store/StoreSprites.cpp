/*
 * Tells picture names apart by prefix, then looks up the rest as an icon or a skin; `out` is
 * written only after that lookup succeeds.
 */
#include "game/store/StoreSprites.h"

#include "engine/ui/Icons.h"
#include "game/store/SkinLooks.h"
#include "game/store/SkinPortraits.h"

namespace game {

namespace {

// The skin named by a template name ("Skin.Sunny"); null for anything else.
const SkinLook* SkinByTemplate(std::string_view name) {
  constexpr std::string_view kSkin = "Skin.";
  if (name.substr(0, kSkin.size()) != kSkin) return nullptr;
  const SkinLook* look = FindSkinLook(name);
  // A look counts only if its own name equals the text after "Skin."; one found under another name
  // gives null.
  return look && name.substr(kSkin.size()) == look->name ? look : nullptr;
}

}  // namespace

bool ResolveStoreSprite(std::string_view name, engine::Sprite& out) {
  constexpr std::string_view kIcon = "icon:";
  constexpr std::string_view kPortrait = "portrait:";
  constexpr std::string_view kLocked = "portrait-locked:";
  if (name.substr(0, kIcon.size()) == kIcon) {
    engine::Icon icon;
    if (!engine::IconFromName(name.substr(kIcon.size()), icon)) return false;
    out = engine::Sprite::FromIcon(icon);
    return true;
  }
  const bool locked = name.substr(0, kLocked.size()) == kLocked;
  if (locked || name.substr(0, kPortrait.size()) == kPortrait) {
    // "portrait-locked:Skin.Sunny" loses its 16-character prefix here, leaving "Skin.Sunny" to
    // look up; `locked` then picks the darkened picture.
    const SkinLook* look = SkinByTemplate(name.substr(locked ? kLocked.size() : kPortrait.size()));
    if (!look) return false;
    out = SkinPortrait(*look, locked);
    return true;
  }
  return false;
}

}  // namespace game
