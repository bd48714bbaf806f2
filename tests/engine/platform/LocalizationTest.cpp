// Localization: the tables a reader refuses (and the table it then keeps), the fallback
// to the first locale with one warning per key, the change event (once per real change,
// safe against subscribers joining and leaving while it is raised), the device culture
// from POSIX locale values and the nearest-language match for device cultures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Localization.h"

using engine::Locale;
using engine::Localization;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// The second locale misses texts in two ways: "Bee" is there but empty, and "Empty" is not there
// at all. The first locale has all three keys, with "Empty" being an empty text on purpose. The
// fallback test needs both kinds of gap.
constexpr const char* kTwoLocales = R"({"table": "LocaleTable", "locales": [
  {"code": "en-US", "iso639_2": "eng", "name": "English", "texts": {"Apple": "Apple", "Bee": "Bee", "Empty": ""}},
  {"code": "ko-KR", "iso639_2": "kor", "name": "한국어", "texts": {"Apple": "사과", "Bee": ""}}]})";

// The nine locales of the game, no texts but the first's.
constexpr const char* kNine = R"({"locales": [
  {"code": "en-US", "iso639_2": "eng", "name": "en", "texts": {"A": "a"}},
  {"code": "ko-KR", "iso639_2": "kor", "name": "ko"}, {"code": "zh-CN", "iso639_2": "zho", "name": "zh"},
  {"code": "zh-TW", "iso639_2": "zho", "name": "zh"}, {"code": "id-ID", "iso639_2": "ind", "name": "id"},
  {"code": "ja-JP", "iso639_2": "jpn", "name": "ja"}, {"code": "pt-BR", "iso639_2": "por", "name": "pt"},
  {"code": "es-ES", "iso639_2": "spa", "name": "es"}, {"code": "th-TH", "iso639_2": "tha", "name": "th"}]})";

// Localization is reached through static functions, so its table, selection and subscribers are
// shared by the whole process. Resetting both before and after each test keeps one test's table
// out of the next.
class LocalizationTest : public ::testing::Test {
 protected:
  LocalizationTest() { Localization::Reset(); }
  ~LocalizationTest() override { Localization::Reset(); }
  void Load(const char* json) {
    std::string error;
    // A fatal assertion returns only from this helper, not from the test that called it, so after
    // a failed load the test goes on and its own checks fail too.
    ASSERT_TRUE(Localization::LoadTableText(json, &error)) << error;
  }
};

// Builds a table with one valid locale followed by a second one made of the given members, so a
// refusal can only come from the second. The closing brackets are added here, so fields must leave
// its object open.
std::string Locale1(const std::string& fields) {
  return R"({"locales": [{"code": "en-US", "iso639_2": "eng", "name": "English", "texts": {"A": "a"}}, {)" + fields +
         "}]}";
}

