// BackgroundPlatformData: a background column that may bob slowly up and down (one in five
// does): its state walks between -1 and 1 every physics step and sets its height.
#pragma once

#include "engine/core/Component.h"

class BackgroundPlatformData : public engine::Component {
 public:
  /// Units per second.
  float movingSpeed = 0.4f;
  float maxOffset = 1.0f;
  float initialPlatformHeight = 0;
  float state = 0;
  float stateDelta = 0;
  int sign = 1;

  /// Starts bobbing around the current height.
  void StartMovement();
  /// One physics step of the bobbing (the controller calls this).
  void StepMovement();

  void OnDisable() override;
};
