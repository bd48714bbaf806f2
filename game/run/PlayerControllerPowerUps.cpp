// The power-up rules of the ball: the pick-ups (energy field, shield, booster, portal,
// coins magnet), the timed shield, the scripted booster flight, and taking power-ups away.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderLayers.h"
#include "game/framework/Pool.h"
#include "game/run/BoosterFloatLightBehaviour.h"
#include "game/run/CoinsMagnetBehaviour.h"
#include "game/run/ComboVisualizer.h"
#include "game/run/EnergyFieldBehaviour.h"
#include "game/run/PhysicsHelper.h"
#include "game/run/PlayerController.h"
#include "game/run/Portal.h"
#include "game/run/PowerUp.h"
#include "game/run/PowerUpVisualiser.h"
#include "game/run/RunStats.h"

using namespace engine;
using Condition = ProductData::TriggerConditionType;
using Action = ProductData::TriggerActionType;

namespace {
constexpr float kExtraShieldWindow = 0.2f;   // seconds after a landing that still allow a pass
constexpr float kPortalMoveTime = 0.5f;
constexpr float kPortalExitSpeed = 15.0f;
constexpr Vector2 kBoosterLaunch{20.0f, 2.0f};
constexpr float kBoosterSpeedLoss = 3.0f;     // vertical speed lost over the flight
constexpr float kBoosterDragFactor = -1.1f;   // horizontal drag in the last tenth, per launch speed

void SetLayerRecursive(Transform* t, int layer) {
  t->gameObject()->layer = layer;
  for (int i = 0; i < t->childCount(); ++i) SetLayerRecursive(t->GetChild(i), layer);
}
}  // namespace

// --- shield --------------------------------------------------------------------------------

void PlayerController::InitializeShield(float overrideDuration) {
  if (Routines::IsRunning(shieldAnimation)) StopRoutine(shieldAnimation);
  const float duration = overrideDuration == -1 ? PowerUp::shieldDuration : overrideDuration;
  if (gameObject()->activeInHierarchy()) shieldAnimation = StartRoutine(ShieldAnimation(duration));
  if (triggerConditionType == Condition::Shield && triggerActionType == Action::Boost) {
    ++RunStats::perks;
    BreakBooster();
    InitializeBooster(float(triggerActionTime));
  }
}

// The protection lasts the given time plus any rescue extension of this scene (a fall
// rescue lengthens the indicator, and the protection follows it).
Routine PlayerController::ShieldAnimation(float shieldDuration) {
  if (powerUpVisualiser) powerUpVisualiser->StartVisualisation(PowerUpType::Shield, shieldDuration);
  isShieldActive = true;
  co_await WaitForSeconds(shieldDuration);
  if (shieldAdditionalDuration > 0) co_await WaitForSeconds(shieldAdditionalDuration);
  isShieldActive = false;
}

// --- booster -------------------------------------------------------------------------------

void PlayerController::InitializeBooster(float boostTime) {
  state = State::HittedJumpPlatform;
  inertiaCoef = 1.5f;
  ChangeSpeedScoreAddition(boostTime);
  // One flight at a time: a booster started while another flies replaces it (two flights
  // would each take their share of vertical speed every step).
  if (Routines::IsRunning(boosterTrajectoryCoroutine)) StopRoutine(boosterTrajectoryCoroutine);
  if (gameObject()->activeInHierarchy())
    boosterTrajectoryCoroutine = StartRoutine(BoosterTrajectoryController(boostTime));
  checkForPerfectLanding = true;
  if (BoosterFloatLightBehaviour::instance) BoosterFloatLightBehaviour::instance->Activate();
  if (triggerConditionType == Condition::Boost && triggerActionType == Action::Shield) {
    ++RunStats::perks;
    InitializeShield(float(triggerActionTime));
  }
}

// A scripted flight in physics steps: launched at (20, 2) without gravity, it loses 3 units
// per second of vertical speed over its duration D (g = 3 x dt / D per step) and, in its
// last tenth, 2.2 units per second of horizontal speed (a = -1.1 x 20 x dt / D per step).
Routine PlayerController::BoosterTrajectoryController(float boostTime) {
  isBoosterActive = true;
  const float duration = boostTime > 0.1f ? boostTime : PowerUp::boosterDuration;
  const float dt = Time::fixedDeltaTime();
  const float g = kBoosterSpeedLoss * dt / duration;
  const float a = kBoosterDragFactor * kBoosterLaunch.x * dt / duration;
  if (powerUpVisualiser) powerUpVisualiser->StartVisualisation(PowerUpType::Booster, duration);
  SetGraphicsLayer(RenderLayers::kUI);
  if (rigidbodyRef) {
    rigidbodyRef->SetVelocity({0, 0});
    rigidbodyRef->SetGravityScale(0);
  }
  co_await WaitForFixedUpdate();
  if (rigidbodyRef) {
    rigidbodyRef->SetSimulated(true);
    rigidbodyRef->AddForce(kBoosterLaunch, ForceMode2D::Impulse);
  }
  float t = 0;
  while (isBoosterActive && t < duration) {
    co_await WaitForFixedUpdate();
    if (!isBoosterActive || !rigidbodyRef) break;
    rigidbodyRef->AddForce({t > 0.9f * duration ? a : 0.0f, -g}, ForceMode2D::Impulse);
    t += dt;
  }
  SetGraphicsLayer(PhysicsHelper::LayerPlayer());
  isBoosterActive = false;
  if (rigidbodyRef) rigidbodyRef->SetGravityScale(1);
}

