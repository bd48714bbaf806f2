// Test fixture: a minimal run scene with real physics and a stepped clock: the ball, the
// run controller, a level root to lay platform runs on, and a clear save record.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/framework/Tween.h"
#include "game/level/Platform.h"
#include "game/level/SpawnController.h"
#include "game/run/GameController.h"
#include "game/run/PhysicsHelper.h"
#include "game/run/PlayerController.h"
#include "game/run/PowerUpVisualiser.h"
#include "game/run/ReferenceController.h"
#include "game/shell/SaveController.h"

/// The world gravity of the game scene (the tuning asset's "gravity").
inline constexpr float kGameGravity = -8.5f;

struct RunFixture : ::testing::Test {
  engine::LogCapture log;  // first: keeps the run's log lines out of the test output
  engine::Runtime rt;
  PlayerController* player = nullptr;
  GameController* gc = nullptr;
  SpawnController* level = nullptr;
  engine::Rigidbody2D* body = nullptr;

  RunFixture() {
    SaveController::InitClear();
    engine::Physics2D::SetGravity({0, kGameGravity});
    engine::GameObject* services = engine::GameObject::Create("services");
    services->AddComponent<Tween>();
    Tween::Init(100, 50, 50, false);
    engine::BuildScope scope;
    engine::GameObject::Create("refs")->AddComponent<ReferenceController>();
    level = engine::GameObject::Create("level")->AddComponent<SpawnController>();
    engine::GameObject* ball = engine::GameObject::Create("Player");
    ball->tag = PhysicsHelper::TagPlayer;
    ball->layer = PhysicsHelper::LayerPlayer();
    body = ball->AddComponent<engine::Rigidbody2D>();
    auto* circle = ball->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(0.5f);
    engine::PhysicsMaterial2D m;
    m.friction = 0;
    m.bounciness = 0;
    circle->SetSharedMaterial(m);
    player = ball->AddComponent<PlayerController>();
    player->rigidbodyRef = body;
    player->powerUpVisualiser = engine::GameObject::Create("pv")->AddComponent<PowerUpVisualiser>();
    gc = engine::GameObject::Create("gc")->AddComponent<GameController>();
    gc->playerController = player;
    gc->spawnController = level;
    player->gameController = gc;
    player->spawnController = level;
  }
  ~RunFixture() override { SaveController::Reset(); }

  /// Starts a run as the menu would (the simulated first tap included).
  void StartRun() {
    rt.Frame();  // Start calls
    gc->StartGame();
  }
  /// Puts the ball at p with velocity v, already past the start of the run.
  void Place(engine::Vector2 p, engine::Vector2 v) {
    body->SetPosition(p);
    body->SetVelocity(v);
    player->taped = false;
    player->updatesAfterHit = 1;
    player->lastPlatfomrHitTime = -1;  // as a tap leaves it: the next contact counts
  }
  /// Steps frames until the ball's last accepted landing time changes (max n frames).
  bool StepUntilLanding(int maxFrames = 120) {
    float before = player->lastPlatfomrHitTime;
    for (int i = 0; i < maxFrames; ++i) {
      rt.Frame();
      if (player->lastPlatfomrHitTime != before && player->lastPlatfomrHitTime >= 0) return true;
    }
    return false;
  }
  void Steps(int frames) { rt.RunFrames(frames); }
};
