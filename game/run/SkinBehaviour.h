// SkinBehaviour: the descriptor on a skin's template: the graphics to put on the ball, the
// landing-effect colour, how the ball turns, and the skin's own effect, trail and sounds.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/RecyclingAllocator.h"

#include "engine/audio/AudioClip.h"

enum class RotationMode : int { Spin = 0, Tilting = 1 };

class SkinBehaviour : public engine::Component {
 public:
  engine::Template prefab;                  // the skin graphics
  engine::Color hitEffectColor = engine::Color::white();
  RotationMode rotationMode = RotationMode::Spin;
  engine::Template specialHitEffectPrefab;  // may be empty
  engine::Template trailPrefab;             // may be empty
  // Recycled: the skin's template is built again with every game scene.
  using SoundList = std::vector<engine::AudioClipPtr, engine::RecyclingAllocator<engine::AudioClipPtr>>;
  SoundList hitSounds;
  engine::AudioClipPtr gameOverSound;

  const engine::Template& Prefab() const { return prefab; }
  engine::Color HitEffectColor() const { return hitEffectColor; }
  RotationMode GetRotationMode() const { return rotationMode; }
  const engine::Template& SpecialHitEffectPrefab() const { return specialHitEffectPrefab; }
  const engine::Template& TrailPrefab() const { return trailPrefab; }
  const SoundList& HitSounds() const { return hitSounds; }
  const engine::AudioClipPtr& GameOverSound() const { return gameOverSound; }
};
