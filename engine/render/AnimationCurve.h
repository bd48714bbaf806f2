// AnimationCurve: a float over time from keyframes, with cubic Hermite segments (slopes
// given per key) or straight lines; used by animation clips, trail widths and particle
// sizes. Outside the keys the end values hold.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);

  /// The same value everywhere.
  static AnimationCurve Constant(float value);
  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// An S-shaped ease from (t0, v0) to (t1, v1) (flat at both ends).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  /// Keys joined by straight lines (tangents set to the neighbouring slopes).
  static AnimationCurve Polyline(std::initializer_list<Keyframe> points);

  /// Adds a key, keeping keys sorted by time; returns its index.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  std::span<const Keyframe> keys() const { return {data(), size_t(count_)}; }
  int length() const { return count_; }
  /// Time of the last key (0 for an empty curve).
  float duration() const { return count_ == 0 ? 0.0f : data()[count_ - 1].time; }

  /// The value at time t; 0 for a curve without keys.
  float Evaluate(float t) const;

 private:
  // Curves are built with every particle system, trail and tween of a scene build, and
  // nearly all have one to four keys: those stay inside the curve, off the heap. Longer
  // curves keep all their keys in `spilled_`.
  static constexpr int kInlineKeys = 4;
  const Keyframe* data() const { return count_ <= kInlineKeys ? inline_.data() : spilled_.data(); }
  Keyframe* data() { return count_ <= kInlineKeys ? inline_.data() : spilled_.data(); }

  std::array<Keyframe, kInlineKeys> inline_{};
  std::vector<Keyframe> spilled_;
  int count_ = 0;
};

}  // namespace engine
