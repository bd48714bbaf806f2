/*
 * Collects the renderers of a run's columns as they are added, and on the first touch after each
 * activation starts a wave over them. RevealWave picks the touched column and spreads outward,
 * starting one RevealColumn routine per renderer, so neighbouring columns overlap in time.
 * OnEnable empties the list and re-arms the wave for the next use from the pool.
 */
#include "game/level/InvisiblePlatformBehaviour.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/run/PlayerController.h"

using namespace engine;

void InvisiblePlatformBehaviour::SetAlpha(MeshRenderer* renderer, float alpha) {
  static const int alphaId = Shader::PropertyToID("_Alpha");
  static MaterialPropertyBlock block;  // scratch: renderers keep their own copy
  // Reading the block first overwrites what the previous renderer left in the shared scratch, and
  // keeps this renderer's other properties when it is written back.
  renderer->GetPropertyBlock(block);
  block.SetFloat(alphaId, alpha);
  renderer->SetPropertyBlock(block);
}

void InvisiblePlatformBehaviour::Awake() {
  Platform::Awake();
  allRenderers.reserve(kPartsReserve);
  if (!colliderRef) colliderRef = boxCollider;
}

void InvisiblePlatformBehaviour::OnEnable() {
  Platform::OnEnable();
  isAnimationAvailable = true;
  allRenderers.clear();
}

void InvisiblePlatformBehaviour::AddPlatformPart(GameObject* platform, bool isItSpawnPlatformPart) {
  Platform::AddPlatformPart(platform, isItSpawnPlatformPart);
  if (!platform) return;
  MeshRenderer* r = nullptr;
  if (auto* p = platform->GetComponent<Platform>()) r = p->meshRenderer;
  if (!r) r = platform->GetComponentInChildren<MeshRenderer>(true);
  if (!r) return;
  allRenderers.push_back(r);
  SetAlpha(r, hiddenAlpha);
}

void InvisiblePlatformBehaviour::OnCollisionEnter2D(const Collision2D&) {
  if (!isAnimationAvailable || allRenderers.empty() || !colliderRef) return;
  isAnimationAvailable = false;
  // Distance from the run's left edge, cut to a whole number, serves as the column index, which
  // relies on columns one unit wide added left to right: edge 12.0 and ball 14.6 give 2.
  int start = int(PlayerController::Position().x - colliderRef->bounds().min.x);
  animationActivatorCoroutine = StartRoutine(RevealWave(start));
}

Routine InvisiblePlatformBehaviour::RevealWave(int startIndex) {
  int count = int(allRenderers.size());
  // The ball can touch beyond either edge, hence the clamp; the caller's empty check keeps count -
  // 1 from being negative.
  int i = std::clamp(startIndex, 0, count - 1);
  StartRoutine(RevealColumn(allRenderers[size_t(i)]));
  float wait = 0.06f;
  // With 5 columns and start 1, the steps light 0 and 2, then 3, then 4, after waits of 0.06,
  // 0.042 and 0.0294 s.
  for (int k = 1; i - k >= 0 || i + k < count; ++k) {
    co_await WaitForSeconds(wait);
    wait *= 0.7f;
    if (i - k >= 0) StartRoutine(RevealColumn(allRenderers[size_t(i - k)]));
    if (i + k < count) StartRoutine(RevealColumn(allRenderers[size_t(i + k)]));
  }
}

// Light up to full alpha over 0.2 s (cubic out), then, 0.3 s after the rise began, fade
// back to the hidden alpha over 0.45 s.
Routine InvisiblePlatformBehaviour::RevealColumn(MeshRenderer* renderer) {
  SetAlpha(renderer, hiddenAlpha);
  co_await NextFrame();
  float t = 0;
  while (t < 0.3f) {
    float k = std::min(t / 0.2f, 1.0f);
    SetAlpha(renderer, hiddenAlpha + (1.0f - hiddenAlpha) * Ease::Interpolate(k, Ease::Type::CubicOut));
    co_await NextFrame();
    t += Time::deltaTime();
  }
  t = 0;
  while (t < 0.45f) {
    SetAlpha(renderer, 1.0f + (hiddenAlpha - 1.0f) * (t / 0.45f));
    co_await NextFrame();
    t += Time::deltaTime();
  }
  SetAlpha(renderer, hiddenAlpha);
}
