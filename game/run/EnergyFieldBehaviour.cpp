// EnergyFieldBehaviour: the field's idle look and its flare.
#include "game/run/EnergyFieldBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

void EnergyFieldBehaviour::OnPickedUp() {
  if (!onBecameActiveParticle) return;
  onBecameActiveParticle->SetActive(true);
  // SetActive changes nothing on a flare that is already on, so Play is what restarts it when the
  // field is touched again before its next OnEnable.
  if (auto* ps = onBecameActiveParticle->GetComponent<engine::ParticleSystem>()) ps->Play();
}

void EnergyFieldBehaviour::OnEnable() {
  if (normalParticleObject) normalParticleObject->SetActive(true);
  if (onBecameActiveParticle) onBecameActiveParticle->SetActive(false);
}
