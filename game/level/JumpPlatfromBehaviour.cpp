/*
 * Gathers the jump pads among the parts added to a run, and when the player's ball hits the run,
 * triggers the animation on every one of them. The list is emptied on each activation, so a reused
 * platform does not animate pads of its previous run.
 */
#include "game/level/JumpPlatfromBehaviour.h"

#include "engine/physics/Collision2D.h"
#include "engine/render/Animator.h"
#include "game/run/PhysicsHelper.h"

using namespace engine;

void JumpPlatfromBehaviour::Awake() {
  Platform::Awake();
  platformPartsList.reserve(kPartsReserve);
  jumpTrigger = Animator::StringToHash("jump");
  if (!animator) animator = GetComponentInChildren<Animator>(true);
}

void JumpPlatfromBehaviour::OnEnable() {
  Platform::OnEnable();
  platformPartsList.clear();
}

void JumpPlatfromBehaviour::AddPlatformPart(GameObject* platform, bool isItSpawnPlatformPart) {
  Platform::AddPlatformPart(platform, isItSpawnPlatformPart);
  if (!platform) return;
  // Parts without this component are left out, so the collision loop needs no null check.
  if (auto* pad = platform->GetComponent<JumpPlatfromBehaviour>()) platformPartsList.push_back(pad);
}

void JumpPlatfromBehaviour::RunAnimation() {
  if (animator) animator->SetTrigger(jumpTrigger);
}

void JumpPlatfromBehaviour::OnCollisionEnter2D(const Collision2D& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag(PhysicsHelper::TagPlayer)) return;
  for (JumpPlatfromBehaviour* pad : platformPartsList) {
    pad->RunAnimation();
    if (pad->isComboPlatform) pad->DisableComboLook(true);
  }
}
