// SkinPortraits: the store cells' pictures of each skin: the skin's ball drawn on the CPU
// from its look (shaded disc, surface pattern, rim light and its extra parts), and a locked
// form of it (desaturated, darkened, with a padlock).
//
// Pictures are drawn the first time they are asked for and packed into one atlas of their
// own; the atlas pages upload to GL at their first draw, so this works headless. Nothing is
// drawn at start-up unless something asks.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/Sprite.h"
#include "game/store/SkinLooks.h"

namespace game {

/// Side in pixels of a portrait.
constexpr int kSkinPortraitSize = 128;

/// Draws the portrait into a side x side RGBA8 image (top row first, not premultiplied).
void DrawSkinPortrait(const SkinLook& look, bool locked, int side, std::vector<uint8_t>& rgba);

/// The portrait of a skin as a sprite (drawn and packed on first use, then shared).
engine::Sprite SkinPortrait(const SkinLook& look, bool locked);

/// Portraits drawn so far in this process.
int SkinPortraitsDrawn();

}  // namespace game
