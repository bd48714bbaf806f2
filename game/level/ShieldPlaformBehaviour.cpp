/*
 * Hides the pad until OnHit, which starts a routine that lowers its alpha from maxAlphaValue to
 * zero.
 */
#include "game/level/ShieldPlaformBehaviour.h"

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/InvisiblePlatformBehaviour.h"

using namespace engine;

void ShieldPlaformBehaviour::Awake() {
  // Only a property block: the pad takes no part in the collision boxes of runs.
  propertyBlock.Clear();
  if (!graphicsRenderer) graphicsRenderer = meshRenderer;
}

void ShieldPlaformBehaviour::OnEnable() {
  Platform::OnEnable();
  // A pad disabled in mid-fade would otherwise come back still lit.
  SetAlpha(0);
}

void ShieldPlaformBehaviour::SetAlpha(float alpha) {
  if (!graphicsRenderer) return;
  InvisiblePlatformBehaviour::SetAlpha(graphicsRenderer, alpha);
  // Nothing to draw at alpha 0.
  graphicsRenderer->SetEnabled(alpha > 0);
}

void ShieldPlaformBehaviour::OnHit() {
  // A new hit restarts the fade, so two routines never write the alpha together.
  if (Routines::IsRunning(fadeCoroutine)) StopRoutine(fadeCoroutine);
  if (gameObject()->activeInHierarchy()) fadeCoroutine = StartRoutine(Fade());
}

Routine ShieldPlaformBehaviour::Fade() {
  SetAlpha(maxAlphaValue);
  co_await NextFrame();
  float remaining = fadeDuration;
  while (remaining > 0) {
    // Halfway, with 0.25 of 0.5 seconds left, the default alpha is 0.35.
    SetAlpha(remaining / fadeDuration * maxAlphaValue);
    co_await NextFrame();
    remaining -= Time::deltaTime();
  }
  SetAlpha(0);
}
