// SkinPortraits: the store cells' pictures of each skin: the skin's ball drawn on the CPU
// from its look (shaded disc, surface pattern, rim light and its extra parts), and a locked
// form of it (desaturated, darkened, with a padlock).
//
// Pictures are drawn the first time they are asked for (or ahead, on a helper thread, while
// a SkinPortraitPreparation lives) and packed into one atlas of their own; the atlas pages
// upload to GL at their first draw, so this works headless.
#pragma once

#include <cstdint>
#include <memory>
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

/// Portraits drawn so far in this process (on any thread).
int SkinPortraitsDrawn();

/// While it lives, a helper thread draws every portrait (after the first 1.5 s, which
/// belong to start-up), so the store's first visit only packs them into the atlas instead
/// of drawing them then. Portraits asked for before the thread is done are drawn where they
/// are asked for. Destroying it stops the thread early and waits for it; Wait lets it finish.
class SkinPortraitPreparation {
 public:
  SkinPortraitPreparation();
  ~SkinPortraitPreparation();
  SkinPortraitPreparation(const SkinPortraitPreparation&) = delete;
  SkinPortraitPreparation& operator=(const SkinPortraitPreparation&) = delete;
  /// Waits until every portrait is drawn.
  void Wait();

 private:
  struct Job;
  std::unique_ptr<Job> job_;
};

}  // namespace game
