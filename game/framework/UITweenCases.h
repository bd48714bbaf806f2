// Value cases on user-interface widgets: the alpha of a graphic (its colour kept) or of
// a canvas group, a graphic's colour, a rectangle's anchored position (2D, or 3D with the
// local z), and a layout element's preferred height.
#pragma once

#include <concepts>

#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/TweenCaseFunction.h"

class TweenCaseGraphicFade : public TweenCaseFunction<engine::Graphic, float> {
 public:
  TweenCaseGraphicFade(engine::Graphic* g, float result) : TweenCaseFunction(g, result) {
    if (g) startValue = g->color.a;
  }
  // Red, green and blue are read at every step, so other code may change them meanwhile.
  void Invoke(float) override { tweenObject->color.a = Lerp(startValue, resultValue, Interpolate(state)); }
  void DefaultComplete() override { tweenObject->color.a = resultValue; }
};

class TweenCaseGroupFade : public TweenCaseFunction<engine::CanvasGroup, float> {
 public:
  TweenCaseGroupFade(engine::CanvasGroup* g, float result) : TweenCaseFunction(g, result) {
    if (g) startValue = g->alpha;
  }
  void Invoke(float) override { tweenObject->alpha = Lerp(startValue, resultValue, Interpolate(state)); }
  void DefaultComplete() override { tweenObject->alpha = resultValue; }
};

class TweenCaseColor : public TweenCaseFunction<engine::Graphic, engine::Color> {
 public:
  TweenCaseColor(engine::Graphic* g, engine::Color result) : TweenCaseFunction(g, result) {
    if (g) startValue = g->color;
  }
  void Invoke(float) override {
    float k = Interpolate(state);
    const engine::Color& a = startValue;
    const engine::Color& b = resultValue;
    tweenObject->color = engine::Color(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k,
                                       a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k);
  }
  void DefaultComplete() override { tweenObject->color = resultValue; }
};

class TweenCaseAnchoredPosition : public TweenCaseFunction<engine::RectTransform, engine::Vector2> {
 public:
  TweenCaseAnchoredPosition(engine::RectTransform* r, engine::Vector2 result)
      : TweenCaseFunction(r, result) {
    if (r) startValue = r->anchoredPosition();
  }
  void Invoke(float) override {
    tweenObject->SetAnchoredPosition(Lerp(startValue, resultValue, Interpolate(state)));
  }
  void DefaultComplete() override { tweenObject->SetAnchoredPosition(resultValue); }
};

/// The 3D anchored position: anchored x and y plus the local z.
engine::Vector3 AnchoredPosition3D(const engine::RectTransform* r);
void SetAnchoredPosition3D(engine::RectTransform* r, engine::Vector3 v);

class TweenCaseAnchoredPosition3D : public TweenCaseFunction<engine::RectTransform, engine::Vector3> {
 public:
  TweenCaseAnchoredPosition3D(engine::RectTransform* r, engine::Vector3 result)
      : TweenCaseFunction(r, result) {
    if (r) startValue = AnchoredPosition3D(r);
  }
  void Invoke(float) override {
    SetAnchoredPosition3D(tweenObject.Get(), Lerp(startValue, resultValue, Interpolate(state)));
  }
  void DefaultComplete() override { SetAnchoredPosition3D(tweenObject.Get(), resultValue); }
};

/// A layout component with a settable preferred height (the UI layer has no layout
/// element yet; anything with a `preferredHeight` field qualifies).
template <class L>
concept PreferredHeightLayout = std::derived_from<L, engine::Component> && requires(L& l) {
  { l.preferredHeight } -> std::convertible_to<float>;
  l.preferredHeight = 1.0f;
};

template <PreferredHeightLayout L>
class TweenCasePreferredHeight : public TweenCaseFunction<L, float> {
 public:
  using Base = TweenCaseFunction<L, float>;
  TweenCasePreferredHeight(L* l, float result) : Base(l, result) {
    if (l) this->startValue = l->preferredHeight;
  }
  void Invoke(float) override {
    this->tweenObject->preferredHeight =
        this->startValue + (this->resultValue - this->startValue) * this->Interpolate(this->state);
  }
  void DefaultComplete() override { this->tweenObject->preferredHeight = this->resultValue; }
};