TEST_F(LocalizationTest, RefusedTablesSayWhyAndKeepThePreviousOne) {
  Load(kTwoLocales);
  // The second locale is chosen so that a refused load which put the selection back to 0 would be
  // noticed.
  Localization::SelectLocale(1);
  struct Case {
    const char* what;
    std::string json;
    // Only a part of the message, searched for in the error, so the wording around it may change.
    const char* reason;
  };
  // The fields end inside an open string, so the closing brackets added by Locale1 become part of
  // the text. The value is "}]}" plus the two bytes, and the tail then closes the string and the
  // objects once more. C3 opens a two-byte sequence, but 28 is no continuation byte.
  const std::string badUtf8Text = Locale1(R"("code": "ko-KR", "iso639_2": "kor", "name": "k", "texts": {"A": ")") +
                                  "\xC3\x28" + "\"}}]}";
  // C0 AF is a two-byte spelling of "/" (2F), which UTF-8 allows only in its one-byte form.
  const std::string overlong = Locale1(std::string(R"("code": "ko-KR", "iso639_2": "kor", "name": ")") + "\xC0\xAF\"");
  // The duplicate is "en-us" against "en-US", so codes are compared without regard to case. The
  // last table is one byte over the cap and holds only spaces, which is no JSON either; expecting
  // "larger than" shows that the size is checked before the parse.
  const Case cases[] = {
      {"not JSON", "{\"locales\": [", "locale table:1:"},
      {"not an object", "[1, 2]", "the locale table"},
      {"no locale list", R"({"table": "LocaleTable"})", "needs at least one locale"},
      {"an empty locale list", R"({"locales": []})", "needs at least one locale"},
      {"a locale that is a number", R"({"locales": [3]})", "locale"},
      {"code missing", Locale1(R"("iso639_2": "kor", "name": "k")"), "code"},
      {"code empty", Locale1(R"("code": "", "iso639_2": "kor", "name": "k")"), "empty"},
      {"code a number", Locale1(R"("code": 5, "iso639_2": "kor", "name": "k")"), "code"},
      {"code not a tag", Locale1(R"("code": "ko KR", "iso639_2": "kor", "name": "k")"), "not a language tag"},
      {"duplicate code", Locale1(R"("code": "en-us", "iso639_2": "eng", "name": "again")"), "already the code"},
      {"iso name missing", Locale1(R"("code": "ko-KR", "name": "k")"), "iso639_2"},
      {"iso name not three letters", Locale1(R"("code": "ko-KR", "iso639_2": "k1r", "name": "k")"), "three letters"},
      {"display name empty", Locale1(R"("code": "ko-KR", "iso639_2": "kor", "name": "")"), "empty"},
      {"texts a list", Locale1(R"("code": "ko-KR", "iso639_2": "kor", "name": "k", "texts": ["A"])"), "texts"},
      {"a text that is a number", Locale1(R"("code": "ko-KR", "iso639_2": "kor", "name": "k", "texts": {"A": 1})"),
       "must be a text"},
      {"an empty key", Locale1(R"("code": "ko-KR", "iso639_2": "kor", "name": "k", "texts": {"": "x"})"), "key"},
      {"a text that is not UTF-8", badUtf8Text, "UTF-8"},
      {"an overlong UTF-8 name", overlong, "UTF-8"},
      {"a key written twice", Locale1(R"("code": "ko-KR", "iso639_2": "kor", "name": "k", "texts": {"A": "x", "A": "y"})"),
       "written twice"},
      // The locale's own key, once more after its texts object has opened and closed.
      {"a key written twice around a nested object",
       Locale1(R"("code": "ko-KR", "iso639_2": "kor", "texts": {"name": "x", "code": "y"}, "name": "k", "code": "ko-KP")"),
       "\"code\" is written twice"},
      {"first locale without texts", R"({"locales": [{"code": "en-US", "iso639_2": "eng", "name": "E"}]})",
       "first locale"},
      {"too large", std::string(Localization::kMaxTableBytes + 1, ' '), "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(Localization::LoadTableText(c.json, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The table and the selection from before are still there.
    ASSERT_EQ(Localization::AvailableLocales().size(), 2u);
    EXPECT_EQ(Localization::SelectedIndex(), 1);
    // Many of the refused tables also have two locales, so the count alone would not tell them
    // from the kept one. Only the kept table knows "Apple", and only its second locale gives this
    // text, so this line checks table and selection together.
    EXPECT_EQ(Localization::Lookup("LocaleTable", "Apple"), "사과");
  }
}

TEST_F(LocalizationTest, KeysRepeatedInOtherObjectsAreNoDuplicates) {
  // The same key in sibling locales, in a locale and its texts, and texts long enough to
  // live outside a string's inline room, each read back whole.
  const std::string longText(200, 'z');
  // No "table" member is given, yet the lookups below find the texts under "LocaleTable": that is
  // the name a table has when it states none.
  const std::string json = R"({"locales": [{"code": "en-US", "iso639_2": "eng", "name": "English", "texts": )"
                           R"({"code": "en text", "Long": ")" + longText + R"("}}, )"
                           R"({"code": "ko-KR", "iso639_2": "kor", "name": "k", "texts": {"name": "이름", "code": "코드"}}]})";
  std::string error;
  ASSERT_TRUE(Localization::LoadTableText(json, &error)) << error;
  EXPECT_EQ(Localization::Lookup("LocaleTable", "Long"), longText);
  Localization::SelectLocale(1);
  EXPECT_EQ(Localization::Lookup("LocaleTable", "code"), "코드");
  EXPECT_EQ(Localization::Lookup("LocaleTable", "name"), "이름");
  // The selected ko-KR has no "Long", so this is the first locale's text again, now reached
  // through the fallback.
  EXPECT_EQ(Localization::Lookup("LocaleTable", "Long"), longText);
}

TEST_F(LocalizationTest, AFileOverTheCapIsRefusedBeforeItIsParsed) {
  // The process id in the name keeps test runs going on at the same time from writing to one
  // another's file.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("locale_cap_" + std::to_string(::getpid()) + ".json");
  {
    // The inner scope closes the stream, which flushes it, before LoadTable opens the file.
    std::ofstream out(path, std::ios::binary);
    out << std::string(Localization::kMaxTableBytes + 10, ' ');
  }
  std::string error;
  EXPECT_FALSE(Localization::LoadTable(path.string(), &error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  EXPECT_FALSE(Localization::LoadTable(path.string() + ".missing", &error));
  // The fixture started from a reset, so neither the oversized file nor the absent one may leave a
  // table behind.
  EXPECT_FALSE(Localization::IsInitialised());
  std::filesystem::remove(path);
}

TEST_F(LocalizationTest, MissingTextsFallBackToTheFirstLocaleWarnedOncePerKey) {
  Load(kTwoLocales);
  Localization::SelectLocale(1);
  LogCapture log;
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_EQ(Localization::Lookup("LocaleTable", "Apple"), "사과");
    EXPECT_EQ(Localization::Lookup("LocaleTable", "Bee"), "Bee") << "an empty translation is no translation";
    EXPECT_EQ(Localization::Lookup("LocaleTable", "Empty"), "") << "English's own empty text stands";
    // A key that no locale has comes back as its own name, so a label shows something that can be
    // traced.
    EXPECT_EQ(Localization::Lookup("LocaleTable", "Nowhere"), "Nowhere");
    EXPECT_EQ(Localization::Lookup("OtherTable", "Apple"), "Apple");
  }
  // Four lookups miss in each pass: Bee, Empty, Nowhere, and Apple in OtherTable. Warning each
  // time would give 12 over the three passes; once per key gives 4.
  EXPECT_EQ(log.Count(LogLevel::Warning), 4);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "LocaleTable: no ko-KR text for Bee"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "LocaleTable: no ko-KR text for Empty"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "LocaleTable: no text for Nowhere"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "OtherTable: no such string table"));

  // Each locale is warned about on its own; English has every text it is asked for.
  log.Clear();
  Localization::SelectLocale(0);
  EXPECT_EQ(Localization::Lookup("LocaleTable", "Bee"), "Bee");
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(LocalizationTest, TheChangeEventFiresOncePerRealChange) {
  Load(kNine);
  int a = 0, b = 0;
  std::string seen;
  // Both subscribe after the load, so that the counters start with the selections below.
  const int idA = Localization::SubscribeLocaleChanged([&] { ++a; });
  Localization::SubscribeLocaleChanged([&] {
    ++b;
    seen += Localization::SelectedLocale()->code + " ";  // the selection is made before the event
  });
  Localization::SelectLocale(5);
  Localization::SelectLocale(5);   // no change
  // The nine locales have the indices 0 to 8, so 9 is the first one past the end.
  Localization::SelectLocale(9);   // out of range
  Localization::SelectLocale(-1);  // out of range
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(Localization::SelectedIndex(), 5);
  Localization::UnsubscribeLocaleChanged(idA);
  Localization::UnsubscribeLocaleChanged(idA);  // twice is harmless
  Localization::SelectLocale(0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(seen, "ja-JP en-US ");
}

TEST_F(LocalizationTest, SubscribersMayLeaveAndJoinWhileTheEventIsRaised) {
  Load(kNine);
  std::vector<std::string> calls;
  int self = 0, later = 0, joined = 0;
  // The callback captures self and later by reference because both ids are assigned only when the
  // Subscribe calls return, which is before the event is first raised.
  self = Localization::SubscribeLocaleChanged([&] {
    calls.push_back("self");
    Localization::UnsubscribeLocaleChanged(self);  // leaves during its own call
    Localization::UnsubscribeLocaleChanged(later);  // removes one not yet called
    // Many joiners, so a list that moved under the walk would show.
    for (int i = 0; i < 32; ++i) joined = Localization::SubscribeLocaleChanged([&] { calls.push_back("joined"); });
  });
  later = Localization::SubscribeLocaleChanged([&] { calls.push_back("later"); });
  Localization::SubscribeLocaleChanged([&] { calls.push_back("last"); });
  Localization::SelectLocale(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "last"})) << "joiners wait for the next change";
  calls.clear();
  // joined holds the id of the last of the 32 joiners, so one of them leaves here. The "self"
  // subscriber left during the first change and adds no more, which leaves 31 joiners and "last".
  Localization::UnsubscribeLocaleChanged(joined);
  Localization::SelectLocale(2);
  EXPECT_EQ(calls.size(), 32u);  // "last" and 31 joiners
  EXPECT_EQ(calls.front(), "last");
}

