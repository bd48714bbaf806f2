// Services: stored settings, assets, random draws, input counting and the log.
#include <gtest/gtest.h>

#include <cstdio>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SdlInput.h"
#include "engine/core/StoredSettings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each instance owns a fresh directory and deletes it with its contents at the end of its scope,
// so files from one test or loop pass can't reach the next. Keep it as a named local: a copy's
// destructor would delete the directory while the original still uses it.
struct TempDir {
  fs::path path;
  TempDir() {
    // The process id keeps test runs at the same time apart, the counter keeps instances within
    // one run apart: process 812 makes pogo-test-812-0, then pogo-test-812-1.
    path = fs::temp_directory_path() /
           ("pogo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string str() const { return path.string(); }
  static inline int counter = 0;
};

// Binary mode writes the bytes as given, with no newline translation. The unnamed stream closes at
// the end of the statement, so the file is complete before the next call reads it.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

TEST(StoredSettingsTest, ValuesSurviveARestartAndTypesStayApart) {
  TempDir dir;
  // The settings are shared static state, so each settings test that reads or writes them first
  // loads from its own directory.
  StoredSettings::Load(dir.str());
  StoredSettings::SetInt("settings_Vibration", 1);
  StoredSettings::SetFloat("settings_Volume", 0.25f);
  StoredSettings::SetString("GDPR_STATE", "accepted");
  StoredSettings::SetInt("gone", 3);
  StoredSettings::DeleteKey("gone");
  ASSERT_TRUE(StoredSettings::Save());
  // A leftover temporary file would mean that the save did not finish by moving it into place.
  EXPECT_FALSE(fs::exists(dir.path / "settings.json.tmp"));

  StoredSettings::Load(dir.str());  // as a new start of the application
  EXPECT_EQ(StoredSettings::GetInt("settings_Vibration"), 1);
  EXPECT_FLOAT_EQ(StoredSettings::GetFloat("settings_Volume"), 0.25f);
  EXPECT_EQ(StoredSettings::GetString("GDPR_STATE"), "accepted");
  EXPECT_FALSE(StoredSettings::HasKey("gone"));
  // The value was stored by SetFloat, so the int getter gives the fallback 7 instead of converting
  // 0.25 to 0.
  EXPECT_EQ(StoredSettings::GetInt("settings_Volume", 7), 7);  // a float is not an int
  EXPECT_EQ(StoredSettings::GetString("missing", "dflt"), "dflt");
}

TEST(StoredSettingsTest, ADamagedFileGivesDefaultsAndALoggedErrorAndIsKeptAside) {
  // Nesting this deep could exhaust the stack of a parser that recurses without a limit; the load
  // has to refuse it like any other damage.
  const std::string deep = "{\"ints\": {\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}}";
  // The 64 arrays sit inside the outer object, which makes 65 levels in all.
  const std::string justTooDeep = "{\"strings\": " + std::string(64, '[') + std::string(64, ']') + "}";
  // The string value alone is kMaxFileBytes long, so the JSON around it takes the file past the
  // limit whatever that constant is.
  const std::string huge = "{\"strings\": {\"a\": \"" + std::string(StoredSettings::kMaxFileBytes, 'x') + "\"}}";
  // Each entry breaks at a different stage: cut short, empty, wrong type at the root, wrong type
  // for a section, not JSON at all, too deep, a number beyond even a double, and too large.
  // Contrast 1e39 in the next test, which fits a double but not a float and costs just that one
  // value.
  const std::string damaged[] = {"{\"ints\": {\"a\": 1", "", "[1,2]", "{\"ints\": 5}", "\x01\x02garbage",
                                 deep, justTooDeep, "{\"floats\": {\"a\": 1e400}}", huge};
  for (const std::string& text : damaged) {
    // A new directory for each pass, so a .damaged file from the pass before can't satisfy the
    // check below.
    TempDir dir;
    WriteText(dir.path / "settings.json", text);
    LogCapture log;
    StoredSettings::Load(dir.str());
    // This proves two things: the 2 stored by the previous pass is dropped by Load, and the first
    // entry's "a": 1, readable before the text breaks off, is not kept either.
    EXPECT_EQ(StoredSettings::GetInt("a", 42), 42) << text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "damaged")) << text;
    EXPECT_TRUE(fs::exists(dir.path / "settings.json.damaged")) << text;
    // Play goes on and the next save writes a sound file.
    StoredSettings::SetInt("a", 2);
    ASSERT_TRUE(StoredSettings::Save());
    StoredSettings::Load(dir.str());
    EXPECT_EQ(StoredSettings::GetInt("a"), 2);
  }
}

