/*
 * Answers time queries from the current Runtime, looked up afresh on each call, so nothing is
 * cached here. Without a current Runtime the getters return a fixed fallback and the setters do
 * nothing. Inside a fixed step deltaTime() and time() switch to the fixed figures, and
 * timeSinceLevelLoad() follows because it is built on time().
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
Runtime::TimeState* T() {
  Runtime* rt = Runtime::Current();
  return rt ? &rt->timeState() : nullptr;
}
}  // namespace

float Time::deltaTime() {
  auto* t = T();
  if (!t) return 0;
  return t->inFixedStep ? t->fixedDeltaTime : t->deltaTime;
}
float Time::unscaledDeltaTime() {
  auto* t = T();
  return t ? t->unscaledDeltaTime : 0;
}
float Time::fixedDeltaTime() {
  auto* t = T();
  return t ? t->fixedDeltaTime : 0.02f;
}
void Time::SetFixedDeltaTime(float seconds) {
  // Zero, negative and NaN steps are ignored and the old one stays.
  if (auto* t = T(); t && seconds > 0) t->fixedDeltaTime = seconds;
}
double Time::time() {
  auto* t = T();
  if (!t) return 0;
  return t->inFixedStep ? t->fixedTime : t->time;
}
double Time::unscaledTime() {
  auto* t = T();
  return t ? t->unscaledTime : 0;
}
double Time::realtimeSinceStartup() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->clock().Now() : 0;
}
double Time::timeSinceLevelLoad() {
  auto* t = T();
  return t ? time() - t->sceneLoadTime : 0;
}
double Time::fixedTime() {
  auto* t = T();
  return t ? t->fixedTime : 0;
}
uint64_t Time::frameCount() {
  auto* t = T();
  return t ? t->frameCount : 0;
}
uint64_t Time::fixedStepCount() {
  auto* t = T();
  return t ? t->fixedStepCount : 0;
}
float Time::timeScale() {
  auto* t = T();
  return t ? t->timeScale : 1;
}
void Time::SetTimeScale(float scale) {
  if (auto* t = T()) t->timeScale = std::max(0.0f, scale);
}
float Time::maximumDeltaTime() {
  auto* t = T();
  return t ? t->maximumDeltaTime : 1.0f / 3.0f;
}
void Time::SetMaximumDeltaTime(float seconds) {
  if (auto* t = T(); t && seconds > 0) t->maximumDeltaTime = seconds;
}
bool Time::inFixedTimeStep() {
  auto* t = T();
  return t && t->inFixedStep;
}
float Time::fixedInterpolation() {
  auto* t = T();
  if (!t || t->fixedDeltaTime <= 0) return 0;
  // With 0.005 s accumulated and a 0.02 s step this gives 0.25; more than a full step left over is
  // held at 1.
  return std::clamp(float(t->accumulator / t->fixedDeltaTime), 0.0f, 1.0f);
}

}  // namespace engine