void PlayerController::BreakBooster() {
  SetGraphicsLayer(PhysicsHelper::LayerPlayer());
  isBoosterActive = false;
  if (rigidbodyRef) rigidbodyRef->SetGravityScale(1);
  if (powerUpVisualiser) powerUpVisualiser->BreakBoosterAnimation();
}

void PlayerController::SetGraphicsLayer(int layer) {
  if (graphicsTransformRef) SetLayerRecursive(graphicsTransformRef, layer);
}

// --- taking power-ups away -----------------------------------------------------------------

// The shield's indicator keeps running; only the protection ends. Just after a landing the
// ball may still pass one shield platform.
void PlayerController::BreakAllPowerUps() {
  BreakBooster();
  isShieldActive = false;
  if (Now() - lastPlatfomrHitTime < kExtraShieldWindow) isExtraShieldAllowed = true;  // -1 (none) never qualifies
}

// --- pick-ups ------------------------------------------------------------------------------

void PlayerController::OnPowerUpTriggerEntered(GameObject* item) {
  if (!item) return;
  const Vector3 itemPos = item->transform()->position();
  // A collected pick-up: its sound, gone from the level, the pick-up burst where it was.
  auto collect = [&] {
    PlaySound(powerUpPickUp);
    item->SetActive(false);
    if (powerUpsPickUpEffectPool) powerUpsPickUpEffectPool->GetPooledObject(itemPos);
  };

  if (item->CompareTag("EnergyField")) {
    PlaySound(energyFieldSound);
    if (auto* field = item->GetComponentInParent<EnergyFieldBehaviour>()) field->OnPickedUp();
    state = State::Normal;
    ImpulseToVelocity({PowerUp::energyFieldForce.x * inertiaCoef * SpeedCoef(), PowerUp::energyFieldForce.y});
    ChangeSpeedScoreAddition(1);
    return;
  }
  if (item->CompareTag("Shield")) {
    collect();
    InitializeShield(PowerUp::shieldDuration + float(shieldAddTime));
    return;
  }
  if (item->CompareTag("Booster")) {
    isBoosterActive = true;
    collect();
    InitializeBooster(PowerUp::boosterDuration + float(boostAddTime));
    return;
  }
  if (item->CompareTag("Portal")) {
    Portal* portal = item->GetComponentInParent<Portal>();
    if (!portal || !portal->otherSidePortal) {
      // Without its exit the portal can't move the ball; it stays an ordinary object.
      Log::Warning("OnPowerUpTriggerEntered - portal without an exit, ignored");
      return;
    }
    PlaySound(portalSound);
    if (rigidbodyRef) rigidbodyRef->SetSimulated(false);
    ShowGraphicsAndTrail(false);
    if (comboVisualiser) comboVisualiser->HideGraphics();
    state = State::Normal;
    StartRoutine(PortalMove(portal->otherSidePortal->transform()->position()));
    if (powerUpVisualiser) powerUpVisualiser->HideGraphics(kPortalMoveTime);
    return;
  }
  if (item->CompareTag("CoinsMagnet")) {
    collect();
    if (CoinsMagnetBehaviour::instance) CoinsMagnetBehaviour::instance->Activate();
    if (powerUpVisualiser) powerUpVisualiser->StartCoinsMagnetVisualisation(PowerUp::coinsMagnetDuration);
  }
}

// --- portals -------------------------------------------------------------------------------

Routine PlayerController::PortalMove(Vector3 target) {
  const Vector3 from = transform()->position();
  float t = 0;
  while (t < kPortalMoveTime) {
    co_await NextFrame();
    t += Time::deltaTime();
    transform()->SetPosition(Vector3::Lerp(from, target, t / kPortalMoveTime));
  }
  transform()->SetPosition(target);
  OnPortalExit();
}

void PlayerController::OnPortalExit() {
  if (gameObject()->activeInHierarchy()) StartRoutine(PortalExit());
}

// One physics step after arriving, the ball shows again and leaves the exit straight down.
Routine PlayerController::PortalExit() {
  co_await WaitForFixedUpdate();
  ShowGraphicsAndTrail(true);
  if (comboVisualiser) comboVisualiser->ShowGraphics();
  if (rigidbodyRef) {
    rigidbodyRef->SetSimulated(true);
    rigidbodyRef->SetVelocity({0, 0});
    rigidbodyRef->AddForce({0, -kPortalExitSpeed}, ForceMode2D::Impulse);
  }
}

void PlayerController::ShowGraphicsAndTrail(bool shown) {
  if (graphicsTransformRef) graphicsTransformRef->gameObject()->SetActive(shown);
  if (trailTransform) trailTransform->gameObject()->SetActive(shown);
}
