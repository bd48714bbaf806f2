#include "engine/render/Gradient.h"

#include <algorithm>

namespace engine {

namespace {
// Stable insertion sort by key time: at most eight keys, and unlike std::stable_sort it
// takes no temporary buffer from the heap.
template <class Key>
void SortByTime(Key* keys, int count) {
  for (int i = 1; i < count; ++i) {
    Key k = keys[i];
    int j = i;
    for (; j > 0 && k.time < keys[j - 1].time; --j) keys[j] = keys[j - 1];
    keys[j] = k;
  }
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
  Color c = colors_[0].color;
  if (t >= colors_[colorCount_ - 1].time) {
    c = colors_[colorCount_ - 1].color;
  } else if (t > colors_[0].time) {
    for (int i = 1; i < colorCount_; ++i) {
      if (t <= colors_[size_t(i)].time) {
        const auto& a = colors_[size_t(i - 1)];
        const auto& b = colors_[size_t(i)];
        const float span = b.time - a.time;
        c = Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.0f);
        break;
      }
    }
  }
  float alpha = alphas_[0].alpha;
  if (t >= alphas_[alphaCount_ - 1].time) {
    alpha = alphas_[alphaCount_ - 1].alpha;
  } else if (t > alphas_[0].time) {
    for (int i = 1; i < alphaCount_; ++i) {
      if (t <= alphas_[size_t(i)].time) {
        const auto& a = alphas_[size_t(i - 1)];
        const auto& b = alphas_[size_t(i)];
        const float span = b.time - a.time;
        alpha = Mathf::Lerp(a.alpha, b.alpha, span > 0 ? (t - a.time) / span : 1.0f);
        break;
      }
    }
  }
  c.a = alpha;
  return c;
}

bool Gradient::operator==(const Gradient& o) const {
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
