#include "game/level/BGPlatformsController.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "game/level/BackgroundPlatformData.h"

void BGPlatformsController::Awake() { instance = this; }

void BGPlatformsController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void BGPlatformsController::AddPlatform(BackgroundPlatformData* platformData) {
  if (std::find(backgroundPlatformDatas.begin(), backgroundPlatformDatas.end(), platformData) ==
      backgroundPlatformDatas.end())
    backgroundPlatformDatas.push_back(platformData);
}

void BGPlatformsController::RemovePlatform(BackgroundPlatformData* platformData) {
  auto it = std::find(backgroundPlatformDatas.begin(), backgroundPlatformDatas.end(), platformData);
  if (it == backgroundPlatformDatas.end()) return;
  *it = backgroundPlatformDatas.back();  // order does not matter
  backgroundPlatformDatas.pop_back();
}

void BGPlatformsController::FixedUpdate() {
  if (!randomMovementActive) return;
  // The background's bobbing only shows in the picture (it moves the columns up and down,
  // nothing collides with them): a run that never draws leaves it out.
  if (const engine::Runtime* rt = engine::Runtime::Current(); rt && !rt->cosmeticEffects()) return;
  for (BackgroundPlatformData* p : backgroundPlatformDatas) p->StepMovement();
}
