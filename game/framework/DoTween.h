// DoTween: looping value animations placed on scene objects. On enable the component
// animates its target from its value at creation to `target` (To) or the reverse (From),
// `loopAmount` times (0 or less: without end), repeating, going back and forth (Yoyo)
// or stepping on by the same change each loop (Increment). Disabling stops it.
#pragma once

#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/AnimationCurve.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/Ease.h"
#include "game/framework/TweenCase.h"
#include "game/framework/TweenExtensions.h"

enum class LoopType : int { Repeat = 0, Yoyo = 1, Increment = 2 };
enum class TweenTargetType : int { From = 0, To = 1 };

// Value arithmetic used by the Increment loop.
inline float TweenValueAdd(float a, float b) { return a + b; }
inline float TweenValueSub(float a, float b) { return a - b; }
inline engine::Vector3 TweenValueAdd(engine::Vector3 a, engine::Vector3 b) { return a + b; }
inline engine::Vector3 TweenValueSub(engine::Vector3 a, engine::Vector3 b) { return a - b; }
inline engine::Color TweenValueAdd(engine::Color a, engine::Color b) { return a + b; }
inline engine::Color TweenValueSub(engine::Color a, engine::Color b) {
  return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}

template <class TTarget, class TValue>
class DoTween : public engine::Component {
 public:
  float duration = 1;
  float delay = 0;
  Ease::Type easing = Ease::Type::Linear;
  bool hasCustomCurve = false;
  engine::AnimationCurve customCurve;
  int loopAmount = 1;
  LoopType loopType = LoopType::Repeat;
  TweenTargetType type = TweenTargetType::To;
  TValue target{};
  /// The animated component, found on this object the first time it is needed.
  engine::Handle<TTarget> targetComponent;
  int loopId = 0;
  TweenCaseRef tweenCase;
  TValue initialValue{};
  TValue startValue{};
  TValue endValue{};

  void Awake() override {
    if (TTarget* t = TargetComponent()) initialValue = GetValue(t);
  }

  void OnEnable() override {
    if (type == TweenTargetType::To) {
      startValue = initialValue;
      endValue = target;
    } else {
      startValue = target;
      endValue = initialValue;
    }
    loopId = 0;
    StartLoop(delay);
  }

  void OnDisable() override { KillActive(tweenCase); }

 protected:
  virtual TValue GetValue(TTarget* t) = 0;
  virtual void SetValue(TTarget* t, const TValue& value) = 0;
  /// Starts the kind's value operation towards `end` (no delay, scaled, per-frame list).
  virtual TweenCase* Animate(TTarget* t, const TValue& end, float time) = 0;

  TTarget* TargetComponent() {
    if (!targetComponent) targetComponent = GetComponent<TTarget>();
    return targetComponent.Get();
  }

 private:
  void StartLoop(float loopDelay) {
    TTarget* t = TargetComponent();
    if (!t) return;
    SetValue(t, startValue);
    tweenCase = Animate(t, endValue, duration);
    ++loopId;
    tweenCase->SetDelay(loopDelay);
    if (hasCustomCurve)
      tweenCase->SetCurveEasing(customCurve);
    else
      tweenCase->SetEasing(easing);
    if (loopId != loopAmount) tweenCase->OnComplete([this] { OnLoopEnd(); });
  }

  void OnLoopEnd() {
    switch (loopType) {
      case LoopType::Yoyo: std::swap(startValue, endValue); break;
      case LoopType::Increment: {
        // Each loop moves on by the change of the one before.
        TValue change = TweenValueSub(endValue, startValue);
        startValue = endValue;
        endValue = TweenValueAdd(endValue, change);
        break;
      }
      case LoopType::Repeat: break;
    }
    StartLoop(0.0f);
  }
};

/// Loops an object's local scale.
class DoScaleTween : public DoTween<engine::Transform, engine::Vector3> {
 protected:
  engine::Vector3 GetValue(engine::Transform* t) override { return t->localScale(); }
  void SetValue(engine::Transform* t, const engine::Vector3& v) override { t->SetLocalScale(v); }
  TweenCase* Animate(engine::Transform* t, const engine::Vector3& end, float time) override {
    return DOScale(t, end, time);
  }
};

/// Loops an object's rotation as Euler angles.
class DoRotateTween : public DoTween<engine::Transform, engine::Vector3> {
 protected:
  engine::Vector3 GetValue(engine::Transform* t) override { return t->eulerAngles(); }
  void SetValue(engine::Transform* t, const engine::Vector3& v) override { t->SetEulerAngles(v); }
  TweenCase* Animate(engine::Transform* t, const engine::Vector3& end, float time) override {
    return DORotate(t, end, time);
  }
};

/// Loops a rectangle's 3D anchored position.
class DoAnchoredPositionTween : public DoTween<engine::RectTransform, engine::Vector3> {
 protected:
  engine::Vector3 GetValue(engine::RectTransform* t) override { return AnchoredPosition3D(t); }
  void SetValue(engine::RectTransform* t, const engine::Vector3& v) override {
    SetAnchoredPosition3D(t, v);
  }
  TweenCase* Animate(engine::RectTransform* t, const engine::Vector3& end, float time) override {
    return DOAnchoredPosition(t, end, time);
  }
};

/// Loops a canvas group's alpha.
class DoFadeTween : public DoTween<engine::CanvasGroup, float> {
 protected:
  float GetValue(engine::CanvasGroup* g) override { return g->alpha; }
  void SetValue(engine::CanvasGroup* g, const float& v) override { g->alpha = v; }
  TweenCase* Animate(engine::CanvasGroup* g, const float& end, float time) override {
    return DOFade(g, end, time);
  }
};

/// Loops a graphic's colour.
class DoColorTween : public DoTween<engine::Graphic, engine::Color> {
 protected:
  engine::Color GetValue(engine::Graphic* g) override { return g->color; }
  void SetValue(engine::Graphic* g, const engine::Color& v) override { g->color = v; }
  TweenCase* Animate(engine::Graphic* g, const engine::Color& end, float time) override {
    return DOColor(g, end, time);
  }
};
