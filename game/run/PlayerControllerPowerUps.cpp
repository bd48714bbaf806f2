// The power-up rules of the ball: shield, booster, portals and the pick-ups.
#include "engine/core/GameObject.h"
#include "game/run/PlayerController.h"

// Power-ups: the shield, booster and portal rules come with the power-ups; these keep the
// ball's flags consistent for the rules that read them.
void PlayerController::InitializeShield(float) {}
void PlayerController::InitializeBooster(float) {}
void PlayerController::BreakBooster() { isBoosterActive = false; }
void PlayerController::BreakAllPowerUps() {}
void PlayerController::OnPortalExit() {}

void PlayerController::OnPowerUpTriggerEntered(engine::GameObject*) {}