TEST(StoredSettingsTest, ValuesOfTheWrongKindOrRangeAreSkippedAndTheRestKept) {
  TempDir dir;
  WriteText(dir.path / "settings.json",
            "{\n\"ints\": {\"i\": -2147483648, \"big\": 2147483648,\n \"neg\": -2147483649, \"f\": 1.5},\n"
            "\"floats\": {\"fl\": 0.5, \"big\": 1e39, \"s\": \"x\"},\n\"strings\": {\"ok\": \"y\", \"n\": 3}\n}");
  LogCapture log;
  StoredSettings::Load(dir.str());
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
  // an int expression.
  EXPECT_EQ(StoredSettings::GetInt("i"), -2147483647 - 1);
  EXPECT_FLOAT_EQ(StoredSettings::GetFloat("fl"), 0.5f);
  EXPECT_EQ(StoredSettings::GetString("ok"), "y");
  // "big" appears under both ints and floats, so HasKey is false here just when both were skipped.
  for (const char* gone : {"big", "neg", "f", "s", "n"}) EXPECT_FALSE(StoredSettings::HasKey(gone)) << gone;
  // Single bad values don't condemn the file; it is not set aside.
  EXPECT_FALSE(fs::exists(dir.path / "settings.json.damaged"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "settings.json:2: ints.big: must be a whole number from -2147483648 to 2147483647"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "settings.json:4: floats.big: must be a number"));
}

TEST(StoredSettingsTest, AStaleTemporaryFileIsRemovedAndADirectoryInItsPlaceIsLeftAlone) {
  {
    // The inner scope removes this directory before the second case makes its own.
    TempDir dir;
    WriteText(dir.path / "settings.json", "{\"ints\": {\"a\": 3}}");
    WriteText(dir.path / "settings.json.tmp", "{\"ints\": {\"a\": ");  // a write cut short
    StoredSettings::Load(dir.str());
    EXPECT_FALSE(fs::exists(dir.path / "settings.json.tmp"));
    // The value comes from settings.json; the half-written temporary file is discarded, not used
    // for recovery.
    EXPECT_EQ(StoredSettings::GetInt("a"), 3);
  }
  TempDir dir;
  fs::create_directory(dir.path / "settings.json");
  // With a file inside, the directory also shows whether its contents survive.
  WriteText(dir.path / "settings.json" / "keep.txt", "mine");
  LogCapture log;
  StoredSettings::Load(dir.str());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "is not a file"));
  StoredSettings::SetInt("a", 1);
  EXPECT_EQ(StoredSettings::GetInt("a"), 1);  // kept for the session
  // The result is not checked, since a directory can't be overwritten as a file. What counts is
  // the state on disk after both Save and FlushIfDue have run with a changed value.
  StoredSettings::Save();
  StoredSettings::FlushIfDue(100.0);
  EXPECT_TRUE(fs::is_directory(dir.path / "settings.json"));
  EXPECT_TRUE(fs::exists(dir.path / "settings.json" / "keep.txt"));
  EXPECT_FALSE(fs::exists(dir.path / "settings.json.damaged"));
  EXPECT_FALSE(fs::exists(dir.path / "settings.json.tmp"));
}

