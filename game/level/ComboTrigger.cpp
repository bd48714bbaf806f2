// ComboTrigger: counting a combo landing on entry, the shared in-trigger count, and the
// trigger's way back to its pool.
#include "game/level/ComboTrigger.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolManager.h"
#include "game/level/Platform.h"
#include "game/run/PhysicsHelper.h"
#include "game/run/PlayerController.h"

using namespace engine;

namespace {
bool IsPlayer(const Collider2D* other) {
  return other && other->gameObject()->CompareTag(PhysicsHelper::TagPlayer);
}
}  // namespace

bool ComboTrigger::IsHittedComboPlatform() {
  if (collisionsCount == 1) return true;
  collisionsCount = 0;
  return false;
}

void ComboTrigger::Start() {
  // Every pooled trigger starts once per scene: one name, made once, not a temporary each.
  static const std::string kHitEffectPool = "ComboColumnHitParticle";
  if (PoolManager::PoolExists(kHitEffectPool)) platformHitEffectPool = PoolManager::GetPoolByName(kHitEffectPool);
}

void ComboTrigger::Initialize(Platform* platformRef) {
  leaving_ = Leaving::No;
  platform = platformRef;
  if (platform) transform()->SetParent(platform->transform(), true);
  if (platformHighlight) platformHighlight->SetActive(true);
  collisionsCount = 0;
  isActive = true;
}

void ComboTrigger::OnTriggerEnter2D(Collider2D* other) {
  if (!IsPlayer(other)) return;
  playerInside_ = true;
  if (!isActive || collisionsCount != 0) return;
  float dx = other->transform()->position().x - transform()->position().x;
  if (std::fabs(dx) > maxCountingOffsetX) return;
  PlayerController::OnComboPlatformHitted();
  if (platform) platform->DisableComboLook(false);
  collisionsCount += 1;
  Disable();
}

void ComboTrigger::OnTriggerExit2D(Collider2D* other) {
  if (!IsPlayer(other)) return;
  playerInside_ = false;
  collisionsCount = std::clamp(collisionsCount - 1, 0, 1);
}

// A trigger that leaves the world with the ball still inside gets no exit call, so it
// gives its share of the count back here; otherwise the next landing anywhere would still
// read as the counted one.
void ComboTrigger::OnDisable() {
  if (playerInside_) {
    playerInside_ = false;
    collisionsCount = std::clamp(collisionsCount - 1, 0, 1);
  }
}

void ComboTrigger::Disable() {
  if (platformHitEffectPool) platformHitEffectPool->GetPooledObject(transform()->position());
  isActive = false;
  if (platformHighlight) platformHighlight->SetActive(false);
  leaving_ = Leaving::Detach;
  leaveIn_ = 3.0f;
}

void ComboTrigger::FastDisable() {
  leaving_ = Leaving::No;
  isActive = false;
  Detach();
  gameObject()->SetActive(false);
}

void ComboTrigger::Detach() {
  // Back under the pools' container (the scene root when there is none).
  transform()->SetParent(PoolManager::ObjectsContainerTransform(), true);
  platform = nullptr;
}

// Detaching waits for the next frame: the count is made inside the physics contact calls,
// and the platform's own rules may still be walking its children there.
void ComboTrigger::Update() {
  if (leaving_ == Leaving::No) return;
  if (leaving_ == Leaving::Detach) {
    Detach();
    leaving_ = Leaving::Wait;
    return;
  }
  leaveIn_ -= Time::deltaTime();
  if (leaveIn_ > 0) return;
  leaving_ = Leaving::No;
  gameObject()->SetActive(false);
}
