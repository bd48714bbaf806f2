// Value operations on user-interface widgets.
#include "game/framework/TweenExtensions.h"
#include "game/framework/UITweenCases.h"

using engine::RectTransform;

// Counterpart of SetAnchoredPosition3D: the 3D case takes its start value from here and writes
// each step back through that function, so both must agree on which z they use.
engine::Vector3 AnchoredPosition3D(const RectTransform* r) {
  engine::Vector2 a = r->anchoredPosition();
  return {a.x, a.y, r->localPosition().z};
}

void SetAnchoredPosition3D(RectTransform* r, engine::Vector3 v) {
  r->SetAnchoredPosition({v.x, v.y});
  // Read after the anchored move, so that writing the position back below keeps the new x and y;
  // an earlier copy could undo the move.
  engine::Vector3 local = r->localPosition();
  // A move that leaves z alone needs no second write.
  if (local.z != v.z) {
    local.z = v.z;
    r->SetLocalPosition(local);
  }
}

// The target's pointer type picks the overload, so a bare nullptr would be ambiguous. The start
// alpha is read now: fading from 1 to 0 gives 0.75 at an eased progress of 0.25.
TweenCase* DOFade(engine::Graphic* target, float resultValue, float time, float delay,
                  bool unscaledTime, TweenType tweenType) {
  return StartCaseOn<TweenCaseGraphicFade>(target, resultValue, time, delay, unscaledTime,
                                           tweenType, "DOFade");
}

TweenCase* DOFade(engine::CanvasGroup* target, float resultValue, float time, float delay,
                  bool unscaledTime, TweenType tweenType) {
  return StartCaseOn<TweenCaseGroupFade>(target, resultValue, time, delay, unscaledTime,
                                         tweenType, "DOFade");
}

// Writes all four channels at each step, so a DOFade running on the same graphic competes with it
// for alpha.
TweenCase* DOColor(engine::Graphic* target, engine::Color resultValue, float time, float delay,
                   bool unscaledTime, TweenType tweenType) {
  return StartCaseOn<TweenCaseColor>(target, resultValue, time, delay, unscaledTime,
                                     tweenType, "DOColor");
}

TweenCase* DOAnchoredPosition(RectTransform* target, engine::Vector2 resultValue, float time,
                              float delay, bool unscaledTime, TweenType tweenType) {
  return StartCaseOn<TweenCaseAnchoredPosition>(target, resultValue, time, delay, unscaledTime,
                                                tweenType, "DOAnchoredPosition");
}

// Also drives z, which the Vector2 overload never writes: from (0, 0, 0) to (100, 50, 10), an
// eased progress of 0.5 gives (50, 25, 5).
TweenCase* DOAnchoredPosition(RectTransform* target, engine::Vector3 resultValue, float time,
                              float delay, bool unscaledTime, TweenType tweenType) {
  return StartCaseOn<TweenCaseAnchoredPosition3D>(target, resultValue, time, delay, unscaledTime,
                                                  tweenType, "DOAnchoredPosition");
}
