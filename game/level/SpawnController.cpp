#include "game/level/SpawnController.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/Platform.h"
#include "game/run/PlayerController.h"

using namespace engine;

std::vector<SpawnController::RunSpec> SpawnController::FixedStrip(int columns) {
  // A start strip under the ball, then runs and gaps in a repeating pattern that mixes
  // short and long jumps, small height steps and the odd jump platform.
  static const int kRun[] = {5, 3, 4, 2, 6, 3, 2, 4, 3, 5};
  static const int kGap[] = {2, 3, 1, 4, 2, 5, 3, 2, 6, 3};
  static const float kY[] = {0.0f, 0.5f, 0.0f, -0.5f, 0.0f, 0.5f, 1.0f, 0.0f, -0.5f, 0.0f};
  std::vector<RunSpec> runs;
  runs.push_back({-6, 12, 0.0f, PlatformType::Normal});
  float x = 6 + 2;
  for (int i = 0; x < float(columns); ++i) {
    int k = i % 10;
    PlatformType type = (i % 7 == 6) ? PlatformType::Jump : PlatformType::Normal;
    int count = type == PlatformType::Jump ? 1 : kRun[k];
    runs.push_back({x, count, kY[k], type});
    x += float(count + kGap[(i * 3) % 10]);
  }
  return runs;
}

GameObject* SpawnController::SpawnRun(float x, float y, int count, PlatformType type) {
  GameObject* run = GameObject::Create("PlatformRun", transform());
  run->tag = "Platform";
  run->transform()->SetPosition({x, y, 0});
  // One box over the whole flat run: its top is the run's top, its columns one unit wide.
  auto* box = run->AddComponent<BoxCollider2D>();
  box->SetSize({float(count), 2.0f});
  box->SetOffset({0.5f * float(count) - 0.5f, -1.0f});
  auto* platform = run->AddComponent<Platform>();
  platform->type = type;
  const auto& mat = type == PlatformType::Jump && jumpPlatformMaterial ? jumpPlatformMaterial
                                                                       : platformMaterial;
  for (int i = 0; i < count; ++i) {
    GameObject* column = GameObject::Create("Column", run->transform());
    column->transform()->SetLocalPosition({float(i), -0.5f, 0});
    column->AddComponent<MeshRenderer>(Mesh::Column(), mat);
  }
  nextLinePositionX = std::max(nextLinePositionX, x + float(count));
  return run;
}

void SpawnController::LaunchOnInfiniteMode() {
  for (const RunSpec& r : FixedStrip(stripColumns)) SpawnRun(r.x, r.y, r.count, r.type);
}

float SpawnController::SpawnRevivePlatform() {
  if (!instance) return 0;
  float ballX = PlayerController::instance ? PlayerController::GetPathedDistance() : 0;
  float x = std::ceil(ballX) + 3;
  instance->SpawnRun(x, 0.0f, 4, PlatformType::Normal);
  return x + 1;
}
