/*
 * Stores colour and alpha keys in two separate fixed arrays and blends each on its own. SetKeys
 * sorts both arrays and leaves at least one key in each, and Evaluate relies on both facts when it
 * samples them. One templated sampler serves both key types through a pointer to the value member.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

namespace {
// Stable insertion sort by key time: at most eight keys, and unlike std::stable_sort it
// takes no temporary buffer from the heap.
template <class Key>
void SortByTime(Key* keys, int count) {
  // The strict comparison keeps keys with equal times in the order they were given.
  for (int i = 1; i < count; ++i) {
    Key k = keys[i];
    int j = i;
    for (; j > 0 && k.time < keys[j - 1].time; --j) keys[j] = keys[j - 1];
    keys[j] = k;
  }
}

// The keys' value at time t (0..1), linear between neighbouring keys and held at the first
// and last key beyond them; keys are sorted by time and there is at least one.
template <class Key, class Value, class Lerp>
Value Sample(const Key* keys, int count, Value Key::*value, float t, Lerp lerp) {
  // Checked first, so a single key answers here or at the bottom and never needs a neighbour.
  if (t >= keys[count - 1].time) return keys[count - 1].*value;
  if (t > keys[0].time) {
    for (int i = 1; i < count; ++i) {
      // The first key at or after t closes the segment: between keys at 0.2 and 0.6, t = 0.3 gives
      // a weight of 0.25. Two inner keys at the same time make a hard step, with the earlier one
      // used exactly at that time and the later one just past it.
      if (t <= keys[i].time) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        const float span = b.time - a.time;
        return lerp(a.*value, b.*value, span > 0 ? (t - a.time) / span : 1.0f);
      }
    }
  }
  return keys[0].*value;
}
}  // namespace

Gradient::Gradient() {
  colors_[0] = {Color::white(), 0};
  alphas_[0] = {1, 0};
}

Gradient::Gradient(std::initializer_list<GradientColorKey> colorKeys,
                   std::initializer_list<GradientAlphaKey> alphaKeys) {
  SetKeys(colorKeys, alphaKeys);
}

void Gradient::SetKeys(const GradientColorKey* colorKeys, int colorCount,
                       const GradientAlphaKey* alphaKeys, int alphaCount) {
  // A null pointer or negative count is treated as empty. The limit applies before sorting, so the
  // first eight keys as passed are kept, not the eight earliest.
  colorCount = std::clamp(colorKeys ? colorCount : 0, 0, kMaxKeys);
  alphaCount = std::clamp(alphaKeys ? alphaCount : 0, 0, kMaxKeys);
  if (colorCount == 0) {
    colors_[0] = {Color::white(), 0};
    colorCount_ = 1;
  } else {
    std::copy(colorKeys, colorKeys + colorCount, colors_.begin());
    colorCount_ = uint8_t(colorCount);
  }
  if (alphaCount == 0) {
    alphas_[0] = {1, 0};
    alphaCount_ = 1;
  } else {
    std::copy(alphaKeys, alphaKeys + alphaCount, alphas_.begin());
    alphaCount_ = uint8_t(alphaCount);
  }
  SortByTime(colors_.data(), colorCount_);
  SortByTime(alphas_.data(), alphaCount_);
}

Color Gradient::Evaluate(float t) const {
  t = Mathf::Clamp01(t);
  Color c = Sample(colors_.data(), colorCount_, &GradientColorKey::color, t,
                   [](Color a, Color b, float k) { return Color::Lerp(a, b, k); });
  // Replaces the alpha that came with the colour keys.
  c.a = Sample(alphas_.data(), alphaCount_, &GradientAlphaKey::alpha, t,
               [](float a, float b, float k) { return Mathf::Lerp(a, b, k); });
  return c;
}

bool Gradient::operator==(const Gradient& o) const {
  // Slots past the counts may hold keys from an earlier SetKeys, so they are left out of the
  // comparison.
  if (colorCount_ != o.colorCount_ || alphaCount_ != o.alphaCount_) return false;
  for (int i = 0; i < colorCount_; ++i)
    if (!(colors_[size_t(i)].color == o.colors_[size_t(i)].color) ||
        colors_[size_t(i)].time != o.colors_[size_t(i)].time)
      return false;
  for (int i = 0; i < alphaCount_; ++i)
    if (alphas_[size_t(i)].alpha != o.alphas_[size_t(i)].alpha ||
        alphas_[size_t(i)].time != o.alphas_[size_t(i)].time)
      return false;
  return true;
}

}  // namespace engine
