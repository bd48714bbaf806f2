// Volume animation of a sound source. The audio layer is not bound here: any component
// with GetVolume() and SetVolume(float) can be animated, so the audio facade's sources
// plug in without this file knowing their type.
#pragma once

#include <concepts>
#include <string_view>

#include "engine/core/Component.h"
#include "game/framework/TweenCase.h"
#include "game/framework/TweenCaseFunction.h"

/// A component whose volume can be read and set.
template <class S>
concept VolumeSource = std::derived_from<S, engine::Component> && requires(S& s, float v) {
  { s.GetVolume() } -> std::convertible_to<float>;
  s.SetVolume(v);
};

template <VolumeSource S>
class TweenCaseVolume : public TweenCaseFunction<S, float> {
 public:
  using Base = TweenCaseFunction<S, float>;
  TweenCaseVolume(S* source, float result) : Base(source, result) {
    if (source) this->startValue = static_cast<float>(source->GetVolume());
  }
  void Invoke(float) override {
    this->tweenObject->SetVolume(this->startValue + (this->resultValue - this->startValue) *
                                                        this->Interpolate(this->state));
  }
  void DefaultComplete() override { this->tweenObject->SetVolume(this->resultValue); }
};

TweenCase* StartValueCase(TweenCase* tweenCase, float time, float delay, bool unscaledTime,
                          TweenType tweenType, bool hasTarget, std::string_view operation);

/// A sound source's volume.
template <VolumeSource S>
TweenCase* DOVolume(S* source, float resultValue, float time, float delay = 0,
                    bool unscaledTime = false, TweenType tweenType = TweenType::Update) {
  return StartValueCase(new TweenCaseVolume<S>(source, resultValue), time, delay, unscaledTime,
                        tweenType, source != nullptr, "DOVolume");
}
