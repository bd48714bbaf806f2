// ShieldPlaformBehaviour: the see-through pad in every gap column. Only a shielded (or
// ultra-combo) ball bounces on it; it lights up when hit and fades out over half a second.
// It has no collision box of its own, only the trigger the ball's rule reacts to.
#pragma once

#include "game/level/Platform.h"

namespace engine { class MeshRenderer; }

class ShieldPlaformBehaviour : public Platform {
 public:
  engine::MeshRenderer* graphicsRenderer = nullptr;
  engine::RoutineHandle fadeCoroutine;
  float maxAlphaValue = 0.7f;

  static constexpr float fadeDuration = 0.5f;

  /// The ball bounced on the pad: show it and fade it out.
  void OnHit();

  void Awake() override;
  void OnEnable() override;

 private:
  engine::Routine Fade();
  void SetAlpha(float alpha);
};
