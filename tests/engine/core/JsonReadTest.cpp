// JsonRead: parsing with limits, lines of rejected values, and checked reads.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/JsonRead.h"

using namespace engine;

namespace {

// Each text must be refused, and the error must begin with the file name, the line and the reason.
// The table sits just past the limits: one byte over kMaxBytes, and 65 nesting levels where 64 are
// allowed.
TEST(JsonReadTest, ParsingRefusesWhatWouldExhaustTheGameWithFileAndLine) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"{\n \"a\": 1,\n \"b\": 1e400\n}", "f.json:3: the number 1e400 is too large"},
      {"{\n \"a\": [-1e999]\n}", "f.json:2: the number -1e999 is too large"},
      {"[" + std::string(400, '9') + "]", "f.json:1: the number 9999"},
      {std::string(100000, '[') + std::string(100000, ']'), "f.json:1: nested more than 64 levels deep"},
      {"{\"a\":\n" + std::string(64, '[') + std::string(64, ']') + "}", "f.json:2: nested more than 64 levels deep"},
      {"{\n\"a\": ]\n}", "f.json:2: syntax error"},
      {std::string(JsonLimits::kMaxBytes + 1, ' '), "f.json:1: the file is 4194305 bytes, more than the 4194304"},
      {"\"\\ud800\"", "f.json:1: syntax error"},
  };
  for (const Case& c : cases) {
    nlohmann::json out;
    std::string error;
    EXPECT_FALSE(ParseJsonText(c.text, "f.json", out, error)) << c.error;
    // rfind with position 0 can match only at index 0, so this is a prefix test: the rest of the
    // message, such as the digits that follow 9999, stays open.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  nlohmann::json out;
  std::string error;
  // Exactly 64 lists, the deepest nesting accepted; the same lists inside an object are refused
  // above.
  const std::string deepest = std::string(64, '[') + std::string(64, ']');
  EXPECT_TRUE(ParseJsonText(deepest, "f.json", out, error)) << error;
  // These look extreme but fit a double: 1e308 is below its maximum of about 1.8e308, -1e-400
  // rounds to zero, and 2^64 is read as a floating-point number.
  EXPECT_TRUE(ParseJsonText("{\"a\": [1e308, -1e-400, 18446744073709551616]}", "f.json", out, error)) << error;
  // The asset loader goes through the same door.
  EXPECT_FALSE(Assets::ParseJson("{\"a\": 1e400}", "camera.json", out, error));
  EXPECT_EQ(error.rfind("camera.json:1: the number 1e400", 0), 0u) << error;
}

