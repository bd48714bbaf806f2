#include "game/level/MovingPlatformBehaviour.h"

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolManager.h"
#include "game/level/ColumnItem.h"

using namespace engine;

namespace {
// Made with the program: names past the inline string length would take a buffer at the
// first lookup, in play.
const std::string kGuidelineNames[] = {"LeftGuideline", "CentralGuideline", "RightGuideline"};
}  // namespace

// The platforms are made with their pool, while the scene is built: the group list gets
// its room then rather than when the first moving group of a run is placed.
void MovingPlatformBehaviour::Awake() {
  if (currentlySpawningMovingPlatform.capacity() == 0) currentlySpawningMovingPlatform.reserve(16);
}

void MovingPlatformBehaviour::Init(MovingPlatformSpawnSettings* settings) {
  Vector3 p = transform()->position();
  minPositionX = p.x;
  maxPositionX = p.x + float(settings ? settings->movingSpaceLength : 0);
  speedSign = 1;
  isFirstPlarform = false;
  guideLines = {};
  // A group is a handful of platforms; room for one up front, so the list never regrows.
  if (currentlySpawningMovingPlatform.capacity() == 0) currentlySpawningMovingPlatform.reserve(16);
  currentlySpawningMovingPlatform.push_back(this);
  if (!settings) {
    // Without its group's settings the platform moves alone and lays no guideline.
    for (MovingPlatformBehaviour* m : currentlySpawningMovingPlatform) m->active = true;
    currentlySpawningMovingPlatform.clear();
    return;
  }
  if (!settings->inited) {
    if (!guidelinePoolsLookedUp_) {
      guidelinePoolsLookedUp_ = true;
      for (size_t i = 0; i < guidelinePools_.size(); ++i)
        guidelinePools_[i] = PoolManager::PoolExists(kGuidelineNames[i]) ? PoolManager::GetPoolByName(kGuidelineNames[i])
                                                                        : nullptr;
    }
    float min = minPositionX, max = maxPositionX;
    float amount = float(settings->platformsAmount);
    auto place = [this](int index, Vector3 at) -> GameObject* {
      Pool* p = guidelinePools_[size_t(index)];
      return p ? p->GetPooledObject(at, true) : nullptr;
    };
    guideLines[0] = place(0, {min - 1, -1, 0});
    guideLines[1] = place(1, {min + (max + amount - min) * 0.5f - 0.5f, -1, 0});
    if (GameObject* rail = guideLines[1].Get()) {
      Vector3 s = rail->transform()->localScale();
      rail->transform()->SetLocalScale({amount + float(settings->movingSpaceLength), s.y, s.z});
    }
    guideLines[2] = place(2, {max + amount, -1, 0});
    settings->inited = true;
    isFirstPlarform = true;
  }
  if (int(currentlySpawningMovingPlatform.size()) >= settings->platformsAmount) {
    for (MovingPlatformBehaviour* m : currentlySpawningMovingPlatform) m->active = true;
    currentlySpawningMovingPlatform.clear();
  }
}

void MovingPlatformBehaviour::Update() {
  if (!active) return;
  Vector3 p = transform()->position();
  float step = movingSpeed * Time::deltaTime();
  if (speedSign > 0) {
    if (p.x < maxPositionX) transform()->SetPosition({p.x + step, p.y, p.z});
    else speedSign = -1;
  } else {
    if (p.x > minPositionX) transform()->SetPosition({p.x - step, p.y, p.z});
    else speedSign = 1;
  }
}

void MovingPlatformBehaviour::OnDisable() {
  active = false;
  if (isFirstPlarform) {
    for (Handle<GameObject>& g : guideLines) {
      if (g) g->SetActive(false);
      g = nullptr;
    }
    isFirstPlarform = false;
  }
  // A group cut short (recycled before its last platform was placed) is not waited for.
  auto& group = currentlySpawningMovingPlatform;
  group.erase(std::remove(group.begin(), group.end(), this), group.end());
}

void MovingPlatformBehaviour::OnDestroy() {
  auto& group = currentlySpawningMovingPlatform;
  group.erase(std::remove(group.begin(), group.end(), this), group.end());
}
