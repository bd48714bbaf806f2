// Value cases on a Transform: scale (plain and two-stage), world and local position,
// world y, local rotation (quaternion) and world rotation (Euler angles).
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "game/framework/Ease.h"
#include "game/framework/TweenCaseFunction.h"

// Animates a Transform by writing a blend of a start and an end value into it at each step. The
// start value is read from the object when the case is constructed, not when it starts, so a
// delayed case still sets out from the earlier value. Tween::RunPass advances state from 0 to 1
// and calls Invoke, which ignores the step length it is handed and works from state alone. On
// completion DefaultComplete writes the end value itself, since a case completed during its delay
// gets there without an Invoke.
class TweenCaseLocalScale : public TweenCaseFunction<engine::Transform, engine::Vector3> {
 public:
  TweenCaseLocalScale(engine::Transform* t, engine::Vector3 result) : TweenCaseFunction(t, result) {
    if (t) startValue = t->localScale();
  }
  void Invoke(float) override {
    tweenObject->SetLocalScale(Lerp(startValue, resultValue, Interpolate(state)));
  }
  void DefaultComplete() override { tweenObject->SetLocalScale(resultValue); }
};

/// Scales to firstScale, then to secondScale, each stage with its own time and easing;
/// the case's own easing is not used.
class TweenCasePushScale : public TweenCaseFunction<engine::Transform, engine::Vector3> {
 public:
  TweenCasePushScale(engine::Transform* t, engine::Vector3 firstScale, engine::Vector3 secondScale,
                     float firstScaleTime, float secondScaleTime, Ease::Type firstScaleEasing,
                     Ease::Type secondScaleEasing)
      : TweenCaseFunction(t, secondScale),
        firstScale(firstScale),
        secondScale(secondScale),
        firstScaleTime(firstScaleTime),
        secondScaleTime(secondScaleTime),
        firstScaleEasing(firstScaleEasing),
        secondScaleEasing(secondScaleEasing) {
    if (t) startValue = t->localScale();
    // The total drives state, and Invoke turns state back into seconds. With stages of 0.2 and 0.3
    // s the duration is 0.5, so state 0.7 is 0.35 s, halfway through the second stage.
    duration = firstScaleTime + secondScaleTime;
  }

  engine::Vector3 firstScale, secondScale;
  float firstScaleTime, secondScaleTime;
  Ease::Type firstScaleEasing, secondScaleEasing;
  float relativeState = 0;  // seconds into the animation

  void Invoke(float) override {
    relativeState = duration * state;
    // The exact boundary belongs to the first stage. When the second stage has no time this branch
    // is not entered, and DefaultComplete sets secondScale.
    if (relativeState > firstScaleTime) {
      // Taken from duration rather than secondScaleTime, so a later SetTime stretches or shortens
      // the second stage only.
      float span = duration - firstScaleTime;
      float t = span > 0.0f ? engine::Mathf::Clamp01((relativeState - firstScaleTime) / span) : 0.0f;
      tweenObject->SetLocalScale(Lerp(firstScale, secondScale, Ease::Interpolate(t, secondScaleEasing)));
    } else {
      // A first stage without time would divide by zero here when state is 0.
      float t = firstScaleTime > 0.0f ? engine::Mathf::Clamp01(relativeState / firstScaleTime) : 0.0f;
      tweenObject->SetLocalScale(Lerp(startValue, firstScale, Ease::Interpolate(t, firstScaleEasing)));
    }
  }
  void DefaultComplete() override { tweenObject->SetLocalScale(secondScale); }
};

// Both ends are world positions, so the path does not follow a parent that moves meanwhile.
class TweenCasePosition : public TweenCaseFunction<engine::Transform, engine::Vector3> {
 public:
  TweenCasePosition(engine::Transform* t, engine::Vector3 result) : TweenCaseFunction(t, result) {
    if (t) startValue = t->position();
  }
  void Invoke(float) override {
    tweenObject->SetPosition(Lerp(startValue, resultValue, Interpolate(state)));
  }
  void DefaultComplete() override { tweenObject->SetPosition(resultValue); }
};

/// Moves only the world y; x and z are read from the object at every step.
class TweenCasePositionY : public TweenCaseFunction<engine::Transform, float> {
 public:
  TweenCasePositionY(engine::Transform* t, float result) : TweenCaseFunction(t, result) {
    if (t) startValue = t->position().y;
  }
  void Invoke(float) override { SetY(Lerp(startValue, resultValue, Interpolate(state))); }
  void DefaultComplete() override { SetY(resultValue); }

 private:
  void SetY(float y) {
    // Reading the position afresh lets something else move x and z while this case runs.
    engine::Vector3 p = tweenObject->position();
    p.y = y;
    tweenObject->SetPosition(p);
  }
};

// Both ends are relative to the parent, so the object keeps following a parent that moves during
// the animation.
class TweenCaseLocalPosition : public TweenCaseFunction<engine::Transform, engine::Vector3> {
 public:
  TweenCaseLocalPosition(engine::Transform* t, engine::Vector3 result) : TweenCaseFunction(t, result) {
    if (t) startValue = t->localPosition();
  }
  void Invoke(float) override {
    tweenObject->SetLocalPosition(Lerp(startValue, resultValue, Interpolate(state)));
  }
  void DefaultComplete() override { tweenObject->SetLocalPosition(resultValue); }
};

/// Interpolates the two quaternions component by component (unclamped), then normalises.
class TweenCaseLocalRotation : public TweenCaseFunction<engine::Transform, engine::Quaternion> {
 public:
  TweenCaseLocalRotation(engine::Transform* t, engine::Quaternion result)
      : TweenCaseFunction(t, result) {
    if (t) startValue = t->localRotation();
  }
  void Invoke(float) override {
    float k = Interpolate(state);
    const engine::Quaternion& a = startValue;
    const engine::Quaternion& b = resultValue;
    engine::Quaternion q(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k,
                         a.w + (b.w - a.w) * k);
    // A blend of two unit quaternions is generally shorter than one. Halfway from no turn to 90
    // degrees about y it is (0, 0.354, 0, 0.854), length 0.924; normalised, that is a 45 degree
    // turn.
    tweenObject->SetLocalRotation(q.normalized());
  }
  void DefaultComplete() override { tweenObject->SetLocalRotation(resultValue); }
};

/// World rotation set from interpolated Euler angles (degrees).
class TweenCaseEulerRotation : public TweenCaseFunction<engine::Transform, engine::Vector3> {
 public:
  TweenCaseEulerRotation(engine::Transform* t, engine::Vector3 result) : TweenCaseFunction(t, result) {
    if (t) startValue = t->eulerAngles();
  }
  void Invoke(float) override {
    // Angles are blended as plain numbers with no wrap at 360: from 350 to 10 the halfway value is
    // 180, not 0.
    tweenObject->SetEulerAngles(Lerp(startValue, resultValue, Interpolate(state)));
  }
  void DefaultComplete() override { tweenObject->SetEulerAngles(resultValue); }
};
