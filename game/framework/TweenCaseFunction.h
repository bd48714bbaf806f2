// TweenCaseFunction: base of the value cases. It holds the target component, the value
// captured from it when the case is made, and the result value; the case stays valid
// while the target (and so its scene object) exists.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/framework/TweenCase.h"

template <class TTarget, class TValue>
class TweenCaseFunction : public TweenCase {
 public:
  TweenCaseFunction(TTarget* target, TValue resultValue)
      : tweenObject(target), resultValue(resultValue) {
    if (target) parentObject = target->gameObject();
  }

  engine::Handle<TTarget> tweenObject;
  TValue startValue{};
  TValue resultValue;

  bool Validate() override { return tweenObject && parentObject; }

 protected:
  /// startValue + (resultValue - startValue) x eased state, unclamped.
  template <class V>
  static V Lerp(const V& a, const V& b, float t) {
    return a + (b - a) * t;
  }
};
