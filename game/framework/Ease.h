// Ease: the easing functions of the tween engine. Each function maps a case's progress p
// (0 at the start, 1 at the end) to the eased progress; none clamps its input or output,
// so Back and Elastic curves overshoot the animated value on purpose.
//
// Custom easing functions are designer-drawn curves from the easing settings, found by
// name (or by the hash of the name) after Ease::Initialise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/AnimationCurve.h"

/// Anything that eases a progress value.
class IEasingFunction {
 public:
  virtual ~IEasingFunction() = default;
  virtual float Interpolate(float p) const = 0;
};

/// Easing by a curve, evaluated at p times the time of the curve's last key.
class CurveEasingFunction : public IEasingFunction {
 public:
  explicit CurveEasingFunction(engine::AnimationCurve curve);
  float Interpolate(float p) const override { return curve_.Evaluate(p * totalTime_); }
  const engine::AnimationCurve& curve() const { return curve_; }

 private:
  engine::AnimationCurve curve_;
  float totalTime_ = 0;
};

/// A named custom easing curve of the easing settings.
class CustomEasingFunction : public IEasingFunction {
 public:
  std::string name;
  engine::AnimationCurve easingCurve;
  /// Time of the curve's last key; set by Initialise.
  float totalEasingTime = 0;

  /// Records the time of the curve's last key.
  void Initialise();
  float Interpolate(float p) const override { return easingCurve.Evaluate(p * totalEasingTime); }
};

/// Settings asset holding the custom easing curves.
struct EasingSettings {
  std::vector<CustomEasingFunction> customEasingFunctions;

  /// Reads {"customEasingFunctions": [{"name": ..., "easingCurve": {"keys": [{"time",
  /// "value", "inTangent", "outTangent"}, ...]}}]} (tangents default to 0). Values of the
  /// wrong type or out of range (times and values within 1000, tangents within 1e6, 256
  /// entries a list) are refused with their place.
  static bool FromJson(const nlohmann::json& j, EasingSettings& out, std::string& error);
};

class Ease {
 public:
  enum class Type : int {
    Linear,
    QuadIn,
    QuadOut,
    QuadOutIn,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuintIn,
    QuintOut,
    QuintInOut,
    SineIn,
    SineOut,
    SineInOut,
    CircIn,
    CircOut,
    CircInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    ElasticIn,
    ElasticOut,
    ElastinInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
  };
  static constexpr int TypeCount = 31;

  /// Takes the custom curves of the settings (copied) and indexes them by name hash; the
  /// first entry with a name wins. Pointers from GetCustomEasingFunction stay valid until
  /// the next Initialise. Null settings clear the custom functions.
  static void Initialise(const EasingSettings* easingSettings);
  /// The function object for a type (a shared, immutable object); Linear for a bad value.
  static const IEasingFunction* GetFunction(Type type);
  /// The eased value of p for a type.
  static float Interpolate(float p, Type type);
  /// Custom function by name, or null (and an error logged) when the settings lack it.
  static const CustomEasingFunction* GetCustomEasingFunction(std::string_view name);
  /// Custom function by the hash of its name, or null (and an error logged).
  static const CustomEasingFunction* GetCustomEasingFunction(int hash);
  /// The hash under which custom functions are indexed (32-bit FNV-1a of the bytes).
  static int NameHash(std::string_view name);

  /// The raw easing formula for a type (no virtual call); used by the function objects.
  static float Evaluate(Type type, float p);

 private:
  static std::vector<CustomEasingFunction>& Custom();
  static std::unordered_map<int, int>& CustomMap();
};
