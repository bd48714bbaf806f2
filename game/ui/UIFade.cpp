// UIFade: canvas-group fades on real time.
#include "game/ui/UIFade.h"

#include "game/framework/TweenExtensions.h"

// Both directions go through one fade, which stops the running tween first so two never drive the
// same alpha. The start alpha is written at once, so Show called halfway through a Hide begins
// again from 0.
void UIFade::Fade(float from, float to, float duration, bool immediately,
                  std::function<void()> done) {
  KillActive(fadeTweenCase);
  engine::CanvasGroup* group = fadeCanvasGroup.Get();
  // Without a group the callback still runs, at once and before Fade returns.
  if (immediately || !group) {
    if (group) group->alpha = to;
    if (done) done();
    return;
  }
  group->alpha = from;
  fadeTweenCase = DOFade(group, to, duration, 0.0f, true);
  if (done) fadeTweenCase->OnComplete(std::move(done));
}

void UIFade::Show(float duration, bool immediately, std::function<void()> onCompleted) {
  Fade(0.0f, 1.0f, duration, immediately, std::move(onCompleted));
}

void UIFade::Hide(float duration, bool immediately, std::function<void()> onCompleted) {
  Fade(1.0f, 0.0f, duration, immediately, std::move(onCompleted));
}
