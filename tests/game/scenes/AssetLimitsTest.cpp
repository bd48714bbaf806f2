// The engine, camera and tuning assets: a value of the wrong type, out of range or not
// finite is refused with file, line and reason, and leaves the settings as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/EngineSettings.h"
#include "engine/core/JsonRead.h"
#include "game/run/CameraController.h"
#include "game/scenes/GameTuning.h"

using namespace engine;

namespace {

// One refused input. The text is kept whole because the reader also gets a pointer to it, and the
// line number in the message refers to this text, so a "\n" inside it moves the expected place
// from a.json:1 to a.json:2.
struct Case {
  std::string text;
  const char* error;  // the start of the message
};

// Parses each case, runs the loader on it and checks the message and that nothing changed.
void ExpectRefused(const std::vector<Case>& cases, const std::function<bool(const nlohmann::json&, JsonReader&)>& load) {
  // The same target object is behind every call of the loader, so a value wrongly kept from one
  // case is still there when the test checks the object after the last one.
  for (const Case& c : cases) {
    nlohmann::json doc;
    std::string error;
    // The text itself must be valid JSON, since only the loader's refusal is under test. A failed
    // ASSERT returns from this helper alone: the remaining cases are skipped, but the calling test
    // goes on.
    ASSERT_TRUE(ParseJsonText(c.text, "a.json", doc, error)) << error;
    JsonReader r("a.json", &c.text);
    EXPECT_FALSE(load(doc, r)) << c.text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "a.json:1: time.maxFixedStepsPerFrame" accepts whatever reason follows the field name.
    EXPECT_EQ(r.error().rfind(c.error, 0), 0u) << r.error();
  }
}

TEST(AssetLimitsTest, EngineSettingsRefuseWrongTypesAndRanges) {
  EngineSettings s;
  // The large whole numbers lie just past integer limits: 2147483648 is one more than a 32-bit int
  // holds, and 4294967297 is 2^32 + 1, which would turn into 1 if cut to 32 bits.
  ExpectRefused(
      {
          {"{\"window\": {\"width\": \"wide\"}}", "a.json:1: window.width: must be a whole number from 64 to 16384"},
          {"{\"window\": {\n\"height\": 4294967297}}", "a.json:2: window.height: must be a whole number"},
          {"{\"window\": {\"vsync\": 1}}", "a.json:1: window.vsync: must be true or false"},
          {"{\"window\": []}", "a.json:1: window: a section must be an object"},
          {"{\"time\": {\"fixedDeltaTime\": 0}}", "a.json:1: time.fixedDeltaTime: must be a number from 0.001 to 0.1"},
          {"{\"time\": {\"maxFixedStepsPerFrame\": 2147483648}}", "a.json:1: time.maxFixedStepsPerFrame"},
          {"{\"headlessFrameTime\": -1}", "a.json:1: headlessFrameTime: must be a number from 0.001 to 1"},
          {"[]", "a.json:1: (top level): the engine settings must be an object"},
      },
      [&](const nlohmann::json& doc, JsonReader& r) { return EngineSettings::FromJson(doc, s, r); });
  // The cases above tried to set the width to a text and the fixed step to 0, so both must still
  // have their defaults.
  EXPECT_EQ(s.windowWidth, 1280);
  EXPECT_FLOAT_EQ(s.fixedDeltaTime, 0.02f);
}

TEST(AssetLimitsTest, CameraSettingsRefuseWrongTypesAndHugeOffsets) {
  CameraController c;
  // Taken before any load, so the check below holds whatever the default offset is.
  const float x = c.normalOffsetX;
  ExpectRefused(
      {
          {"{\"normalOffsetX\": 1e30}", "a.json:1: normalOffsetX: must be a number from -100 to 100"},
          {"{\"smooth\": \"fast\"}", "a.json:1: smooth: must be a number"},
          {"{\"menuAdditionaOffset\": [0,\n \"a\", 0]}", "a.json:2: menuAdditionaOffset[1]: must be a number"},
          {"{\"storeAdditionaOffset\": [0, 0]}", "a.json:1: storeAdditionaOffset: must be a list of 3 numbers"},
          {"{\"aspectRatiosSettings\": {}}", "a.json:1: aspectRatiosSettings: the aspect table must be a list"},
          {"{\"aspectRatiosSettings\": [\n{\"aspectRatio\": 0}]}", "a.json:2: aspectRatiosSettings[0].aspectRatio: must be a number from 0.2 to 5"},
          {"{\"aspectRatiosSettings\": [{\"ratio\": 3}]}", "a.json:1: aspectRatiosSettings[0]: an aspect entry needs"},
          {"{\"normalOffsetX\": 5, \"aspectRatiosSettings\": [{\"aspectRatio\": 1, \"ratio\": 16}]}", "a.json:1: aspectRatiosSettings[0].ratio: must be a text"},
          {"{\"aspectRatiosSettings\": [{\"aspectRatio\": 1.5, \"storeOffsetX\": \"left\"}]}", "a.json:1: aspectRatiosSettings[0].storeOffsetX: must be a number"},
      },
      [&](const nlohmann::json& doc, JsonReader& r) { return c.LoadSettings(doc, r); });
  // The case with normalOffsetX 5 matters most here: 5 is within -100 to 100, and the refusal
  // comes from a later field, so a loader that wrote values as it read them would leave 5 behind.
  EXPECT_EQ(c.normalOffsetX, x);  // a refused asset changes nothing
  // Two refused entries had a valid aspectRatio, 1 and 1.5, before their bad field; not even a
  // partly read entry may stay in the list.
  EXPECT_TRUE(c.aspectRatiosSettings.empty());
}

TEST(AssetLimitsTest, TuningRefusesWhatBox2DOrTheGeneratorCanNotTake) {
  GameTuning t;
  // 4294967316 is 2^32 + 20: cut to 32 bits it would be 20, well inside 0 to 1000000, so the range
  // must be checked before narrowing. 3e38 still fits in a float, so it is the range that refuses
  // it, not a test for infinity.
  ExpectRefused(
      {
          {"{\"ballRadius\": {\"value\": 1e30}}", "a.json:1: ballRadius.value: must be a number from 0.05 to 5"},
          {"{\"ballRadius\": {\"value\": 0}}", "a.json:1: ballRadius.value: must be a number from 0.05 to 5"},
          {"{\n\"ballLinearDrag\": {\"value\": 3e38}}", "a.json:2: ballLinearDrag.value: must be a number from 0 to 100"},
          {"{\"gravity\": {\"value\": \"down\"}}", "a.json:1: gravity.value: must be a number"},
          {"{\"gravity\": {\"reason\": \"no value\"}}", "a.json:1: gravity: a tuning entry needs a \"value\""},
          {"{\"tapForceY\": 22}", "a.json:1: tapForceY: a tuning entry must be an object"},
          {"{\"platformHitForce\": {\"value\": [1, \"x\"]}}", "a.json:1: platformHitForce.value[1]: must be a number"},
          {"{\"minDistanceForRevive\": {\"value\": 4294967316}}", "a.json:1: minDistanceForRevive.value: must be a whole number from 0 to 1000000"},
          {"{\"ballBounciness\": {\"value\": 1.5}}", "a.json:1: ballBounciness.value: must be a number from 0 to 1"},
          {"{\"reviveWaitTime\": {\"value\": -1}}", "a.json:1: reviveWaitTime.value: must be a number from 0 to 60"},
      },
      [&](const nlohmann::json& doc, JsonReader& r) { return GameTuning::FromJson(doc, t, r); });
  // Both 1e30 and 0 were offered as the radius, and neither may replace the default.
  EXPECT_FLOAT_EQ(t.ballRadius, 0.5f);
}

}  // namespace
