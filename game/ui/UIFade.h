// UIFade: fades a canvas group in or out on real (unscaled) time.
#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "game/framework/TweenCase.h"

class UIFade {
 public:
  engine::Handle<engine::CanvasGroup> fadeCanvasGroup;
  TweenCaseRef fadeTweenCase;

  /// Stops a running fade; alpha 1 at once, or from 0 to 1 over duration.
  void Show(float duration, bool immediately = false, std::function<void()> onCompleted = nullptr);
  /// Stops a running fade; alpha 0 at once, or from 1 to 0 over duration.
  void Hide(float duration, bool immediately = false, std::function<void()> onCompleted = nullptr);

 private:
  void Fade(float from, float to, float duration, bool immediately, std::function<void()> done);
};
