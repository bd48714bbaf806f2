/*
 * Lets only the player's collider through, then passes the ball a torque of 100, -100, 100 and so
 * on, one per entry.
 */
#include "game/run/PlayerSpiner.h"

#include "engine/physics/Collider2D.h"
#include "game/run/PhysicsHelper.h"
#include "game/run/PlayerController.h"

void PlayerSpiner::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !other->CompareTag(PhysicsHelper::TagPlayer)) return;
  PlayerController::AddSpinerTorque(sign * 100.0f);
  sign = -sign;
}
