// SkinLooks: the twelve ball skins the store sells. Each skin is two templates:
// "Skin.<Name>" (a root carrying the SkinBehaviour the ball reads) and
// "Skin.<Name>.Graphics" (the ball graphics put under the ball's skin holder, also shown
// by the store's turntable preview).
//
// A skin's look is data (SkinLook): the ball's colours and surface pattern (drawn by the
// "Pogo/SkinBall" shader), small extra parts, the trail, the sparks the trail sheds, the
// landing burst, how the ball turns and its sounds. The templates and the store's
// portraits are both made from it, so the cell picture always matches the ball.
#pragma once

#include <span>
#include <string_view>

#include "engine/core/Math.h"
#include "game/run/SkinBehaviour.h"

namespace game {

/// Surface patterns of the skin shader (the values of its _Pattern property).
enum class SkinPattern : int {
  Plain = 0,
  Bands = 1,
  Zigzag = 2,
  Speckles = 3,
  Stars = 4,
  Facets = 5,
  Rainbow = 6,
  Seams = 7,
  Waves = 8,
  Segments = 9,
  Scales = 10,
};

/// Small parts added to the ball.
enum class SkinExtra : int {
  None = 0,
  Shine,      // a pale highlight blob (the classic golden ball)
  IceShards,  // crystal shards sticking out
  Sprout,     // two leaves and a stem on top
  Rings,      // two metal rings around the ball
  SpiritTail, // a glowing core and a tail of fading puffs behind
  Halo,       // a glowing shell around the ball
  Crest,      // a fan of feathers behind and above
  GlowRing,   // one thin glowing ring
  Bolts,      // short spikes all round, like sparks frozen in place
};

/// The ribbon left behind the ball. width 0: the shared default trail.
struct SkinTrail {
  engine::Color head, tail;
  float time = 0, width = 0;
  bool additive = false;
};

/// Particles shed along the way (world space). rate 0: none. The trail's combo particles
/// (emitted at the rate the combo tier asks for) use the same look.
struct SkinSparks {
  engine::Color from, to;
  float rate = 0, lifetime = 0.5f, speed = 0.5f, size = 0.15f, gravity = 0;
};

/// The landing burst. count 0: the shared landing effect tinted with the ball's colour.
struct SkinBurst {
  engine::Color from, to;
  int count = 0;
  float speed = 3, size = 0.18f, gravity = 0.6f;
};

/// The look of one skin, as data.
struct SkinLook {
  const char* name = "";  // "Sunny": templates "Skin.Sunny" and "Skin.Sunny.Graphics"
  engine::Color base;     // body colour (also the landing-effect and appearing colour)
  engine::Color accent;   // pattern colour
  engine::Color rim;      // silhouette light; alpha is its strength
  SkinPattern pattern = SkinPattern::Plain;
  float patternScale = 4, patternGlow = 0, gloss = 0.3f, emission = 0;
  float alpha = 1;      // below 1: a see-through body
  bool unlit = false;   // flat colour (the classic golden ball)
  SkinExtra extra = SkinExtra::None;
  RotationMode rotation = RotationMode::Spin;
  SkinTrail trail;
  SkinSparks sparks;
  SkinBurst burst;
  const char* landingSounds = "thump";  // a style of the landing-sound bank
  const char* gameOverSound = nullptr;  // a skin game-over sound (SkinGameOverSound), or none
};

/// All skins, in store order (the free golden ball first).
std::span<const SkinLook> SkinLooks();

/// The look named `name` ("Sunny") or by its template ("Skin.Sunny" / "Skin.Sunny.Graphics");
/// null when there is none.
const SkinLook* FindSkinLook(std::string_view name);

/// Registers the two templates of every skin. Safe to call more than once.
void RegisterSkinLookTemplates();

}  // namespace game
