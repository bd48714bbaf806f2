// CoinBehaviour: sparkle, flight under the magnet, collection and the pick-up effect.
#include "game/run/CoinBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolManager.h"
#include "game/run/PhysicsHelper.h"
#include "game/run/RunStats.h"
#include "game/store/CurrenciesController.h"

using namespace engine;

namespace {
Pool* FindPool(const char* name) {
  return PoolManager::PoolExists(name) ? PoolManager::GetPoolByName(name) : nullptr;
}
}  // namespace

void CoinBehaviour::Awake() { transformRef = transform(); }

void CoinBehaviour::OnEnable() {
  if (!particleRef) return;
  const bool high = transformRef->position().y > relaxHeight;
  particleRef->SetActive(!high || Random::value() < 0.3f);
}

void CoinBehaviour::OnDisable() {
  currentSpeed = 0;
  if (!isInited) {  // the pool's own set-up: no effect
    isInited = true;
    return;
  }
  if (IsDestroying() || !PoolManager::instance) return;  // the scene is closing
  const Vector3 p = transformRef->position();
  if (p.y < relaxHeight) {
    if (!pickUpParticlePool) pickUpParticlePool = FindPool("CoinPickUpParticle");
    if (pickUpParticlePool) pickUpParticlePool->GetPooledObject(p);
  } else {
    if (!pickUpParticleRelaxPool) pickUpParticleRelaxPool = FindPool("CoinPickUpRelaxParticle");
    if (pickUpParticleRelaxPool) pickUpParticleRelaxPool->GetPooledObject(p);
  }
}

void CoinBehaviour::MoveToPosition(Vector3 position) {
  const float dt = Time::deltaTime();
  if (currentSpeed < magnet_speed) currentSpeed += axceleration * dt;
  else if (currentSpeed < magnet_speed * 2) currentSpeed += axceleration * 0.5f * dt;
  transformRef->SetPosition(Vector3::MoveTowards(transformRef->position(), position, currentSpeed * dt));
}

// The ball collects the coin: its value is credited to the coin balance at once (so it is
// saved even if the run never reaches its game-over page), counted for the run's figure,
// and the coin disappears (which shows the pick-up effect).
void CoinBehaviour::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !other->gameObject()->CompareTag(PhysicsHelper::TagPlayer)) return;
  RunStats::lastCoins += value;
  CurrenciesController::Add(Currency::Type::Coins, value);
  gameObject()->SetActive(false);
}
