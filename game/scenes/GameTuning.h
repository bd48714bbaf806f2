// GameTuning: the "tuning" asset, the ball's physics, the run's forces and the revive offer.
//
//   { "gravity": { "value": -8.5, "reason": "..." },
//     "platformHitForce": { "value": [3.6, 5.0], "reason": "..." }, ... }
//
// Each entry is optional (the defaults below are the shipped values); an entry present
// without a "value", or with one of the wrong type or outside its limits, rejects the
// asset with file, line and reason.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace engine { class JsonReader; }

struct GameTuning {
  float gravity = -8.5f;
  engine::Vector2 platformHitForce{3.6f, 5.0f};
  engine::Vector2 jumpPlatfromForce{8.9f, 10.0f};
  float tapForceY = 15;
  float minJumpDelay = 0.1f;
  float ballRadius = 0.5f;
  float ballLinearDrag = 0;
  float ballAngularDrag = 0.5f;
  float ballFriction = 0;
  float ballBounciness = 0;
  int minDistanceForRevive = 20;
  float reviveWaitTime = 5;  // seconds the game-over page offers the revive

  /// Reads the asset's JSON into out; false (reason in the reader) when a value is rejected.
  static bool FromJson(const nlohmann::json& asset, GameTuning& out, engine::JsonReader& reader);
};
