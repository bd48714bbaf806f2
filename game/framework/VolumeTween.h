// Volume animation of a sound source: the engine's AudioSource (its `volume` field), or
// any other component with GetVolume() and SetVolume(float), such as a facade over one.
#pragma once

#include <concepts>
#include <string_view>

#include "engine/audio/AudioSource.h"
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

class TweenCaseAudioVolume : public TweenCaseFunction<engine::AudioSource, float> {
 public:
  TweenCaseAudioVolume(engine::AudioSource* source, float result) : TweenCaseFunction(source, result) {
    if (source) startValue = source->volume;
  }
  void Invoke(float) override {
    tweenObject->volume = startValue + (resultValue - startValue) * Interpolate(state);
  }
  void DefaultComplete() override { tweenObject->volume = resultValue; }
};

TweenCase* StartValueCase(TweenCase* tweenCase, float time, float delay, bool unscaledTime,
                          TweenType tweenType, bool hasTarget, std::string_view operation);

/// An audio source's volume.
TweenCase* DOVolume(engine::AudioSource* source, float resultValue, float time, float delay = 0,
                    bool unscaledTime = false, TweenType tweenType = TweenType::Update);

/// The volume of any other component with GetVolume / SetVolume.
template <VolumeSource S>
TweenCase* DOVolume(S* source, float resultValue, float time, float delay = 0,
                    bool unscaledTime = false, TweenType tweenType = TweenType::Update) {
  return StartValueCase(new TweenCaseVolume<S>(source, resultValue), time, delay, unscaledTime,
                        tweenType, source != nullptr, "DOVolume");
}