TEST_F(LocalizationTest, AReloadKeepsTheSelectedCodeAndTellsTheLabels) {
  Load(kNine);
  Localization::SelectLocale(Localization::FindLocale("th-TH"));
  int changes = 0;
  Localization::SubscribeLocaleChanged([&] { ++changes; });
  Load(kTwoLocales);  // no th-TH: back to the first
  EXPECT_EQ(Localization::SelectedIndex(), 0);
  Localization::SelectLocale(1);
  // The selection follows the code and not the index: ko-KR moves from 1 to 2, while 1 is now
  // ja-JP. The event is raised although the code stays the same, because the texts behind it may
  // have changed.
  Load(R"({"locales": [{"code": "en-US", "iso639_2": "eng", "name": "E", "texts": {"A": "a"}},
    {"code": "ja-JP", "iso639_2": "jpn", "name": "J"}, {"code": "ko-KR", "iso639_2": "kor", "name": "K"}]})");
  EXPECT_EQ(Localization::SelectedLocale()->code, "ko-KR");
  EXPECT_EQ(changes, 3);  // two reloads and one selection
}

TEST_F(LocalizationTest, CultureFromPosixLocaleValues) {
  // The encoding and modifier are cut off, underscores become hyphens, and the letter case is put
  // right part by part: "ES_mx" gives "es-MX", and the script in "zh_Hant_TW" keeps its capital.
  const std::pair<const char*, const char*> cases[] = {
      {"ko_KR.UTF-8", "ko-KR"}, {"en_US", "en-US"},   {"ja_JP.eucJP@x", "ja-JP"}, {"pt", "pt"},
      {"zh_Hant_TW", "zh-Hant-TW"}, {"ES_mx", "es-MX"}, {"C", ""},          {"POSIX", ""},
      {"C.UTF-8", ""},            {"", ""},            {"e", ""},              {"en_", ""},
      {"en US", ""},              {"../../etc", ""},   {"ko_KR\xFF", ""},
  };
  for (const auto& [value, culture] : cases) EXPECT_EQ(Localization::CultureFromPosixLocale(value), culture) << value;
}