// The file is written by hand; it must read as the JSON a library writes, and read back
// the very values, awkward ones included.
TEST(StoredSettingsTest, TheSavedFileIsTheUsualJsonDumpAndReadsBackExactly) {
  TempDir dir;
  StoredSettings::Load(dir.str());
  StoredSettings::DeleteAll();
  // All three sections are expected even when empty. This JSON type keeps object keys sorted, so
  // the dump runs floats, ints, strings, with sorted keys inside each, and the file must match
  // that order whatever the order of the Set calls.
  nlohmann::json expected = {{"floats", nlohmann::json::object()},
                             {"ints", nlohmann::json::object()},
                             {"strings", nlohmann::json::object()}};
  ASSERT_TRUE(StoredSettings::Save());
  std::string text;
  ASSERT_TRUE(ReadFile((dir.path / StoredSettings::kFileName).string(), text));
  EXPECT_EQ(text, expected.dump(2));  // every section empty

  const std::pair<const char*, int> ints[] = {{"zero", 0}, {"min", std::numeric_limits<int>::min()},
                                              {"max", std::numeric_limits<int>::max()}, {"neg", -42}};
  // The library holds each float as a double, so the expected text has the digits of the widened
  // value: 0.1f appears as 0.10000000149011612, not 0.1.
  const std::pair<const char*, float> floats[] = {{"tenth", 0.1f}, {"one", 1.0f}, {"big", 3.0e38f},
                                                  {"tiny", 1.0e-7f}, {"whole", 12345678.0f},
                                                  {"negHalf", -0.5f}, {"third", 1.0f / 3.0f}};
  const std::pair<const char*, const char*> strings[] = {
      {"plain", "accepted"}, {"quote\"key", "a \"b\" \\ c"}, {"controls", "tab\tnl\nbell\x07\x1f"},
      {"utf8", "caf\xc3\xa9 \xe2\x9c\x93"}, {"empty", ""}};
  // The comma puts both assignments in one loop body, so the store and the expected document
  // receive the same values.
  for (auto [k, v] : ints) StoredSettings::SetInt(k, v), expected["ints"][k] = v;
  for (auto [k, v] : floats) StoredSettings::SetFloat(k, v), expected["floats"][k] = v;
  for (auto [k, v] : strings) StoredSettings::SetString(k, v), expected["strings"][k] = v;
  ASSERT_TRUE(StoredSettings::Save());
  ASSERT_TRUE(ReadFile((dir.path / StoredSettings::kFileName).string(), text));
  EXPECT_EQ(text, expected.dump(2));

  StoredSettings::Load(dir.str());
  // The fallbacks 7 and "?" occur in none of the tables, so a lost key fails even where the stored
  // value is 0 or an empty string.
  for (auto [k, v] : ints) EXPECT_EQ(StoredSettings::GetInt(k, 7), v) << k;
  // Exact equality on purpose: the text must give back the same float, not a near one.
  for (auto [k, v] : floats) EXPECT_EQ(StoredSettings::GetFloat(k, 7), v) << k;
  for (auto [k, v] : strings) EXPECT_EQ(StoredSettings::GetString(k, "?"), v) << k;
}

// A reserved key is invisible (not stored, not written) until its first Set, which then
// stores it like any other; reserving never touches a value already there.
TEST(StoredSettingsTest, AReservedKeyIsStoredOnlyOnceSet) {
  TempDir dir;
  StoredSettings::Load(dir.str());
  StoredSettings::DeleteAll();
  StoredSettings::SetInt("kept", 5);
  ASSERT_TRUE(StoredSettings::Save());
  const std::string file = (dir.path / StoredSettings::kFileName).string();
  std::string before, text;
  ASSERT_TRUE(ReadFile(file, before));
  // "kept" already holds 5, so it tests reserving over an existing value; the other three have no
  // value yet.
  for (const char* key : {"reserved_int", "reserved_float", "reserved_text", "kept"}) StoredSettings::ReserveKey(key);
  StoredSettings::ReserveKey("reserved_int");  // twice is once
  EXPECT_FALSE(StoredSettings::HasKey("reserved_int"));
  EXPECT_EQ(StoredSettings::GetInt("reserved_int", 9), 9);
  EXPECT_EQ(StoredSettings::GetInt("kept"), 5);
  StoredSettings::SetInt("kept", 6);  // forces a write: the reserved keys must not be in it
  ASSERT_TRUE(StoredSettings::Save());
  ASSERT_TRUE(ReadFile(file, text));
  // The three unset keys share this prefix, so one search covers them.
  EXPECT_EQ(text.find("reserved"), std::string::npos) << text;

  StoredSettings::SetInt("reserved_int", 1);
  StoredSettings::SetFloat("reserved_float", 0.5f);
  StoredSettings::SetString("reserved_text", "yes");
  // The first Set turned the reservation into a stored value; this one must overwrite that value,
  // not add a second entry.
  StoredSettings::SetInt("reserved_int", 2);
  ASSERT_TRUE(StoredSettings::Save());
  StoredSettings::Load(dir.str());
  EXPECT_EQ(StoredSettings::GetInt("reserved_int"), 2);
  EXPECT_FLOAT_EQ(StoredSettings::GetFloat("reserved_float"), 0.5f);
  EXPECT_EQ(StoredSettings::GetString("reserved_text"), "yes");
  EXPECT_EQ(StoredSettings::GetInt("kept"), 6);
  // Reserved ahead of a load that brings the key: the file's value stands.
  StoredSettings::ReserveKey("reserved_int");
  EXPECT_EQ(StoredSettings::GetInt("reserved_int"), 2);
  // No save follows the deletion, so the file still holds 2, and the load below must fill the key
  // that is merely reserved in memory.
  StoredSettings::DeleteKey("reserved_int");
  StoredSettings::ReserveKey("reserved_int");
  StoredSettings::Load(dir.str());
  EXPECT_EQ(StoredSettings::GetInt("reserved_int"), 2);
  StoredSettings::SetInt("reserved_int", 3);
  EXPECT_EQ(StoredSettings::GetInt("reserved_int"), 3);
}

