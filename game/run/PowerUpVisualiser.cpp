#include "game/run/PowerUpVisualiser.h"

void PowerUpVisualiser::StartVisualisation(PowerUpType type, float duration) {
  active = true;
  if (type == PowerUpType::Shield) {
    shieldActive = true;
    shieldTimer = duration;
  } else if (type == PowerUpType::Booster) {
    boosterActive = true;
  }
}
