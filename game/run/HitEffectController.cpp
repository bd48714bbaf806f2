#include "game/run/HitEffectController.h"

#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

void HitEffectController::Init(engine::ParticleSystem* effect) { effect_ = effect; }

void HitEffectController::Play(engine::Vector3 position) {
  ++playedCount;
  if (!effect_) return;
  effect_->transform()->SetPosition(position);
  effect_->gameObject()->SetActive(true);
  effect_->Play();
}
