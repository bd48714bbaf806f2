// AdEventExecutor: the ads facade's per-frame pump. It sits on the start-up object (which
// survives scene changes) and runs the callbacks queued for the main thread each frame.
#pragma once

#include "engine/core/Component.h"

class AdEventExecutor : public engine::Component {
 public:
  void Update() override;
};
