// Value operations: each makes a case on the target (capturing the start value now),
// sets delay, time, unscaled mode and list, starts it and returns it, so callers chain
// easing and callbacks: DOScale(t, 1.2f, 0.5f)->SetEasing(Ease::Type::CubicOut).
//
// A null target gives a case that is killed at its first pass (no value, no callbacks),
// with a warning, so a chained call never dereferences null.
#pragma once

#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/Ease.h"
#include "game/framework/TweenCase.h"
#include "game/framework/UITweenCases.h"

/// Applies the shared tail of every value operation: delay, time, mode, list, start.
TweenCase* StartValueCase(TweenCase* tweenCase, float time, float delay, bool unscaledTime,
                          TweenType tweenType, bool hasTarget, std::string_view operation);

/// Makes a Case on `target` towards `resultValue` and starts it with the shared tail; a
/// null target is reported under `operation`.
template <class Case, class Target, class Value>
TweenCase* StartCaseOn(Target* target, Value resultValue, float time, float delay,
                       bool unscaledTime, TweenType tweenType, std::string_view operation) {
  return StartValueCase(new Case(target, resultValue), time, delay, unscaledTime, tweenType,
                        target != nullptr, operation);
}

// --- Transform ------------------------------------------------------------------------

/// Local scale to a vector.
TweenCase* DOScale(engine::Transform* target, engine::Vector3 resultValue, float time,
                   float delay = 0, bool unscaledTime = false,
                   TweenType tweenType = TweenType::Update);
/// Local scale to the same value on all three axes.
TweenCase* DOScale(engine::Transform* target, float resultValue, float time, float delay = 0,
                   bool unscaledTime = false, TweenType tweenType = TweenType::Update);
/// Local scale in two stages: to firstScale over firstScaleTime, then to secondScale.
TweenCase* DOPushScale(engine::Transform* target, engine::Vector3 firstScale,
                       engine::Vector3 secondScale, float firstScaleTime, float secondScaleTime,
                       Ease::Type firstScaleEasing = Ease::Type::Linear,
                       Ease::Type secondScaleEasing = Ease::Type::Linear, float delay = 0,
                       bool unscaledTime = false, TweenType tweenType = TweenType::Update);
/// As above with uniform scales.
TweenCase* DOPushScale(engine::Transform* target, float firstScale, float secondScale,
                       float firstScaleTime, float secondScaleTime,
                       Ease::Type firstScaleEasing = Ease::Type::Linear,
                       Ease::Type secondScaleEasing = Ease::Type::Linear, float delay = 0,
                       bool unscaledTime = false, TweenType tweenType = TweenType::Update);
/// World position.
TweenCase* DOMove(engine::Transform* target, engine::Vector3 resultValue, float time,
                  float delay = 0, bool unscaledTime = false,
                  TweenType tweenType = TweenType::Update);
/// World y only.
TweenCase* DOMoveY(engine::Transform* target, float resultValue, float time, float delay = 0,
                   bool unscaledTime = false, TweenType tweenType = TweenType::Update);
/// Local position.
TweenCase* DOLocalMove(engine::Transform* target, engine::Vector3 resultValue, float time,
                       float delay = 0, bool unscaledTime = false,
                       TweenType tweenType = TweenType::Update);
/// Local rotation, quaternions interpolated component-wise and normalised.
TweenCase* DOLocalRotate(engine::Transform* target, engine::Quaternion resultValue, float time,
                         float delay = 0, bool unscaledTime = false,
                         TweenType tweenType = TweenType::Update);
/// World rotation from interpolated Euler angles in degrees.
TweenCase* DORotate(engine::Transform* target, engine::Vector3 resultValue, float time,
                    float delay = 0, bool unscaledTime = false,
                    TweenType tweenType = TweenType::Update);

// --- User interface ------------------------------------------------------------------

/// Alpha of a graphic's colour; its red, green and blue are kept.
TweenCase* DOFade(engine::Graphic* target, float resultValue, float time, float delay = 0,
                  bool unscaledTime = false, TweenType tweenType = TweenType::Update);
/// Alpha of a canvas group.
TweenCase* DOFade(engine::CanvasGroup* target, float resultValue, float time, float delay = 0,
                  bool unscaledTime = false, TweenType tweenType = TweenType::Update);
/// A graphic's colour.
TweenCase* DOColor(engine::Graphic* target, engine::Color resultValue, float time,
                   float delay = 0, bool unscaledTime = false,
                   TweenType tweenType = TweenType::Update);
/// A rectangle's anchored position.
TweenCase* DOAnchoredPosition(engine::RectTransform* target, engine::Vector2 resultValue,
                              float time, float delay = 0, bool unscaledTime = false,
                              TweenType tweenType = TweenType::Update);
/// A rectangle's 3D anchored position (anchored x and y, local z).
TweenCase* DOAnchoredPosition(engine::RectTransform* target, engine::Vector3 resultValue,
                              float time, float delay = 0, bool unscaledTime = false,
                              TweenType tweenType = TweenType::Update);

/// A layout element's preferred height.
template <PreferredHeightLayout L>
TweenCase* DOPreferredHeight(L* target, float resultValue, float time, float delay = 0,
                             bool unscaledTime = false, TweenType tweenType = TweenType::Update) {
  return StartCaseOn<TweenCasePreferredHeight<L>>(target, resultValue, time, delay, unscaledTime,
                                                  tweenType, "DOPreferredHeight");
}

#include "game/framework/VolumeTween.h"
