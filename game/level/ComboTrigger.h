// ComboTrigger: the zone above a combo platform that counts a combo landing when the ball
// enters it near the platform's centre. collisionsCount is shared by all triggers: 1 while
// the ball is inside the trigger that just counted.
#pragma once

#include "engine/core/Component.h"

class Platform;

class ComboTrigger : public engine::Component {
 public:
  static inline int collisionsCount = 0;
  Platform* platform = nullptr;
  bool isActive = false;

  /// Whether the landing in progress is the one the trigger just counted; otherwise the
  /// shared count is reset.
  static bool IsHittedComboPlatform() {
    if (collisionsCount == 1) return true;
    collisionsCount = 0;
    return false;
  }
};