TEST(StoredSettingsTest, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  std::string path = (dir.path / "f.txt").string();
  ASSERT_TRUE(WriteFileAtomically(path, "first"));
  // A directory under the temporary name makes opening it for writing fail, even for a user whom
  // file permissions would not stop.
  fs::create_directory(path + ".tmp");  // the temporary file can't be created
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(path, "second", &error));
  EXPECT_FALSE(error.empty());
  std::string text;
  ASSERT_TRUE(ReadFile(path, text));
  EXPECT_EQ(text, "first");
}

TEST(AssetsTest, MissingAndMalformedAssetsReportFileLineAndReason) {
  TempDir dir;
  // The assets path is shared by the whole process, so it is saved here and put back at the end
  // for later tests.
  std::string old = Paths::assetsPath();
  Paths::SetAssetsPath(dir.str());
  WriteText(dir.path / "good.json", "{\"gravity\": -9.81}");
  // The stray bracket is on the third line, which the error must name.
  WriteText(dir.path / "bad.json", "{\n  \"a\": 1,\n  \"b\": ]\n}");
  nlohmann::json doc;
  std::string error;
  EXPECT_TRUE(Assets::TryLoadJson("good", doc, error));
  EXPECT_DOUBLE_EQ(doc["gravity"].get<double>(), -9.81);
  EXPECT_FALSE(Assets::TryLoadJson("bad", doc, error));
  EXPECT_NE(error.find("bad.json:3: syntax error"), std::string::npos) << error;
  EXPECT_FALSE(Assets::TryLoadJson("absent", doc, error));
  EXPECT_NE(error.find("absent.json:0: the asset file is missing"), std::string::npos) << error;

  std::string fatal;
  // With this handler installed, RequireJson comes back after the failure and the test can inspect
  // the message.
  Assets::SetFatalHandler([&](const std::string& e) { fatal = e; });
  LogCapture log;
  Assets::RequireJson("bad");
  EXPECT_NE(fatal.find("bad.json:3"), std::string::npos);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Start-up stopped"));
  // The handler refers to the local string, so it has to be removed before this function returns.
  Assets::SetFatalHandler(nullptr);
  Assets::ClearCache();
  Paths::SetAssetsPath(old);
}

TEST(RandomTest, RangesFollowTheirConventionsAndSeedsReplay) {
  // A fixed seed makes the draws the same on every run, so the check that 3 turns up can't fail by
  // chance.
  Random::InitState(1234);
  bool sawLow = false;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(3, 6);
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 6);  // the upper end is excluded
    sawLow |= v == 3;
    // The float overload may return either end, unlike the int one: Range(3, 6) gives 3, 4 or 5.
    float f = Random::Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawLow);
  // With equal ends no int lies below the excluded upper end; the result is then the lower end.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_FLOAT_EQ(Random::Range(2.0f, 2.0f), 2.0f);

  Random::InitState(99);
  std::vector<uint32_t> a, b;
  for (int i = 0; i < 8; ++i) a.push_back(Random::NextUInt());
  Random::InitState(99);
  for (int i = 0; i < 8; ++i) b.push_back(Random::NextUInt());
  EXPECT_EQ(a, b);
}

TEST(MathfTest, PerlinNoiseStaysInRangeAndIsSmooth) {
  float prev = Mathf::PerlinNoise(0.0f, 0.5f);
  for (int i = 1; i < 1000; ++i) {
    float v = Mathf::PerlinNoise(i * 0.01f, 0.5f);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    // Samples are 0.01 apart, so this allows a slope of at most 5 per unit; a jump at a cell
    // border would break it.
    EXPECT_LT(std::fabs(v - prev), 0.05f);
    prev = v;
  }
  // Gradient noise is zero at whole-number coordinates, which lands in the middle of the 0 to 1
  // range.
  EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3.0f, 7.0f), 0.5f);
}

