// RunFeedback: slam whoosh, landing squash, death flash, fall whistle and death shake.
#include "game/run/RunFeedback.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/AudioController.h"
#include "game/run/CameraController.h"
#include "game/run/CameraShake.h"
#include "game/run/PlayerController.h"

using namespace engine;

void RunFeedback::Awake() { instance = this; }

void RunFeedback::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// --- hooks ---------------------------------------------------------------------------------

void RunFeedback::OnSlam() {
  RunFeedback* f = instance;
  if (!f) return;
  ++f->slamSounds;
  AudioController::PlaySound(AudioController::GetSounds().slamSound, 0.8f, 1.0f);
}

void RunFeedback::OnSlamLanding() {
  if (instance) instance->StartSquash();
}

void RunFeedback::OnPlayerDeath(DeathReason reason) {
  RunFeedback* f = instance;
  if (!f) return;
  f->StartFlash();
  if (reason == DeathReason::Falling) {
    ++f->fallSounds;
    AudioController::PlaySound(AudioController::GetSounds().fallSound, 1.0f, 1.0f);
  }
  CameraShake* shake = f->cameraShake;
  if (!shake && CameraController::instance) shake = CameraController::instance->cameraShake;
  if (shake)
    shake->ShakeOnce(f->shakeMagnitude, f->shakeRoughness, f->shakeFadeIn, f->shakeFadeOut, false,
                     f->NextShakeTick());
}

// A start tick in -100..99 from the feedback's own sequence: a cosmetic draw must not
// take a number from the seeded stream the level and the bots replay from.
float RunFeedback::NextShakeTick() {
  uint64_t z = (shakeSequence_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return float(int(z % 200) - 100);
}

// --- squash --------------------------------------------------------------------------------

// A damped spring: squashed flat at the start, a small stretch past round at about half
// the time, and settled by the end.
Vector2 RunFeedback::SquashAt(float t) const {
  if (t < 0 || t >= squashDuration || squashDuration <= 0) return {1, 1};
  float u = t / squashDuration;
  float k = std::exp(-4.4f * u) * std::cos(6.6f * u);
  return {1 + squashDepth * squashWiden * k, 1 - squashDepth * k};
}

float RunFeedback::SquashX() const { return squash_.x; }
float RunFeedback::SquashY() const { return squash_.y; }

void RunFeedback::StartSquash() {
  if (!skinHolder) return;
  squashing_ = true;
  squashTime_ = 0;
  ApplySquash(SquashAt(0));
}

// The holder is turned against the ball's rotation so the squash runs along the world's
// vertical (the ground), and moved down so the flattened ball still touches it; a
// spinning skin is turned back by the same amount, so it looks as it did.
void RunFeedback::ApplySquash(Vector2 scale) {
  squash_ = scale;
  if (!skinHolder) return;
  Transform* ball = skinHolder->parent();
  Quaternion ballRotation = ball ? ball->rotation() : Quaternion::identity();
  Quaternion undo = ballRotation.Inverse();
  skinHolder->SetLocalRotation(undo);
  skinHolder->SetLocalPosition(undo * Vector3{0, -graphicsRadius * (1 - scale.y), 0});
  skinHolder->SetLocalScale({scale.x, scale.y, scale.x});
  PlayerController* p = PlayerController::instance;
  if (p && p->skinHolder == skinHolder && p->graphicsTransformRef &&
      p->rotationMode == RotationMode::Spin)
    p->graphicsTransformRef->SetLocalRotation(ballRotation);
}

void RunFeedback::EndSquash() {
  squashing_ = false;
  squash_ = {1, 1};
  if (!skinHolder) return;
  skinHolder->SetLocalRotation(Quaternion::identity());
  skinHolder->SetLocalPosition({0, 0, 0});
  skinHolder->SetLocalScale({1, 1, 1});
  PlayerController* p = PlayerController::instance;
  if (p && p->skinHolder == skinHolder && p->graphicsTransformRef &&
      p->rotationMode == RotationMode::Spin)
    p->graphicsTransformRef->SetLocalRotation(Quaternion::identity());
}

// --- flash ---------------------------------------------------------------------------------

void RunFeedback::StartFlash() {
  ++flashes;
  flashTime_ = 0;
  if (flashImage) {
    flashImage->gameObject()->SetActive(true);
    flashImage->color = flashColor.WithAlpha(flashAlpha);
  }
}

float RunFeedback::FlashAlpha() const {
  if (flashTime_ < 0 || flashDuration <= 0 || flashTime_ >= flashDuration) return 0;
  float u = flashTime_ / flashDuration;
  return flashAlpha * (1 - u) * (1 - u);  // quick at first, then a soft tail
}

// --- per frame -----------------------------------------------------------------------------

void RunFeedback::Update() {
  if (flashTime_ < 0) return;
  // Real time: the flash must clear even if the game pauses under the game-over page.
  flashTime_ += Time::unscaledDeltaTime();
  float a = FlashAlpha();
  if (flashImage) flashImage->color = flashColor.WithAlpha(a);
  if (a <= 0) {
    flashTime_ = -1;
    if (flashImage) flashImage->gameObject()->SetActive(false);
  }
}

// After the routines of the frame, so the appearing animation never fights the squash.
void RunFeedback::LateUpdate() {
  if (!squashing_) return;
  squashTime_ += Time::deltaTime();
  if (squashTime_ >= squashDuration) {
    EndSquash();
    return;
  }
  ApplySquash(SquashAt(squashTime_));
}

// --- scene object --------------------------------------------------------------------------

RunFeedback* RunFeedback::Build(Transform* skinHolder) {
  // Over everything, the game-over page included: it appears in the same frame as the flash.
  Canvas* canvas = UIFactory::CreateCanvas("RunFeedback", 25);
  if (auto* raycaster = canvas->GetComponent<GraphicRaycaster>()) raycaster->SetEnabled(false);
  auto* feedback = canvas->gameObject()->AddComponent<RunFeedback>();
  feedback->skinHolder = skinHolder;
  Image* flash = UIFactory::CreateImage(canvas->transform(), "DeathFlash", Color(1, 1, 1, 0), {}, true);
  flash->raycastTarget = false;
  flash->gameObject()->SetActive(false);
  feedback->flashImage = flash;
  return feedback;
}
