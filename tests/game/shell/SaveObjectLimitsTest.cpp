// Save objects: a stored number beyond the field's type keeps the default.
#include <gtest/gtest.h>

#include "game/shell/SaveObjects.h"

namespace {

TEST(SaveObjectLimitsTest, NumbersBeyondTheFieldsTypeKeepTheDefault) {
  struct Case {
    const char* json;
    int intValue;
    float floatValue;
  };
  const Case cases[] = {
      {R"({"value": 7})", 7, 7.0f},
      {R"({"value": 2147483647})", 2147483647, 2147483647.0f},
      {R"({"value": 4294967296})", 0, 4294967296.0f},  // wrapped to 0 before
      {R"({"value": -2147483649})", 0, -2147483649.0f},
      {R"({"value": 1e39})", 0, 0.0f},                 // past float range
      {R"({"value": 2.5})", 0, 2.5f},                  // not an int
      {R"({"value": "7"})", 0, 0.0f},
  };
  for (const Case& c : cases) {
    SimpleIntSave i;
    SimpleFloatSave f;
    i.FromJson(nlohmann::json::parse(c.json));
    f.FromJson(nlohmann::json::parse(c.json));
    EXPECT_EQ(i.Value(), c.intValue) << c.json;
    EXPECT_FLOAT_EQ(f.Value(), c.floatValue) << c.json;
  }
}

}  // namespace