TEST(InputTest, EachPhysicalTapCountsOnceAndTheBackKeyIsSeen) {
  Runtime rt;
  // A touch arrives as a finger event plus a synthetic mouse event: count it once.
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  SDL_Event synthetic{};
  synthetic.type = SDL_MOUSEBUTTONDOWN;
  // SDL gives this id to mouse events it makes from touches; it is what tells the duplicate from a
  // real click.
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  synthetic.button.button = SDL_BUTTON_LEFT;
  // Finger positions are fractions of the window, so the size is passed in: 0.5 * 1280 = 640 and
  // 0.25 * 720 = 180. The y axis is not flipped, which would give 540.
  TranslateSdlEvent(finger, 1280, 720);
  TranslateSdlEvent(synthetic, 1280, 720);
  rt.Frame();
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::PointerDownCount(), 1);
  EXPECT_FLOAT_EQ(Input::pointerPosition().x, 640.0f);
  EXPECT_FLOAT_EQ(Input::pointerPosition().y, 180.0f);
  rt.Frame();
  EXPECT_FALSE(Input::GetPointerDown());  // only in the frame it happened

  SDL_Event space{};
  space.type = SDL_KEYDOWN;
  space.key.keysym.sym = SDLK_SPACE;
  // Space counts as a pointer press, so with the fed tap this frame has two.
  TranslateSdlEvent(space, 1280, 720);
  Input::FeedTap({1, 1});
  rt.Frame();
  EXPECT_EQ(Input::PointerDownCount(), 2);

  SDL_Event back{};
  back.type = SDL_KEYDOWN;
  // SDL reports Android's back button as this key; Escape, fed below, must give the same answer.
  back.key.keysym.sym = SDLK_AC_BACK;
  TranslateSdlEvent(back, 1280, 720);
  rt.Frame();
  EXPECT_TRUE(Input::GetBackKeyDown());
  Input::FeedKeyDown(Key::Escape);
  rt.Frame();
  EXPECT_TRUE(Input::GetBackKeyDown());
  rt.Frame();
  EXPECT_FALSE(Input::GetBackKeyDown());
}

TEST(InputTest, SdlTextEditingAndHeldEditingKeysReachTheFrame) {
  Runtime rt;
  // Builds a text event as SDL would deliver it. The event's buffer has a fixed size, so snprintf
  // bounds the copy and ends it with a null.
  auto text = [](const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
  };
  TranslateSdlEvent(text("Zo"), 1280, 720);
  // Text events within one frame are joined in order, "Zo" and then "ë".
  TranslateSdlEvent(text("ë"), 1280, 720);
  SDL_Event editing{};
  editing.type = SDL_TEXTEDITING;
  std::snprintf(editing.edit.text, sizeof editing.edit.text, "%s", "かな");
  TranslateSdlEvent(editing, 1280, 720);
  rt.Frame();
  EXPECT_EQ(Input::textInput(), "Zoë");
  EXPECT_EQ(Input::compositionText(), "かな") << "the input method's composition stays until it changes";
  rt.Frame();
  EXPECT_EQ(Input::textInput(), "") << "typed text belongs to its frame";
  EXPECT_EQ(Input::compositionText(), "かな");

  // A held Backspace repeats (each repeat counts); a held Enter does not.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_BACKSPACE;
  TranslateSdlEvent(key, 1280, 720);
  // A nonzero repeat marks key-downs made by holding the key. One press and two repeats give the
  // count of 3 for Backspace, while Enter's single repeat is ignored.
  key.key.repeat = 1;
  TranslateSdlEvent(key, 1280, 720);
  TranslateSdlEvent(key, 1280, 720);
  key.key.keysym.sym = SDLK_RETURN;
  key.key.repeat = 0;
  TranslateSdlEvent(key, 1280, 720);
  key.key.repeat = 1;
  TranslateSdlEvent(key, 1280, 720);
  rt.Frame();
  EXPECT_EQ(Input::KeyDownCount(Key::Backspace), 3);
  EXPECT_EQ(Input::KeyDownCount(Key::Enter), 1);

  // A flood of text is cut at the frame's limit, and taking the keys takes the text too.
  for (int i = 0; i < 100; ++i) TranslateSdlEvent(text("abcdefgh"), 1280, 720);
  rt.Frame();
  // The loop offered 800 bytes. They are ASCII, so the cut can fall exactly on the limit without
  // splitting a character.
  EXPECT_EQ(Input::textInput().size(), Input::kMaxFrameText);
  // No frame runs in between, so the text is cleared at once rather than at the next frame.
  Input::ConsumeKeys();
  EXPECT_EQ(Input::textInput(), "");
}

TEST(LogTest, LinesKeepTheirTagsAndLevels) {
  LogCapture log;
  Log::Info("[Save Controller]: saved");
  Log::Warning("LoadEnergy - late");
  Log::Error("[AdsManager]: failed");
  // An ASSERT, because the next line indexes the list and must not run if it is empty.
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0].message, "[Save Controller]: saved");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "LoadEnergy - late"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  LogLevel l;
  // The level has no value until a successful parse sets it, so it is read just after this call.
  EXPECT_TRUE(Log::ParseLevel("warning", l));
  EXPECT_EQ(l, LogLevel::Warning);
  EXPECT_FALSE(Log::ParseLevel("loud", l));
}

}  // namespace
