// PowerUpVisualiser: the indicators of the power-ups around the ball and the shield's
// time left. The indicator routines come with the power-ups.
#pragma once

#include "engine/core/Component.h"
#include "game/run/RunTypes.h"

class PowerUpVisualiser : public engine::Component {
 public:
  bool active = false;
  bool shieldActive = false, boosterActive = false, coinsMagnetActive = false;
  float shieldTimer = 0;

  float ShieldTimeLeft() const { return shieldTimer; }
  void SetShieldTimeLeft(float v) { shieldTimer = v; }
  void StartVisualisation(PowerUpType type, float duration);
  void HideGraphics(float) {}
  void EnableGraphics() {}
  void BreakBoosterAnimation() { boosterActive = false; }
  void BreakShieldAnimation() {
    shieldActive = false;
    shieldTimer = 0;
  }
  void BreakCoinsMagnetAnimation() { coinsMagnetActive = false; }
  void Deactivate() { active = false; }
};
