// Test fixture for combos, power-ups, coins and mobs: the run fixture plus the combo texts,
// the combo glow, the real item templates and their pools, skin graphics to watch the
// layers, and helpers to lay platform runs and step by simulated time.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "game/framework/PoolManager.h"
#include "game/level/ComboTrigger.h"
#include "game/level/Platform.h"
#include "game/run/ComboVisualizer.h"
#include "game/run/FloatingText.h"
#include "game/run/ItemTemplates.h"
#include "tests/game/run/RunFixture.h"

struct PowerUpFixture : RunFixture {
  PoolManager* pools = nullptr;
  ComboVisualizer* glow = nullptr;
  engine::GameObject* graphics = nullptr;

  PowerUpFixture() {
    game::RegisterItemTemplates();
    Build();
    // The ball looked its pools up before the pool registry existed.
    player->powerUpsPickUpEffectPool = PoolManager::GetPoolByName("PowerUpsPickUp");
    player->spikesBreakPool = PoolManager::GetPoolByName("SpikesBreakParticle");
  }
  void Build() {
    engine::BuildScope scope;
    pools = engine::GameObject::Create("pools")->AddComponent<PoolManager>();
    player->comboText1 = engine::GameObject::Create("text1")->AddComponent<FloatingText>();
    player->comboText2 = engine::GameObject::Create("text2")->AddComponent<FloatingText>();
    player->newComboStateText = engine::GameObject::Create("state")->AddComponent<FloatingText>();
    player->comboVisualiser = glow = engine::GameObject::Create("glow")->AddComponent<ComboVisualizer>();
    player->comboPlatformHihlightMaterial =
        engine::Material::Create(engine::Shader::Find("Pogo/AdditiveTint"), "ComboHighlight");
    // Skin graphics with a child, as a skin template makes them.
    graphics = engine::GameObject::Create("skin", player->transform());
    graphics->layer = PhysicsHelper::LayerPlayer();
    engine::GameObject::Create("shine", graphics->transform())->layer = PhysicsHelper::LayerPlayer();
    player->graphicsTransformRef = graphics->transform();
    game::SetUpRunItems(player, pools, nullptr);
  }
  ~PowerUpFixture() override { ComboTrigger::collisionsCount = 0; }

  /// Starts a run with the ball hanging high above the level without gravity, so no
  /// landing or fall interferes with what a test watches.
  void StartRunFloating() {
    StartRun();
    body->SetGravityScale(0);
    Place({0, 30}, {0, 0});
  }
  float Now() const { return float(engine::Time::timeSinceLevelLoad()); }
  /// Steps frames until `seconds` of game time have passed.
  void StepSeconds(float seconds) {
    const float until = Now() + seconds - 1e-4f;
    while (Now() < until) rt.Frame();
  }
  /// An item from its pool at a position.
  engine::GameObject* Spawn(const std::string& pool, engine::Vector3 at) {
    return PoolManager::GetPoolByName(pool)->GetPooledObject(at);
  }
  /// A run of `count` columns from x with its top at y, as the level lays them: one box
  /// (count, 2) on the first column, tagged "Platform".
  Platform* LayRun(float x, float y, int count, PlatformType type = PlatformType::Normal) {
    engine::GameObject* go = engine::GameObject::Create("run");
    go->tag = "Platform";
    go->transform()->SetPosition({x, y, 0});
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize({float(count), 2});
    box->SetOffset({0.5f * float(count) - 0.5f, -1});
    auto* platform = go->AddComponent<Platform>();
    platform->type = type;
    return platform;
  }
  /// A column inside a run that carries the combo trigger (a column object of its own).
  Platform* comboColumn = nullptr;
  ComboTrigger* MakeComboColumn(float x, float y) {
    engine::GameObject* column = engine::GameObject::Create("comboColumn");
    column->transform()->SetPosition({x, y, 0});
    auto* platform = comboColumn = column->AddComponent<Platform>();
    platform->isComboPlatform = true;
    engine::GameObject* t = Spawn("ComboTrigger", {x, y, 0});
    auto* trigger = t->GetComponent<ComboTrigger>();
    trigger->Initialize(platform);
    return trigger;
  }
};
