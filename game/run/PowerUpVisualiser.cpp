// PowerUpVisualiser: the three indicator routines, blinking, hiding during a portal
// passage, and following the ball.
#include "game/run/PowerUpVisualiser.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/run/PlayerController.h"

using namespace engine;

namespace {
void SetShown(GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
void Toggle(GameObject* go) {
  if (go) go->SetActive(!go->activeSelf());
}
void SetLocal(GameObject* go, Vector3 p) {
  if (go) go->transform()->SetLocalPosition(p);
}
}  // namespace

void PowerUpVisualiser::Awake() {
  if (!playerTransform) playerTransform = PlayerController::Transform();
}

void PowerUpVisualiser::Start() {
  // Asked for again in case the ball was not yet available when Awake ran.
  if (!playerTransform) playerTransform = PlayerController::Transform();
  StartRoutine(HideAfterSceneStart());
}

// The indicator objects start visible so they are set up with the scene; half a second
// in, they and the visualiser are hidden. An indicator started before then keeps running.
Routine PowerUpVisualiser::HideAfterSceneStart() {
  co_await WaitForSeconds(0.5f);
  if (active) co_return;
  SetShown(shieldAnimationObject, false);
  SetShown(boosterAnimationObject, false);
  SetShown(coinsMagnetAnimationObject, false);
  gameObject()->SetActive(false);
}

// Must come before an indicator's routine is started, since Deactivate switches the object off.
// Setting the position here keeps the indicator from first appearing where the ball was last
// followed, before LateUpdate runs.
void PowerUpVisualiser::Show() {
  gameObject()->SetActive(true);
  active = true;
  if (playerTransform) transform()->SetPosition(playerTransform->position());
}

// A kind that is already running starts over with the new duration and is not extended: a 3 s
// shield taken with 1 s left shows for 3 s, not 4.
void PowerUpVisualiser::StartVisualisation(PowerUpType powerUpType, float visualisationDuration) {
  if (powerUpType != PowerUpType::Booster && powerUpType != PowerUpType::Shield) {
    StartCoinsMagnetVisualisation(visualisationDuration);
    return;
  }
  Show();
  if (powerUpType == PowerUpType::Booster) {
    if (Routines::IsRunning(boosterAnimationCoroutine)) StopRoutine(boosterAnimationCoroutine);
    boosterAnimationCoroutine = StartRoutine(BoosterAnimation(visualisationDuration));
  } else {
    if (Routines::IsRunning(shieldAnimationCoroutine)) StopRoutine(shieldAnimationCoroutine);
    shieldAnimationCoroutine = StartRoutine(ShieldAnimation(visualisationDuration));
  }
}

void PowerUpVisualiser::StartCoinsMagnetVisualisation(float visualisationDuration) {
  Show();
  if (Routines::IsRunning(coinsMagnetAnimationCoroutine)) StopRoutine(coinsMagnetAnimationCoroutine);
  coinsMagnetAnimationCoroutine = StartRoutine(CoinsMagnetAnimation(visualisationDuration));
}

// Steady until 0.8 s are left, then blinking every 0.1 s down to 0.2 s, then hidden for
// the rest. A shield rescue raises shieldTimer, which keeps the indicator (and its
// blinking) going longer.
Routine PowerUpVisualiser::ShieldAnimation(float duration) {
  SetShown(shieldAnimationObject, true);
  shieldActive = true;
  shieldTimer = duration;
  // A 3 s shield is steady for 2.2 s, blinks for about 0.6 s and is hidden for the last 0.2 s.
  while (shieldTimer > 0.8f) {
    co_await NextFrame();
    shieldTimer -= Time::deltaTime();
  }
  // Once blinking has begun, a raised shieldTimer only lengthens it; the steady phase does not
  // come back.
  while (shieldTimer > 0.2f) {
    Toggle(shieldAnimationObject);
    shieldTimer -= 0.1f;
    co_await WaitForSeconds(0.1f);
  }
  // The blinking can end with the object shown or hidden, depending on the number of toggles, so
  // it is hidden explicitly.
  SetShown(shieldAnimationObject, false);
  // shieldActive stays true through this hidden tail, which keeps Deactivate from switching the
  // visualiser off early.
  while (shieldTimer > 0) {
    co_await NextFrame();
    shieldTimer -= Time::deltaTime();
  }
  shieldActive = false;
  Deactivate();
}

// Shown until 1 s before the end of the flight.
Routine PowerUpVisualiser::BoosterAnimation(float duration) {
  SetShown(boosterAnimationObject, true);
  boosterActive = true;
  float timer = duration;
  // A 2 s flight shows the indicator for 1 s; one of 1 s or less skips the loop and hides it at
  // once.
  while (timer > 1.0f) {
    co_await NextFrame();
    timer -= Time::deltaTime();
  }
  SetShown(boosterAnimationObject, false);
  boosterActive = false;
  Deactivate();
}

// Steady until 1 s is left, then blinking down to the end.
Routine PowerUpVisualiser::CoinsMagnetAnimation(float duration) {
  SetShown(coinsMagnetAnimationObject, true);
  coinsMagnetActive = true;
  float timer = duration;
  while (timer > 1.0f) {
    co_await NextFrame();
    timer -= Time::deltaTime();
  }
  while (timer > 0) {
    Toggle(coinsMagnetAnimationObject);
    timer -= 0.15f;
    co_await WaitForSeconds(0.1f);
  }
  SetShown(coinsMagnetAnimationObject, false);
  coinsMagnetActive = false;
  Deactivate();
}

// The indicator that ends last switches the object off, so each must clear its own flag before
// calling this.
void PowerUpVisualiser::Deactivate() {
  if (shieldActive || boosterActive || coinsMagnetActive) return;
  // A portal hide still pending is ended here and the positions restored; otherwise the indicators
  // would still sit at z -20 when next shown.
  if (Routines::IsRunning(hideGraphicsCoroutine)) {
    StopRoutine(hideGraphicsCoroutine);
    EnableGraphics();
  }
  active = false;
  gameObject()->SetActive(false);
}

// Stopping the routine skips its closing lines, so hiding the object and clearing the flag are
// done here instead.
void PowerUpVisualiser::BreakBoosterAnimation() {
  if (boosterActive) {
    if (Routines::IsRunning(boosterAnimationCoroutine)) StopRoutine(boosterAnimationCoroutine);
    SetShown(boosterAnimationObject, false);
    boosterActive = false;
  }
  Deactivate();
}

// Ends only the indicator; PlayerController keeps the protection itself in its own isShieldActive.
void PowerUpVisualiser::BreakShieldAnimation() {
  if (shieldActive) {
    if (Routines::IsRunning(shieldAnimationCoroutine)) StopRoutine(shieldAnimationCoroutine);
    SetShown(shieldAnimationObject, false);
    shieldActive = false;
    shieldTimer = 0;
  }
  Deactivate();
}

void PowerUpVisualiser::BreakCoinsMagnetAnimation() {
  if (coinsMagnetActive) {
    if (Routines::IsRunning(coinsMagnetAnimationCoroutine)) StopRoutine(coinsMagnetAnimationCoroutine);
    SetShown(coinsMagnetAnimationObject, false);
    coinsMagnetActive = false;
  }
  Deactivate();
}

// The indicators are moved to z -20 and not switched off, because Toggle in a blinking routine
// would switch them on again during the passage. Their timers run on meanwhile.
void PowerUpVisualiser::HideGraphics(float duration) {
  if (!active) return;
  SetLocal(shieldAnimationObject, {0, 0, -20});
  SetLocal(boosterAnimationObject, {0, 0, -20});
  SetLocal(coinsMagnetAnimationObject, {0, 0, -20});
  // A second hide starts the wait afresh, so the earlier one can't bring the graphics back too
  // soon.
  if (Routines::IsRunning(hideGraphicsCoroutine)) StopRoutine(hideGraphicsCoroutine);
  hideGraphicsCoroutine = StartRoutine(HideGraphicsRoutine(duration));
}

Routine PowerUpVisualiser::HideGraphicsRoutine(float duration) {
  co_await WaitForSeconds(duration);
  EnableGraphics();
}

void PowerUpVisualiser::EnableGraphics() {
  SetLocal(shieldAnimationObject, {0, 0, 0});
  SetLocal(boosterAnimationObject, {0, 0, 0});
  SetLocal(coinsMagnetAnimationObject, {0, 0, 0});
}

// Copies only the ball's position, not its rotation, and does nothing while no indicator is
// active.
void PowerUpVisualiser::LateUpdate() {
  if (active && playerTransform) transform()->SetPosition(playerTransform->position());
}
