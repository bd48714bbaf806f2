// Gradient: a colour that varies over t in [0, 1], from colour keys and alpha keys that are
// interpolated separately (colour over a particle's lifetime, along a trail).
//
// Keys are kept in fixed arrays (at most 8 of each), so building, copying and evaluating
// a gradient never touches the heap.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "engine/core/Math.h"

namespace engine {

struct GradientColorKey {
  Color color = Color::white();  // alpha ignored
  float time = 0;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
};

class Gradient {
 public:
  static constexpr int kMaxKeys = 8;

  /// White and opaque everywhere.
  Gradient();
  Gradient(std::initializer_list<GradientColorKey> colorKeys,
           std::initializer_list<GradientAlphaKey> alphaKeys);

  /// Replaces the keys (extra keys past kMaxKeys are dropped); keys are sorted by time.
  /// An empty list gives one white key (colour) or one opaque key (alpha).
  void SetKeys(const GradientColorKey* colorKeys, int colorCount,
               const GradientAlphaKey* alphaKeys, int alphaCount);
  void SetKeys(std::initializer_list<GradientColorKey> colorKeys,
               std::initializer_list<GradientAlphaKey> alphaKeys) {
    SetKeys(colorKeys.begin(), int(colorKeys.size()), alphaKeys.begin(), int(alphaKeys.size()));
  }

  int colorKeyCount() const { return colorCount_; }
  int alphaKeyCount() const { return alphaCount_; }
  const GradientColorKey& colorKey(int i) const { return colors_[size_t(i)]; }
  const GradientAlphaKey& alphaKey(int i) const { return alphas_[size_t(i)]; }

  /// The colour at t (clamped to [0, 1]); before the first key and after the last the
  /// end keys hold.
  Color Evaluate(float t) const;

  bool operator==(const Gradient& o) const;

 private:
  std::array<GradientColorKey, kMaxKeys> colors_{};
  std::array<GradientAlphaKey, kMaxKeys> alphas_{};
  uint8_t colorCount_ = 1, alphaCount_ = 1;
};

}  // namespace engine
