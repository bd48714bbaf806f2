// CoinsMagnetBehaviour: a trigger zone around the ball that pulls coins to it. Activate
// switches it on for coinsMagnetDuration seconds (again: back to the full time); coins
// that enter the zone meanwhile fly to the ball, and the pull goes on until every coin
// caught has been collected.
//
// The zone is a kinematic body that follows the ball; its trigger collider is switched on
// only while the magnet is active, so coins already inside when it starts count as
// entering.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine
class CoinBehaviour;

class CoinsMagnetBehaviour : public engine::Component {
 public:
  static inline CoinsMagnetBehaviour* instance = nullptr;

  /// Not used by the magnet's rules (its time is PowerUp::coinsMagnetDuration).
  float effectDuration = 3;
  engine::Transform* playerTransform = nullptr;
  engine::Rigidbody2D* rigidbodyRef = nullptr;
  /// The zone's trigger collider (this object's, when not set).
  engine::Collider2D* triggerRef = nullptr;
  /// What shows the magnet is on (optional).
  engine::GameObject* magnetVisual = nullptr;
  bool isActive = false;
  float timeLeft = 0;
  std::vector<CoinBehaviour*> coinsList;

  /// Switches the magnet on, or back to its full time when it is on.
  void Activate();
  /// Switches the magnet off; coins already caught still arrive.
  void Deactivate();

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

 private:
  engine::Routine Countdown();
  engine::Routine Pull();
  void Show(bool shown);
  engine::RoutineHandle countdown_, pull_;
};
