// Test fixture: the level in a headless scene with real pools and physics: the level
// templates and pools, a spawn controller with a movable right spawn origin and disabler
// point, the background controller, a ball (for the waves and the booster rule) and spawn
// settings built in code. Tests either launch the generator or lay columns by hand
// (Lay), one SpawnLine per column.
#pragma once

#include <initializer_list>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolManager.h"
#include "game/framework/Tween.h"
#include "game/level/BGPlatformsController.h"
#include "game/level/LevelTemplates.h"
#include "game/level/Platform.h"
#include "game/level/SpawnController.h"
#include "game/run/PhysicsHelper.h"
#include "game/run/PlayerController.h"
#include "game/run/ReferenceController.h"
#include "game/shell/SaveController.h"
#include "tests/game/level/LevelFixture.h"

struct LevelScene : ::testing::Test {
  engine::LogCapture log;  // first: keeps the scene's log lines out of the test output
  engine::Runtime rt;
  SpawnSettingsHandler settings;
  LevelPreset* level = nullptr;
  SpawnController* spawn = nullptr;
  PoolManager* pools = nullptr;
  PlayerController* player = nullptr;
  engine::Transform* origin = nullptr;
  engine::Transform* disabler = nullptr;

  LevelScene() {
    engine::Random::InitState(11);
    SaveController::InitClear();
    engine::GameObject::Create("services")->AddComponent<Tween>();
    Tween::Init(200, 50, 50, false);
    game::RegisterLevelTemplates();
    level = leveltest::AddPreset(settings, "Plain", 1000, leveltest::Mix(PlatformType::Normal, 3, 3));
    settings.levels.push_back({1000, {level}});
    settings.backgroundDepth = 3;
    settings.maxBgHeight = 2;
    settings.minBgHeight = -1;
    settings.landSmooth = 0.3f;
    engine::BuildScope scope;
    engine::GameObject::Create("refs")->AddComponent<ReferenceController>();
    pools = engine::GameObject::Create("pools")->AddComponent<PoolManager>();
    game::AddLevelPools(pools);
    engine::GameObject::Create("bg")->AddComponent<BGPlatformsController>();
    spawn = engine::GameObject::Create("level")->AddComponent<SpawnController>();
    origin = engine::GameObject::Create("origin")->transform();
    origin->SetPosition({-100, 0, 0});  // nothing to fill until a test moves it
    disabler = engine::GameObject::Create("disabler")->transform();
    disabler->SetPosition({-1000, 0, 0});
    spawn->rightSpawnOriginTransform = origin;
    spawn->disablerTransform = disabler;
    engine::GameObject* ball = engine::GameObject::Create("Player");
    ball->tag = PhysicsHelper::TagPlayer;
    ball->transform()->SetPosition({0, 50, 0});
    player = ball->AddComponent<PlayerController>();
  }
  ~LevelScene() override { SaveController::Reset(); }

  /// Prepares hand laying from column x0 with the given settings (no launch, no routine).
  void BeginLaying(int x0) {
    rt.Frame();  // wake and start everything
    spawn->currentSpawnSettings = &settings;
    settings.Init();
    spawn->isActive = true;
    spawn->nextLinePositionX = x0;
    spawn->currentLineHeights.assign(size_t(settings.backgroundDepth), 0.0f);
    spawn->needToGenerateCollider = true;
    spawn->distToNextComboPlatform = 1000;
  }
  /// Lays the elements as columns, one SpawnLine each.
  void Lay(std::initializer_list<QueueElement> elements) {
    spawn->spawnQueue.assign(elements);
    size_t n = spawn->spawnQueue.size();
    for (size_t i = 0; i < n; ++i) spawn->SpawnLine();
  }
  engine::GameObject* ColumnAt(int x) {
    const SpawnController::PlacedColumn* c = spawn->PlacedColumnAt(x);
    return c ? c->object : nullptr;
  }
  engine::BoxCollider2D* BoxAt(int x) {
    engine::GameObject* go = ColumnAt(x);
    return go ? go->GetComponent<engine::BoxCollider2D>() : nullptr;
  }
  static QueueElement N(float h = 0) { return {PlatformType::Normal, h}; }
  static QueueElement S(float h = 0) { return {PlatformType::Spiked, h}; }
  static QueueElement A() { return QueueElement::Air; }
};
