// UIScalableObject: the two-stage pop-in and pop-out of a widget.
#include "game/ui/UIScalableObject.h"

#include "game/framework/TweenExtensions.h"

void UIScalableObject::Show(bool immediately, float scaleMultiplier, float duration,
                            std::function<void()> onCompleted) {
  // Stopped first, so that two tweens never write the same widget's scale.
  KillActive(scaleTweenCase);
  engine::RectTransform* r = rect.Get();
  if (immediately || !r) {
    // A widget that is missing has nothing to animate: the caller's flow goes on.
    if (r) r->SetLocalScale(engine::Vector3::one());
    if (onCompleted) onCompleted();
    return;
  }
  // Restarts from zero even when a pop-out was cut short halfway, so the widget jumps to 0 before
  // it grows.
  r->SetLocalScale(engine::Vector3::zero());
  // With the defaults: 0.32 s up to 1.1, then 0.18 s down to 1.
  scaleTweenCase = DOPushScale(r, scaleMultiplier, 1.0f, 0.64f * duration, 0.36f * duration,
                               Ease::Type::CubicOut, Ease::Type::CubicIn);
  if (onCompleted) scaleTweenCase->OnComplete(std::move(onCompleted));
}

void UIScalableObject::Hide(bool immediately, float scaleMultiplier, float duration,
                            std::function<void()> onCompleted) {
  KillActive(scaleTweenCase);
  engine::RectTransform* r = rect.Get();
  if (immediately || !r) {
    if (r) r->SetLocalScale(engine::Vector3::zero());
    // Runs before Hide returns, so a caller must have ready whatever its callback reads, as
    // PlayHideAnimation does with the kept page and serial.
    if (onCompleted) onCompleted();
    return;
  }
  scaleTweenCase = DOPushScale(r, scaleMultiplier, 0.0f, 0.36f * duration, 0.64f * duration,
                               Ease::Type::CubicOut, Ease::Type::CubicIn);
  if (onCompleted) scaleTweenCase->OnComplete(std::move(onCompleted));
}