TEST_F(LocalizationTest, DeviceCultureReadsTheLocaleVariables) {
  // The environment belongs to the whole process, so it is put back at the end. An unset variable
  // differs from an empty one, hence the separate flag.
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  };
  std::vector<Saved> saved;
  for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
    const char* v = std::getenv(name);
    // The value is copied at once, since the pointer from getenv may not stay valid when the
    // environment is changed.
    saved.push_back({name, v ? v : "", v != nullptr});
    ::unsetenv(name);
  }
  ::setenv("LANG", "ko_KR.UTF-8", 1);
  EXPECT_EQ(Localization::DeviceCulture(), "ko-KR");
  ::setenv("LANG", "C", 1);
  // "C" names no language, so the answer is the same as with no variable set.
  EXPECT_EQ(Localization::DeviceCulture(), "en-US");
  ::unsetenv("LANG");
  EXPECT_EQ(Localization::DeviceCulture(), "en-US");
  Localization::SetDeviceCultureForTests("th-TH");
  EXPECT_EQ(Localization::DeviceCulture(), "th-TH");
  // The checks above are non-fatal, so a failing one still gets here and the variables are
  // restored.
  for (const Saved& s : saved) {
    if (s.set)
      ::setenv(s.name, s.value.c_str(), 1);
    else
      ::unsetenv(s.name);
  }
}

TEST_F(LocalizationTest, DeviceCulturesFindTheNearestLanguage) {
  Load(kNine);
  // For Chinese the script decides before the region: zh-Hant-CN goes to zh-TW and zh-Hans-HK to
  // zh-CN. Without a script, HK and MO lead to zh-TW, while SG and a bare zh lead to zh-CN. Other
  // languages take the locale with the same language whatever its region, and case is ignored.
  const std::pair<const char*, const char*> cases[] = {
      {"ko-KR", "ko-KR"},      {"es-MX", "es-ES"},      {"pt-PT", "pt-BR"},      {"zh-HK", "zh-TW"},
      {"zh-MO", "zh-TW"},      {"zh-Hant-CN", "zh-TW"}, {"zh-SG", "zh-CN"},      {"zh-Hans-HK", "zh-CN"},
      {"zh", "zh-CN"},         {"en-GB", "en-US"},      {"ja", "ja-JP"},         {"th-th", "th-TH"},
      {"fr-FR", ""},           {"", ""},
  };
  for (const auto& [culture, code] : cases) {
    const int index = Localization::FindLocaleForCulture(culture);
    EXPECT_EQ(index < 0 ? "" : Localization::AvailableLocales()[size_t(index)].code, code) << culture;
  }
  EXPECT_EQ(Localization::FindLocale("es-MX"), -1) << "the exact search stays exact";
}

}  // namespace
