// HitEffectController: swaps and plays the landing effect.
#include "game/run/HitEffectController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

void HitEffectController::Init(engine::ParticleSystem* particleRef) {
  // Passing the current system again skips the detaching and only re-centres it. Passing null puts
  // the old one away and leaves no effect.
  if (particle && particle != particleRef) {
    particle->transform()->SetParent(nullptr, true);
    particle->gameObject()->SetActive(false);
  }
  particle = particleRef;
  if (!particle) return;
  particle->transform()->SetParent(transform(), false);
  particle->transform()->SetLocalPosition({0, 0, 0});
  particle->gameObject()->SetActive(true);
}

void HitEffectController::Play(engine::Vector3 position) {
  // The controller moves even without an effect; moving first makes the particles start at the
  // landing point.
  transform()->SetPosition(position);
  if (particle) particle->Play();
}
