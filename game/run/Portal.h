// Portal: an entry or exit portal. An entry knows its exit (otherSidePortal), paired by
// the level generator; the ball touching an entry is moved to the exit.
#pragma once

#include "engine/core/Component.h"

class Portal : public engine::Component {
 public:
  /// The exit of an entry portal; none on an exit.
  Portal* otherSidePortal = nullptr;

  /// A recycled entry forgets its old exit until the generator pairs it again.
  void OnDisable() override { otherSidePortal = nullptr; }
};
