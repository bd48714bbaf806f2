// PowerUpVisualiser: the indicators of active power-ups around the ball (shield bubble,
// booster flame, coins-magnet ring) and the shield's time left. Each indicator runs its
// own routine: steady, then blinking toward its end; the visualiser hides itself when no
// indicator runs. The indicators run independently of the effects they show.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/run/RunTypes.h"

class PowerUpVisualiser : public engine::Component {
 public:
  engine::GameObject* shieldAnimationObject = nullptr;
  engine::GameObject* boosterAnimationObject = nullptr;
  engine::GameObject* coinsMagnetAnimationObject = nullptr;
  engine::Transform* playerTransform = nullptr;
  engine::RoutineHandle shieldAnimationCoroutine;
  engine::RoutineHandle boosterAnimationCoroutine;
  engine::RoutineHandle coinsMagnetAnimationCoroutine;
  engine::RoutineHandle hideGraphicsCoroutine;
  bool active = false;
  bool shieldActive = false, boosterActive = false, coinsMagnetActive = false;
  /// Seconds the shield indicator has left.
  float shieldTimer = 0;

  float ShieldTimeLeft() const { return shieldTimer; }
  void SetShieldTimeLeft(float v) { shieldTimer = v; }

  /// Shows the indicator of a power-up for `visualisationDuration` seconds: Booster and
  /// Shield their own, any other type the coins magnet's.
  void StartVisualisation(PowerUpType powerUpType, float visualisationDuration);
  /// The coins magnet's indicator (the power-up kinds name only three indicators).
  void StartCoinsMagnetVisualisation(float visualisationDuration);
  /// Moves the indicators out of sight for `duration` seconds (portal passage).
  void HideGraphics(float duration);
  /// Puts the indicators back on the ball.
  void EnableGraphics();
  void BreakBoosterAnimation();
  void BreakShieldAnimation();
  void BreakCoinsMagnetAnimation();
  /// Hides the visualiser once no indicator runs.
  void Deactivate();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Routine ShieldAnimation(float duration);
  engine::Routine BoosterAnimation(float duration);
  engine::Routine CoinsMagnetAnimation(float duration);
  engine::Routine HideGraphicsRoutine(float duration);
  engine::Routine HideAfterSceneStart();
  /// Activates the visualiser so its routines can run.
  void Show();
};
