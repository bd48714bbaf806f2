// SkinLooks: the twelve ball skins the store sells. Each skin is two templates:
// "Skin.<Name>" (a root carrying the SkinBehaviour the ball reads) and
// "Skin.<Name>.Graphics" (the ball graphics put under the ball's skin holder, also shown
// by the store's turntable preview).
#pragma once

#include <span>
#include <string_view>

#include "engine/core/Math.h"

namespace game {

/// The look of one skin, as data: the templates and the store portraits are built from it.
struct SkinLook {
  const char* name;           // "Sunny": templates "Skin.Sunny" and "Skin.Sunny.Graphics"
  engine::Color base;         // the ball's body colour
  engine::Color accent;       // highlight / pattern colour
  const char* landingSounds;  // a style of the landing sound bank ("thump", "glass", ...)
};

/// All skins, in store order (the free golden ball first).
std::span<const SkinLook> SkinLooks();

/// The look named `name` ("Sunny") or by its template ("Skin.Sunny" / "Skin.Sunny.Graphics");
/// null when there is none.
const SkinLook* FindSkinLook(std::string_view name);

/// Registers the two templates of every skin. Safe to call once per process.
void RegisterSkinLookTemplates();

}  // namespace game
