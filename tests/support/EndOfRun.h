// Test helper for tests that end a run: the ball, its shield off, put below the screen and
// falling, so the run ends by a fall within a few frames and the game-over page follows.
#pragma once

#include "engine/physics/Rigidbody2D.h"
#include "game/run/PlayerController.h"

namespace testutil {

/// Drops the ball below the screen at `x`, falling, with no shield to save it.
inline void DropBallBelowScreen(float x) {
  PlayerController* p = PlayerController::instance;
  p->isShieldActive = false;
  p->rigidbodyRef->SetPosition({x, -2.5f});
  p->rigidbodyRef->SetVelocity({3, -6});
}

}  // namespace testutil
