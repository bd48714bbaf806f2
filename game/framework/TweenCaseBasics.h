// The engine's own cases: the default case behind delayed calls, the float ramp and the
// next-frame call. None of them has a scene target, so each is always valid.
#pragma once

#include <functional>

#include "game/framework/TweenCase.h"

/// Animates nothing; a delayed call is one of these with its callback on completion.
class TweenCaseDefault : public TweenCase {
 public:
  TweenCaseDefault() { needsValidation_ = false; }
  bool Validate() override { return true; }
  void Invoke(float) override {}
  void DefaultComplete() override {}
};

/// Ramps a float from startValue to resultValue and hands each value to a callback.
class TweenCaseFloat : public TweenCase {
 public:
  TweenCaseFloat(float startValue, float resultValue, std::function<void(float)> callback)
      : startValue(startValue), resultValue(resultValue), callback(std::move(callback)) {
    needsValidation_ = false;
  }

  float startValue;
  float resultValue;
  std::function<void(float)> callback;

  bool Validate() override { return true; }
  void Invoke(float) override {
    if (callback) callback(startValue + (resultValue - startValue) * Interpolate(state));
  }
  void DefaultComplete() override {
    if (callback) callback(resultValue);
  }
};

/// Calls its callback in the pass of its list `framesOffset` passes after it started.
class TweenCaseNextFrame : public TweenCase {
 public:
  TweenCaseNextFrame(std::function<void()> callback, int framesOffset)
      : callback(std::move(callback)), framesOffset(framesOffset) {
    needsValidation_ = false;
  }

  std::function<void()> callback;
  int framesOffset;
  int resultFrame = 0;  // the list pass counter at which the callback runs

  TweenCase* StartTween() override;
  bool Validate() override { return true; }
  void Invoke(float) override;
  void DefaultComplete() override {
    if (callback) callback();
  }
};
