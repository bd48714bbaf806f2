#include "game/run/CameraController.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/run/PlayerController.h"

using namespace engine;

void CameraController::OnGameStarted() {
  if (!instance) return;
  instance->currentAdditionalOffset = {};
  instance->isGameMode = true;
}

void CameraController::OnMenuOpened() {
  if (!instance) return;
  instance->currentAdditionalOffset = instance->menuAdditionaOffset;
  instance->isGameMode = false;
}

void CameraController::OnStoreOpened() {
  if (!instance) return;
  instance->currentAdditionalOffset = instance->storeAdditionaOffset;
  instance->isGameMode = false;
}

void CameraController::Awake() {
  transformRef = transform();
  instance = this;
  OnMenuOpened();
  Vector3 o = currentAdditionalOffset;
  transformRef->SetPosition({normalOffsetX + o.x, normalOffsetY + o.y,
                             normalOffsetZ + speedDependMinZAddition + o.z});
}

void CameraController::Start() {
  isEnabled = true;
  destination = transformRef->position();
}

void CameraController::LateUpdate() {
  if (!isEnabled || !target) return;
  float ballX = target->position().x;
  destination = {ballX + normalOffsetX, normalOffsetY, normalOffsetZ};
  if (isGameMode) {
    float k = Mathf::Clamp01(PlayerController::Velocity().x / 20.0f);
    float wanted = speedDependMinZAddition + (speedDependMaxZAddition - speedDependMinZAddition) * k;
    speedEstrangeValue += (wanted - speedEstrangeValue) * 0.2f;
    destination.z = normalOffsetZ + speedEstrangeValue;
  } else {
    destination += currentAdditionalOffset;
  }
  Vector3 p = transformRef->position();
  transformRef->SetPosition(p + (destination - p) * Mathf::Clamp01(smooth * Time::deltaTime()));
}

void CameraController::OnDestroy() {
  if (instance == this) instance = nullptr;
}
