// Easing functions: every type against values worked out by hand from the formulas, and
// custom curves from the easing settings.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/framework/Ease.h"

namespace {

// Checks the built-in easing types through a table of expected values, then inputs and results
// outside 0..1, then custom curves and how their settings are read from JSON. Built-in types go
// straight through Ease::Interpolate, while custom curves must first be handed to Ease::Initialise
// and are then looked up by name or hash. That registration is shared by the whole Ease class, so
// the test that makes it also clears it.
struct EaseRow {
  Ease::Type type;
  float values[5];  // at p = 0, 0.25, 0.5, 0.75, 1
};

TEST(EaseTest, EveryTypeMatchesItsFormulaAtFivePoints) {
  using T = Ease::Type;
  // Out types mirror their In types, Out(p) = 1 - In(1 - p): BackIn gives -0.161151695 at 0.25, so
  // BackOut gives 1.1611517 at 0.75. The Expo ends are exact: 2^(10(p - 1)) would leave about
  // 0.00098 at p = 0, far outside the tolerance, yet the table wants 0.
  const std::vector<EaseRow> rows = {
      {T::Linear, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
      {T::QuadIn, {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}},
      {T::QuadOut, {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
      {T::QuadOutIn, {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
      {T::CubicIn, {0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f}},
      {T::CubicOut, {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}},
      {T::CubicInOut, {0.0f, 0.0625f, 0.5f, 0.9375f, 1.0f}},
      {T::QuartIn, {0.0f, 0.00390625f, 0.0625f, 0.31640625f, 1.0f}},
      {T::QuartOut, {0.0f, 0.68359375f, 0.9375f, 0.99609375f, 1.0f}},
      {T::QuartInOut, {0.0f, 0.03125f, 0.5f, 0.96875f, 1.0f}},
      {T::QuintIn, {0.0f, 0.0009765625f, 0.03125f, 0.237304688f, 1.0f}},
      {T::QuintOut, {0.0f, 0.762695312f, 0.96875f, 0.999023438f, 1.0f}},
      {T::QuintInOut, {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
      {T::SineIn, {0.0f, 0.0761204675f, 0.292893219f, 0.617316568f, 1.0f}},
      {T::SineOut, {0.0f, 0.382683432f, 0.707106781f, 0.923879533f, 1.0f}},
      {T::SineInOut, {0.0f, 0.146446609f, 0.5f, 0.853553391f, 1.0f}},
      {T::CircIn, {0.0f, 0.0317541634f, 0.133974596f, 0.338562172f, 1.0f}},
      {T::CircOut, {0.0f, 0.661437828f, 0.866025404f, 0.968245837f, 1.0f}},
      {T::CircInOut, {0.0f, 0.0669872981f, 0.5f, 0.933012702f, 1.0f}},
      {T::ExpoIn, {0.0f, 0.00552427173f, 0.03125f, 0.176776695f, 1.0f}},
      {T::ExpoOut, {0.0f, 0.823223305f, 0.96875f, 0.994475728f, 1.0f}},
      {T::ExpoInOut, {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
      {T::ElasticIn, {0.0f, -0.00510376158f, -0.0220970869f, 0.0676495125f, 1.0f}},
      {T::ElasticOut, {0.0f, 0.932350487f, 1.02209709f, 1.00510376f, 1.0f}},
      {T::ElastinInOut, {0.0f, -0.0110485435f, 0.5f, 1.01104854f, 1.0f}},
      {T::BackIn, {0.0f, -0.161151695f, -0.375f, -0.108455086f, 1.0f}},
      {T::BackOut, {0.0f, 1.10845509f, 1.375f, 1.1611517f, 1.0f}},
      {T::BackInOut, {0.0f, -0.1875f, 0.5f, 1.1875f, 1.0f}},
      {T::BounceIn, {0.0f, 0.0411357341f, 0.28125f, 0.52734375f, 1.0f}},
      {T::BounceOut, {0.0f, 0.47265625f, 0.71875f, 0.958864266f, 1.0f}},
      {T::BounceInOut, {0.0f, 0.140625f, 0.5f, 0.859375f, 1.0f}},
  };
  // A type added to the enum without a row here stops the test before the loop.
  ASSERT_EQ(rows.size(), static_cast<size_t>(Ease::TypeCount));
  const float ps[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (size_t i = 0; i < rows.size(); ++i) {
    // The row index doubles as the enum's number, so reordering either one fails here.
    EXPECT_EQ(static_cast<int>(rows[i].type), static_cast<int>(i)) << "enum order";
    for (int k = 0; k < 5; ++k) {
      // The tolerance leaves room for single-precision rounding in the sine, root and power
      // formulas.
      EXPECT_NEAR(Ease::Interpolate(ps[k], rows[i].type), rows[i].values[k], 2e-6f)
          << "type " << i << " at p = " << ps[k];
    }
  }
}

TEST(EaseTest, NothingIsClampedOutsideTheUnitRange) {
  // Back and Elastic leave 0..1 during the animation, and inputs past 1 are not cut.
  EXPECT_GT(Ease::Interpolate(0.5f, Ease::Type::BackOut), 1.0f);
  EXPECT_LT(Ease::Interpolate(0.5f, Ease::Type::BackIn), 0.0f);
  EXPECT_GT(Ease::Interpolate(0.5f, Ease::Type::ElasticOut), 1.0f);
  EXPECT_FLOAT_EQ(Ease::Interpolate(2.0f, Ease::Type::Linear), 2.0f);
  // Squaring gives (-1) x (-1) = 1; an input clamped to 0 would give 0.
  EXPECT_FLOAT_EQ(Ease::Interpolate(-1.0f, Ease::Type::QuadIn), 1.0f);
}

TEST(EaseTest, CustomCurvesAreFoundByNameAndScaledToTheirLastKey) {
  EasingSettings settings;
  CustomEasingFunction slow;
  slow.name = "Slow";
  slow.easingCurve = engine::AnimationCurve::Linear(0, 0, 2, 1);  // last key at t = 2
  CustomEasingFunction shadow;
  shadow.name = "Slow";  // same name: the first entry wins
  // A flat curve at 5 makes a wrong pick obvious: Interpolate would return 5 instead of 0.5, and
  // the total time would be 1 instead of 2.
  shadow.easingCurve = engine::AnimationCurve::Linear(0, 5, 1, 5);
  settings.customEasingFunctions = {slow, shadow};
  Ease::Initialise(&settings);

  const CustomEasingFunction* f = Ease::GetCustomEasingFunction("Slow");
  ASSERT_NE(f, nullptr);
  // The test never sets this time; it is taken from the curve's last key.
  EXPECT_FLOAT_EQ(f->totalEasingTime, 2.0f);
  EXPECT_NEAR(f->Interpolate(0.5f), 0.5f, 1e-6f);  // evaluated at 0.5 x 2 = 1 of 2
  // Lookup by hash must reach the very same entry, so it also prefers the first of two equal
  // names.
  EXPECT_EQ(Ease::GetCustomEasingFunction(Ease::NameHash("Slow")), f);

  // Capturing starts after the successful lookups, so the one error counted belongs to the missing
  // name.
  engine::LogCapture log;
  EXPECT_EQ(Ease::GetCustomEasingFunction("Missing"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  // The settings are a local of this test, so Ease is detached before they go out of scope.
  Ease::Initialise(nullptr);
}

TEST(EaseTest, EasingSettingsReadFromJsonAndReportBadEntries) {
  auto j = nlohmann::json::parse(R"({"customEasingFunctions": [
      {"name": "Pop", "easingCurve": {"keys": [{"time": 0, "value": 0},
                                               {"time": 0.5, "value": 1}]}}]})");
  EasingSettings s;
  std::string error;
  ASSERT_TRUE(EasingSettings::FromJson(j, s, error)) << error;
  ASSERT_EQ(s.customEasingFunctions.size(), 1u);
  EXPECT_EQ(s.customEasingFunctions[0].name, "Pop");
  // The length of a curve is its number of keys, not its duration, which would be 0.5 here.
  EXPECT_EQ(s.customEasingFunctions[0].easingCurve.length(), 2);

  // The JSON itself is well formed; only the type of "time" is wrong, so the refusal has to come
  // from FromJson and not from the parser.
  auto bad = nlohmann::json::parse(R"({"customEasingFunctions": [{"name": "X",
      "easingCurve": {"keys": [{"time": "zero", "value": 0}]}}]})");
  EXPECT_FALSE(EasingSettings::FromJson(bad, s, error));
  // The message must name the entry at fault, so that it can be found among many.
  EXPECT_NE(error.find("X"), std::string::npos);
}

}  // namespace
