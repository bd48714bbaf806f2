// UIScalableObject: one widget of a page that pops in and out by scale: in, it grows from
// 0 past its size to a multiplier and settles at 1; out, it swells to the multiplier and
// shrinks to 0. Runs on scaled game time.
#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/TweenCase.h"

class UIScalableObject {
 public:
  engine::Handle<engine::RectTransform> rect;
  TweenCaseRef scaleTweenCase;

  engine::RectTransform* RectTransform() const { return rect.Get(); }

  /// Stops a running scale animation, then shows the widget at once (scale 1) or with the
  /// animation: 0 -> multiplier over 0.64 x duration (CubicOut) -> 1 over 0.36 x duration
  /// (CubicIn). onCompleted runs when it is shown.
  void Show(bool immediately = false, float scaleMultiplier = 1.1f, float duration = 0.5f,
            std::function<void()> onCompleted = nullptr);
  /// Stops a running scale animation, then hides the widget at once (scale 0) or with the
  /// animation: current -> multiplier over 0.36 x duration (CubicOut) -> 0 over
  /// 0.64 x duration (CubicIn). onCompleted runs when it is hidden.
  void Hide(bool immediately = false, float scaleMultiplier = 1.1f, float duration = 0.5f,
            std::function<void()> onCompleted = nullptr);
};
