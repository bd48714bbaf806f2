// AnimationCurve: keys stay sorted however they are added, and a curve evaluates the same
// whether its keys sit inside it or, past the first few, in its overflow list.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/AnimationCurve.h"

using engine::AnimationCurve;
using engine::Keyframe;

namespace {

std::vector<float> Times(const AnimationCurve& c) {
  std::vector<float> t;
  for (const Keyframe& k : c.keys()) t.push_back(k.time);
  return t;
}

}  // namespace

TEST(AnimationCurveTest, KeysAddedInAnyOrderStaySortedAcrossTheInlineCapacity) {
  AnimationCurve c;
  // time added -> index it lands at
  const std::vector<std::pair<float, int>> adds = {{3, 0}, {1, 0}, {5, 2}, {2, 1}, {0, 0}, {4, 4}, {6, 6}, {2.5f, 3}};
  for (size_t i = 0; i < adds.size(); ++i) {
    EXPECT_EQ(c.AddKey(adds[i].first, adds[i].first * 10), adds[i].second) << "add " << i;
    EXPECT_EQ(c.length(), int(i) + 1);
  }
  EXPECT_EQ(Times(c), (std::vector<float>{0, 1, 2, 2.5f, 3, 4, 5, 6}));
  EXPECT_FLOAT_EQ(c.duration(), 6);
  for (const Keyframe& k : c.keys()) EXPECT_FLOAT_EQ(c.Evaluate(k.time), k.value);
  EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(9), 60);

  const AnimationCurve copy = c;  // a long curve's copy owns its own keys
  c.AddKey(7, -1);
  EXPECT_EQ(copy.length(), 8);
  EXPECT_FLOAT_EQ(copy.Evaluate(9), 60);
  EXPECT_FLOAT_EQ(c.Evaluate(9), -1);
}

TEST(AnimationCurveTest, ShortAndLongPolylinesInterpolateStraightBetweenKeys) {
  const AnimationCurve empty;
  EXPECT_FLOAT_EQ(empty.Evaluate(0.5f), 0);
  EXPECT_FLOAT_EQ(empty.duration(), 0);
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1);
  const AnimationCurve zigzag = AnimationCurve::Polyline({{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}, {5, 2}});
  ASSERT_EQ(zigzag.length(), 6);
  EXPECT_FLOAT_EQ(zigzag.Evaluate(0.5f), 1);
  EXPECT_FLOAT_EQ(zigzag.Evaluate(4.25f), 0.5f);
  EXPECT_FLOAT_EQ(zigzag.Evaluate(5), 2);
}
