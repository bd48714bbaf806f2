// BoosterFloatLightBehaviour: showing, following the camera and hiding the speed lines.
#include "game/run/BoosterFloatLightBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/run/CameraController.h"
#include "game/run/PlayerController.h"

using namespace engine;

void BoosterFloatLightBehaviour::Awake() {
  instance = this;
  transformRef = transform();
}

void BoosterFloatLightBehaviour::Start() {
  if (!cameraTransform && CameraController::instance && CameraController::instance->cameraRef)
    cameraTransform = CameraController::instance->cameraRef->transform();
  if (!playerRigidbody && PlayerController::instance) playerRigidbody = PlayerController::instance->rigidbodyRef;
  // Hidden only after the references are taken; Activate switches the object on again.
  gameObject()->SetActive(false);
}

void BoosterFloatLightBehaviour::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void BoosterFloatLightBehaviour::Activate() {
  // Both values restart with each showing; a launched_ left over from the last one would hide the
  // lines before the ball gets its push.
  launched_ = false;
  shownFor_ = 0;
  gameObject()->SetActive(true);
  Follow();
}

// The camera moves in its own LateUpdate; following there too keeps the lines on screen.
void BoosterFloatLightBehaviour::LateUpdate() {
  shownFor_ += Time::deltaTime();
  Follow();
}

void BoosterFloatLightBehaviour::Follow() {
  const bool fast = playerRigidbody && playerRigidbody->velocity().x > minShownSpeedX;
  if (fast) launched_ = true;
  if (!fast) {
    // Hides when the ball has slowed after being fast, when the grace has run out, or when there
    // is no body to watch. At speed 15 before any launch, the lines stay at 0.1 s and go at 0.21
    // s.
    if (launched_ || shownFor_ > launchGrace || !playerRigidbody) gameObject()->SetActive(false);
    return;
  }
  if (cameraTransform) {
    Vector3 c = cameraTransform->position();
    // Only x and y come from the camera; z is a fixed world depth.
    transformRef->SetPosition({c.x, c.y, 2});
  }
}
