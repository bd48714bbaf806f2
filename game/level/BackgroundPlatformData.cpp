/*
 * Moves a column along a triangle wave: StartMovement sets the wave up and registers with the
 * controller, whose physics steps call StepMovement until OnDisable takes the column off the list.
 */
#include "game/level/BackgroundPlatformData.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/level/BGPlatformsController.h"

using namespace engine;

void BackgroundPlatformData::StartMovement() {
  initialPlatformHeight = transform()->position().y;
  state = 0.5f;
  sign = Random::Range(0, 2) == 0 ? -1 : 1;
  stateDelta = movingSpeed * Time::fixedDeltaTime() / maxOffset * 2;
  if (BGPlatformsController::instance) BGPlatformsController::instance->AddPlatform(this);
}

void BackgroundPlatformData::StepMovement() {
  state += stateDelta * float(sign);
  // The turn comes after the limit is passed: a step of 0.3 from 0.9 reaches 1.2, and the next one
  // returns to 0.9.
  if (state > 1 || state < -1) sign = -sign;  // the overshoot is kept
  Vector3 p = transform()->position();
  transform()->SetPosition({p.x, maxOffset * state + initialPlatformHeight, p.z});
}

void BackgroundPlatformData::OnDisable() {
  if (BGPlatformsController::instance) BGPlatformsController::instance->RemovePlatform(this);
}
