// CameraShake: fade-in / fade-out intensity over Perlin noise offsets.
#include "game/run/CameraShake.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

void CameraShake::Awake() {
  isActive = false;
  transformRef = transform();
}

void CameraShake::StartTick(float startTick) {
  tick = std::isnan(startTick) ? float(Random::Range(-100, 100)) : startTick;
}

void CameraShake::ShakeOnce(float m, float r, float fi, float fo, bool loop, float startTick) {
  StartTick(startTick);
  if (m != kKeep) magnitude = m;
  if (r != kKeep) roughness = r;
  if (fi != kKeep) fadeInDuration = fi;
  if (fo != kKeep) fadeOutDuration = fo;
  isActive = true;
  onFadeInState = true;
  isLooping = loop;
}

void CameraShake::StartShaking(float fi) {
  StartTick(kRandomTick);
  if (fi == 0) currentShakeIntensivity = 1;
  if (fi != kKeep) fadeInDuration = fi;
  isLooping = true;
  isActive = true;
  onFadeInState = true;
}

void CameraShake::StopShaking(float fo) {
  if (fo == 0) currentShakeIntensivity = 0;
  if (fo != kKeep) fadeOutDuration = fo;
  isLooping = false;
  isActive = true;
  onFadeInState = false;
}

void CameraShake::LateUpdate() {
  if (!isActive || !transformRef) return;
  const float dt = Time::deltaTime();
  noise = {Mathf::PerlinNoise(tick, 0) - 0.5f, Mathf::PerlinNoise(0, tick) - 0.5f,
           Mathf::PerlinNoise(tick, tick) - 0.5f};

  if (onFadeInState || isLooping) {
    if (currentShakeIntensivity < 1) {
      // The rise is not capped: the step that crosses 1 ends a little above it, and the
      // fade-out starts from there. No fade-in time means full intensity at once (as a
      // zero fade-out stops at once) rather than a shake that never rises.
      currentShakeIntensivity =
          fadeInDuration > 0 ? currentShakeIntensivity + dt / fadeInDuration : 1.0f;
    } else if (!isLooping) {
      onFadeInState = false;
    }
    tick += dt * roughness;
  } else {
    currentShakeIntensivity =
        fadeOutDuration > 0 ? currentShakeIntensivity - dt / fadeOutDuration : 0.0f;
    tick += dt * roughness * currentShakeIntensivity;
  }

  offsetDelta = noise * (magnitude * currentShakeIntensivity);
  positionOffset = Vector3::Scale(offsetDelta * 0.2f, positionInfluence);
  rotationOffset = Vector3::Scale(offsetDelta, rotationInfluence);
  transformRef->SetLocalPosition(positionOffset);
  transformRef->SetLocalEulerAngles(rotationOffset);

  if (currentShakeIntensivity <= 0) {
    currentShakeIntensivity = 0;
    isActive = false;
    transformRef->SetLocalPosition({0, 0, 0});
    transformRef->SetLocalEulerAngles({0, 0, 0});
  }
}
