// CoinsMagnetBehaviour: countdown, catching coins and pulling them to the ball.
#include "game/run/CoinsMagnetBehaviour.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/run/CoinBehaviour.h"
#include "game/run/PlayerController.h"
#include "game/run/PowerUp.h"

using namespace engine;

void CoinsMagnetBehaviour::Awake() {
  instance = this;
  if (!playerTransform) playerTransform = PlayerController::Transform();
  if (!rigidbodyRef) rigidbodyRef = GetComponent<Rigidbody2D>();
  if (!triggerRef) triggerRef = GetComponent<Collider2D>();
  Show(false);
}

void CoinsMagnetBehaviour::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void CoinsMagnetBehaviour::Show(bool shown) {
  if (magnetVisual) magnetVisual->SetActive(shown);
  if (triggerRef) triggerRef->SetEnabled(shown);
}

void CoinsMagnetBehaviour::Activate() {
  // Countdown reads timeLeft on every pass, so resetting the field is enough to extend a running
  // magnet; neither routine restarts.
  if (isActive) {
    timeLeft = PowerUp::coinsMagnetDuration;
    return;
  }
  if (!playerTransform) playerTransform = PlayerController::Transform();
  // The zone moves before Show(true) enables the trigger, so it doesn't catch coins around the
  // place where it last stopped.
  if (playerTransform) {
    Vector3 p = playerTransform->position();
    if (rigidbodyRef) rigidbodyRef->SetPosition({p.x, p.y});
    else transform()->SetPosition(p);
  }
  Show(true);
  isActive = true;
  timeLeft = PowerUp::coinsMagnetDuration;
  // After Deactivate the old countdown may still sit in its one-second wait; left alone, it would
  // find timeLeft positive again and both would subtract from it.
  if (Routines::IsRunning(countdown_)) StopRoutine(countdown_);
  countdown_ = StartRoutine(Countdown());
  // Pull outlives the countdown while caught coins are in flight; such a run simply carries on,
  // since its loop rereads isActive.
  if (!Routines::IsRunning(pull_)) pull_ = StartRoutine(Pull());
}

void CoinsMagnetBehaviour::Deactivate() {
  timeLeft = -1;
  isActive = false;
}

Routine CoinsMagnetBehaviour::Countdown() {
  while (timeLeft > 0) {
    // Subtracting before the wait gives one wait per started second: 2.5 goes to 1.5, 0.5 and
    // -0.5, so three seconds pass.
    timeLeft -= 1;
    co_await WaitForSeconds(1.0f);
  }
  timeLeft = -1;
  isActive = false;
}

void CoinsMagnetBehaviour::OnTriggerEnter2D(Collider2D* other) {
  // The trigger stays enabled until Pull ends, so isActive is what keeps new coins out once time
  // is up.
  if (!isActive || !other || !other->gameObject()->CompareTag("Coin")) return;
  CoinBehaviour* coin = other->gameObject()->GetComponent<CoinBehaviour>();
  // A coin listed twice would be moved, and accelerated, twice per frame.
  if (coin && std::find(coinsList.begin(), coinsList.end(), coin) == coinsList.end())
    coinsList.push_back(coin);
}

Routine CoinsMagnetBehaviour::Pull() {
  while (isActive || !coinsList.empty()) {
    if (playerTransform) {
      const Vector3 ball = playerTransform->position();
      if (rigidbodyRef) rigidbodyRef->MovePosition({ball.x, ball.y});
      else transform()->SetPosition(ball);
      for (CoinBehaviour* coin : coinsList)
        if (coin->gameObject()->activeInHierarchy()) coin->MoveToPosition(ball);
    }
    // Collected (or recycled) coins leave the list.
    std::erase_if(coinsList, [](CoinBehaviour* c) { return !c->gameObject()->activeInHierarchy(); });
    co_await NextFrame();
  }
  Show(false);
}
