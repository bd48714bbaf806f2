// ComboTrigger: the zone above a combo platform that counts a combo landing when the ball
// enters it near the platform's centre. Taken from the "ComboTrigger" pool by its platform
// and told Initialize; counts at most once, then fades its highlight out and goes back to
// the pool 3 s later (or at once when its platform is recycled).
//
// collisionsCount is shared by all triggers: 1 while the ball is inside the trigger that
// just counted, else 0. The ball's landing asks IsHittedComboPlatform whether the landing
// in progress is that counted one.
#pragma once

#include "engine/core/Component.h"

class Platform;
class Pool;

class ComboTrigger : public engine::Component {
 public:
  static inline int collisionsCount = 0;
  /// Farthest the ball's x may be from the trigger's x for an entry to count.
  static constexpr float maxCountingOffsetX = 0.7f;

  /// The visible highlight of the combo platform (set on the template).
  engine::GameObject* platformHighlight = nullptr;
  Platform* platform = nullptr;
  /// Pool "ComboColumnHitParticle", fetched when the trigger starts.
  Pool* platformHitEffectPool = nullptr;
  bool isActive = false;

  /// Makes this trigger the combo zone of the platform (becomes its child, shows the
  /// highlight, clears the shared count).
  void Initialize(Platform* platformRef);
  /// After counting: hit effect, highlight off, detached and back to the pool 3 s later.
  void Disable();
  /// The platform is recycled: detach and deactivate at once.
  void FastDisable();
  /// Whether the landing in progress is the one the trigger just counted; otherwise the
  /// shared count is reset.
  static bool IsHittedComboPlatform();

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;

 private:
  void Detach();
  /// After counting: the trigger detaches on the next frame and leaves 3 s later (a timer
  /// rather than a routine, so a count allocates nothing).
  enum class Leaving { No, Detach, Wait } leaving_ = Leaving::No;
  float leaveIn_ = 0;
  bool playerInside_ = false;
};
