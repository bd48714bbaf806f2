// Value operations on transforms and audio sources (UI ones live in UITweenExtensions.cpp).
#include "game/framework/TweenExtensions.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/framework/TransformTweenCases.h"

using engine::Transform;
using engine::Vector3;

// Every value operation ends here. The order matters: delay, time, mode and list are all set
// before StartTween, which registers the case in the list named by tweenType. The returned pointer
// is not owning, so a caller that keeps it past the current pass of that list should hold a
// TweenCaseRef.
TweenCase* StartValueCase(TweenCase* tweenCase, float time, float delay, bool unscaledTime,
                          TweenType tweenType, bool hasTarget, std::string_view operation) {
  // hasTarget only decides whether to log. The case is still set up and started, and its own
  // Validate, false for an empty target handle, is what makes the engine drop it.
  if (!hasTarget)
    engine::Log::Warning(fmt::format("[Tween]: {} has no target; the case ends at its first pass.",
                                     operation));
  tweenCase->SetDelay(delay);
  tweenCase->SetTime(time);
  tweenCase->SetUnscaledMode(unscaledTime);
  // Must come before StartTween, because SetType has no effect on a case already running in a
  // list.
  tweenCase->SetType(tweenType);
  return tweenCase->StartTween();
}

// The new case captures the current scale during this call, before any delay has passed, so scale
// changes made while it waits do not move its starting point.
TweenCase* DOScale(Transform* target, Vector3 resultValue, float time, float delay,
                   bool unscaledTime, TweenType tweenType) {
  return StartCaseOn<TweenCaseLocalScale>(target, resultValue, time, delay, unscaledTime,
                                          tweenType, "DOScale");
}

// Spreads one number over the three axes, so 1.2 becomes (1.2, 1.2, 1.2). A target with unequal
// axes therefore ends up uniform. A missing target is still logged as "DOScale".
TweenCase* DOScale(Transform* target, float resultValue, float time, float delay,
                   bool unscaledTime, TweenType tweenType) {
  return DOScale(target, Vector3(resultValue, resultValue, resultValue), time, delay,
                 unscaledTime, tweenType);
}

// Builds the case directly because its constructor needs more than the target and one result,
// which is all StartCaseOn passes.
TweenCase* DOPushScale(Transform* target, Vector3 firstScale, Vector3 secondScale,
                       float firstScaleTime, float secondScaleTime, Ease::Type firstScaleEasing,
                       Ease::Type secondScaleEasing, float delay, bool unscaledTime,
                       TweenType tweenType) {
  auto* c = new TweenCasePushScale(target, firstScale, secondScale, firstScaleTime,
                                   secondScaleTime, firstScaleEasing, secondScaleEasing);
  // The duration is the sum of both stages, so one progress value spans them: with 0.2 s and 0.1 s
  // the case lasts 0.3 s and the first stage ends at a progress of about 0.667.
  return StartValueCase(c, firstScaleTime + secondScaleTime, delay, unscaledTime, tweenType,
                        target != nullptr, "DOPushScale");
}

TweenCase* DOPushScale(Transform* target, float firstScale, float secondScale,
                       float firstScaleTime, float secondScaleTime, Ease::Type firstScaleEasing,
                       Ease::Type secondScaleEasing, float delay, bool unscaledTime,
                       TweenType tweenType) {
  // Only the scales are widened to vectors; the times and easings pass through unchanged.
  return DOPushScale(target, Vector3(firstScale, firstScale, firstScale),
                     Vector3(secondScale, secondScale, secondScale), firstScaleTime,
                     secondScaleTime, firstScaleEasing, secondScaleEasing, delay, unscaledTime,
                     tweenType);
}

TweenCase* DOMove(Transform* target, Vector3 resultValue, float time, float delay,
                  bool unscaledTime, TweenType tweenType) {
  return StartCaseOn<TweenCasePosition>(target, resultValue, time, delay, unscaledTime,
                                        tweenType, "DOMove");
}

TweenCase* DOMoveY(Transform* target, float resultValue, float time, float delay,
                   bool unscaledTime, TweenType tweenType) {
  return StartCaseOn<TweenCasePositionY>(target, resultValue, time, delay, unscaledTime,
                                         tweenType, "DOMoveY");
}

TweenCase* DOLocalMove(Transform* target, Vector3 resultValue, float time, float delay,
                       bool unscaledTime, TweenType tweenType) {
  return StartCaseOn<TweenCaseLocalPosition>(target, resultValue, time, delay, unscaledTime,
                                             tweenType, "DOLocalMove");
}

TweenCase* DOLocalRotate(Transform* target, engine::Quaternion resultValue, float time,
                         float delay, bool unscaledTime, TweenType tweenType) {
  return StartCaseOn<TweenCaseLocalRotation>(target, resultValue, time, delay, unscaledTime,
                                             tweenType, "DOLocalRotate");
}

TweenCase* DORotate(Transform* target, Vector3 resultValue, float time, float delay,
                    bool unscaledTime, TweenType tweenType) {
  return StartCaseOn<TweenCaseEulerRotation>(target, resultValue, time, delay, unscaledTime,
                                             tweenType, "DORotate");
}

// StartCaseOn deduces the target type, so an audio source takes the same path as a transform. The
// volume is passed on as given, with no range check here.
TweenCase* DOVolume(engine::AudioSource* source, float resultValue, float time, float delay,
                    bool unscaledTime, TweenType tweenType) {
  return StartCaseOn<TweenCaseAudioVolume>(source, resultValue, time, delay, unscaledTime,
                                           tweenType, "DOVolume");
}
