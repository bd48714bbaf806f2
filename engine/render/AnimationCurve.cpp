/*
 * Builds keyframe curves and samples them. The constructors and factories that take keys pass them
 * through AddKey, which keeps them sorted by time, and Evaluate relies on that order for its
 * binary search. Storage moves from the inline array to the vector when the fifth key arrives, and
 * data() picks between the two by count_ alone.
 */
#include "engine/render/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
  for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Constant(float value) { return AnimationCurve{{0, value, 0, 0}}; }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal tangents at both ends make the cubic a straight line. Equal times would divide by zero,
  // so the slope is then 0.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

AnimationCurve AnimationCurve::Polyline(std::initializer_list<Keyframe> points) {
  AnimationCurve c(points);
  Keyframe* k = c.data();
  const size_t n = size_t(c.count_);
  for (size_t i = 0; i < n; ++i) {
    // Slopes come from the keys as sorted, not in the order given. Two keys at the same time get
    // slope 0 between them and form a step.
    if (i > 0) {
      const float dt = k[i].time - k[i - 1].time;
      k[i].inTangent = dt > 0 ? (k[i].value - k[i - 1].value) / dt : 0.0f;
    }
    if (i + 1 < n) {
      const float dt = k[i + 1].time - k[i].time;
      k[i].outTangent = dt > 0 ? (k[i + 1].value - k[i].value) / dt : 0.0f;
    }
  }
  return c;
}

int AnimationCurve::AddKey(const Keyframe& key) {
  // Until count_ is raised at the end, data() still returns the inline keys, so the search below
  // runs there and its index also fits this copy.
  if (count_ == kInlineKeys) spilled_.assign(inline_.begin(), inline_.end());
  Keyframe* begin = data();
  // upper_bound puts a key after existing ones with the same time.
  const int at = int(std::upper_bound(begin, begin + count_, key.time,
                                      [](float t, const Keyframe& k) { return t < k.time; }) -
                     begin);
  if (count_ < kInlineKeys) {
    std::copy_backward(begin + at, begin + count_, begin + count_ + 1);
    inline_[size_t(at)] = key;
  } else {
    spilled_.insert(spilled_.begin() + at, key);
  }
  ++count_;
  return at;
}

float AnimationCurve::Evaluate(float t) const {
  if (count_ == 0) return 0.0f;
  const Keyframe* first = data();
  const Keyframe* last = first + count_;
  if (t <= first->time) return first->value;
  if (t >= (last - 1)->time) return (last - 1)->value;
  const Keyframe* it = std::upper_bound(first, last, t,
                                        [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  const float s = (t - a.time) / dt;
  // Cubic Hermite with slopes scaled to the segment.
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are value per unit of time, hence the factor dt. Example: flat keys (0, 0) and (2,
  // 10) at t = 0.5 give s = 0.25, h01 = 0.15625 and a result of 1.5625.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