TEST(JsonReadTest, LinesOfPathsAreFoundInAnyTextWithoutRecursion) {
  const std::string text = "{\n \"a\": {\n  \"b\": [1,\n   2, {\"c\": 3}]\n },\n \"d\": \"x\\\"y\"\n}";
  struct Case {
    std::vector<JsonPathPart> path;
    int line;
  };
  const Case cases[] = {
      {{{"a", -1}, {"b", -1}, {"", 2}, {"c", -1}}, 4},
      {{{"a", -1}, {"b", -1}, {"", 0}}, 3},
      {{{"a", -1}, {"missing", -1}}, 2},  // the deepest part that exists
      {{{"d", -1}}, 6},
      {{}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonLineOf(text, c.path), c.line) << JsonPathText(c.path);
  // The part found is [0][0] (line 3); the sibling list [1][0] has an index 2, but not on
  // the path asked for.
  EXPECT_EQ(JsonLineOf("[\n [\n  [1]\n ],\n [\n  [1, 2,\n   3]\n ]\n]", {{"", 0}, {"", 0}, {"", 2}}), 3);
  // Malformed or absurdly deep text: an answer, no crash.
  std::vector<JsonPathPart> deepPath(200000, JsonPathPart{"", 0});
  EXPECT_EQ(JsonLineOf(std::string(200000, '[') + "\n1", deepPath), 2);
  // Broken text has no single right line, so the test asks just for a valid one, counted from 1
  // even when the text is empty.
  for (const char* bad : {"{\"a\" 1}", "{,,,]]]", "\"open", "[1,2", "}}}{{{", ""})
    EXPECT_GE(JsonLineOf(bad, {{"a", -1}}), 1) << bad;
}

TEST(JsonReadTest, ReadsCheckTypeRangeAndFinitenessAndReportThePlace) {
  const std::string text =
      "{\n \"f\": 0.5,\n \"big\": 1e30,\n \"i\": 7,\n \"wide\": 4294967296,\n \"s\": \"abc\",\n"
      " \"b\": true,\n \"v\": [1, 2, 3],\n \"obj\": {\"x\": 1}\n}";
  // The reader is given both doc and text; they must match for the lines in its errors to be
  // right.
  const nlohmann::json doc = nlohmann::json::parse(text);
  struct Case {
    std::function<bool(JsonReader&)> read;
    const char* error;  // empty: the read succeeds
  };
  // The reads share these targets, so the checks after the loop also show that the failing reads
  // left f, i and v[2] as the successful ones had set them.
  float f = 0;
  int i = 0;
  bool b = false;
  std::string s;
  float v[3] = {};
  const Case cases[] = {
      {[&](JsonReader& r) { return r.Float(doc, "f", f, 0, 1); }, ""},
      {[&](JsonReader& r) { return r.Float(doc, "absent", f, 0, 1); }, ""},
      {[&](JsonReader& r) { return r.Float(doc, "big", f, -100, 100); }, "a.json:3: big: must be a number from -100 to 100, not 1e+30"},
      {[&](JsonReader& r) { return r.Float(doc, "s", f, 0, 1); }, "a.json:6: s: must be a number from 0 to 1, not \"abc\""},
      {[&](JsonReader& r) { return r.Int(doc, "i", i, 0, 10); }, ""},
      {[&](JsonReader& r) { return r.Int(doc, "wide", i, -2147483648LL, 2147483647); }, "a.json:5: wide: must be a whole number from -2147483648 to 2147483647"},
      {[&](JsonReader& r) { return r.Int(doc, "f", i, 0, 10); }, "a.json:2: f: must be a whole number from 0 to 10, not 0.5"},
      {[&](JsonReader& r) { return r.Int(doc, "i", i, 8, 10); }, "a.json:4: i: must be a whole number from 8 to 10, not 7"},
      {[&](JsonReader& r) { return r.Bool(doc, "i", b); }, "a.json:4: i: must be true or false, not 7"},
      {[&](JsonReader& r) { return r.String(doc, "s", s, 2); }, "a.json:6: s: may be at most 2 characters long"},
      {[&](JsonReader& r) { return r.String(doc, "obj", s, 9); }, "a.json:9: obj: must be a text, not an object"},
      {[&](JsonReader& r) { return r.Floats(doc, "v", v, 3, 0, 3); }, ""},
      {[&](JsonReader& r) { return r.Floats(doc, "v", v, 2, 0, 3); }, "a.json:8: v: must be a list of 2 numbers"},
      {[&](JsonReader& r) { return r.Floats(doc, "v", v, 3, 0, 2); }, "a.json:8: v[2]: must be a number from 0 to 2, not 3"},
      {[&](JsonReader& r) { return r.IsArray(doc["v"], "v", 2); }, "a.json:1: (top level): v may have at most 2 entries, not 3"},
  };
  for (const Case& c : cases) {
    // A fresh reader for each case: a failure sticks, so a shared one would make the later rows
    // fail too.
    JsonReader r("a.json", &text);
    bool ok = c.read(r);
    EXPECT_EQ(ok, std::string(c.error).empty()) << c.error;
    if (!ok) {
      EXPECT_EQ(r.error().rfind(c.error, 0), 0u) << r.error();
    }
  }
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(v[2], 3.0f);
  // The first failure is kept and every later read refuses, so a loader can check once.
  JsonReader r("a.json", &text);
  r.Int(doc, "f", i, 0, 10);
  // This same read succeeds in the first row of the table, so the refusal can come only from the
  // failed Int before it.
  EXPECT_FALSE(r.Float(doc, "f", f, 0, 1));
  EXPECT_TRUE(r.failed());
  // reason() starts at the field, without the file and line that error() puts in front.
  EXPECT_EQ(r.reason().rfind("f: must be a whole number", 0), 0u) << r.reason();
}

}  // namespace
