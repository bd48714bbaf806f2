// MobBehaviour: patrol bounds, walking and turning, recycling behind the level.
#include "game/run/MobBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/level/SpawnController.h"
#include "game/level/ColumnItem.h"

using namespace engine;

void MobBehaviour::Start() {
  if (!disablerTransform && SpawnController::instance) disablerTransform = SpawnController::instance->disablerTransform;
}

void MobBehaviour::Init(const MobSpawnSettings* mobSpawnSettings, float leftPosition) {
  InitPatrol(mobSpawnSettings ? mobSpawnSettings->groundPlatformsAmount : 0, leftPosition);
}

void MobBehaviour::InitPatrol(int groundPlatformsAmount, float leftPosition) {
  // A mob placed without its platform count patrols its own column only (it stands).
  const int platforms = std::max(groundPlatformsAmount, 1);
  minPositionX = leftPosition;
  maxPositionX = leftPosition + float(platforms) - 1;
  Vector3 p = transform()->position();
  p.x = Random::Range(minPositionX, maxPositionX);
  transform()->SetPosition(p);
  speedSign = Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
  Face();
  active = true;
}

void MobBehaviour::Face() {
  Vector3 s = transform()->localScale();
  if (baseScaleX_ == 0) baseScaleX_ = std::fabs(s.x) > 0 ? std::fabs(s.x) : 1.0f;
  s.x = baseScaleX_ * speedSign;
  transform()->SetLocalScale(s);
}

void MobBehaviour::Update() {
  Vector3 p = transform()->position();
  // A one-column mob has nowhere to walk: it turns every frame, as the rule gives.
  if (active) {
    const bool canWalk = (speedSign > 0 && p.x < maxPositionX) || (speedSign < 0 && p.x > minPositionX);
    if (canWalk) {
      // Never past the patrol ends, however long the frame.
      p.x = std::clamp(p.x + movingSpeed * speedSign * Time::deltaTime(), minPositionX, maxPositionX);
      transform()->SetPosition(p);
    } else {
      speedSign = -speedSign;
      Face();
    }
  }
  if (disablerTransform && p.x < disablerTransform->position().x) {
    active = false;
    gameObject()->SetActive(false);
  }
}

void MobBehaviour::OnDisable() { active = false; }
