// The language at start-up over the shipped locale table: a fresh install takes the
// device's language (or the first language when the device's matches none) and stores
// it; a stored choice wins over a later change of the device's language; a stored code
// the table no longer has falls back to the first language; the font library's default
// language follows every selection.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Localization.h"
#include "engine/ui/FontLibrary.h"
#include "game/shell/Initialiser.h"
#include "game/shell/SaveController.h"
#include "game/ui/TextUtils.h"
#include "tests/game/shell/SaveFileFixture.h"

using namespace engine;

namespace {

// Runs the language part of the game's start against a fresh save and compares two results: the
// locale selected in Localization and the code kept in the save. StartOn sets the device's culture
// first, because the two load steps after it choose by that culture when no code is stored.
// Calling it twice in one test acts as a second start on the same save. The selection, the culture
// and the session language are static, so the destructor resets them for the next test.
class LocaleInfoTest : public SaveFileFixture {
 protected:
  LocaleInfoTest() {
    SaveController::Initialise(false, false, 0.0f);
    initialiser = GameObject::Create("Initialiser")->AddComponent<Initialiser>();
    log.Clear();
  }
  ~LocaleInfoTest() override {
    rt.DestroyNow(initialiser->gameObject());
    Initialiser::ResetStatics();
    Localization::SetDeviceCultureForTests("");
  }
  static std::string Stored() {
    return SaveController::GetSaveObject<SimpleStringSave>(SaveController::locale_code)->Value();
  }
  static void Store(const std::string& code) {
    SaveController::GetSaveObject<SimpleStringSave>(SaveController::locale_code)->SetValue(code);
  }
  static std::string Selected() { return Localization::SelectedLocale()->code; }
  // One start of the game on the device's culture, as the load routine runs it.
  void StartOn(const std::string& culture) {
    Localization::SetDeviceCultureForTests(culture);
    initialiser->InitializeLocale();
    initialiser->LoadLocaleInfo();
  }

  Runtime rt;
  Initialiser* initialiser = nullptr;
};

TEST_F(LocaleInfoTest, TheShippedTableHasTheNineLanguagesInTheSettingsOrder) {
  TextUtils::EnsureLocaleTable();
  std::string codes;
  // One string checks the number of languages, their order and both codes at once. The
  // three-letter code alone does not identify a language: zh-CN and zh-TW are both zho.
  for (const Locale& l : Localization::AvailableLocales()) codes += l.code + "/" + l.iso639_2 + " ";
  EXPECT_EQ(codes, "en-US/eng ko-KR/kor zh-CN/zho zh-TW/zho id-ID/ind ja-JP/jpn pt-BR/por es-ES/spa th-TH/tha ");
  EXPECT_EQ(Localization::TableName(), TextUtils::kLocaleTable);
  EXPECT_EQ(Selected(), "en-US") << "created: the first language";
}

TEST_F(LocaleInfoTest, AFreshInstallOnACultureWithNoLanguageTakesTheFirstAndKeepsIt) {
  StartOn("fr-FR");
  EXPECT_EQ(Selected(), "en-US");
  // The fallback has to be stored as well as selected. Otherwise the second start below would find
  // no stored code and take ko-KR, which the table does have.
  EXPECT_EQ(Stored(), "en-US");
  EXPECT_FALSE(log.Contains("LoadLocale[")) << "nothing was found";
  // The player moves the device to Korean: the stored choice stands.
  StartOn("ko-KR");
  EXPECT_EQ(Selected(), "en-US");
  EXPECT_EQ(Stored(), "en-US");
}

TEST_F(LocaleInfoTest, AMatchingCultureIsSelectedLoggedAndStored) {
  StartOn("ja-JP");
  EXPECT_EQ(Selected(), "ja-JP");
  EXPECT_EQ(Stored(), "ja-JP");
  // Calling back() on an empty list is undefined, so the test stops here if nothing was logged.
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines().back().message, "<color=yellow>LoadLocale[ ja-JP ]</color>");
  EXPECT_EQ(log.lines().back().level, LogLevel::Info);
}

// The nearest-language match applies to the device's culture and not to a stored code: es-MX as
// the culture gives es-ES, but es-MX as the stored code gives en-US, even on an es-ES device. A
// stored code that fails does not fall back to the device either, and the start overwrites it with
// the language it selected.
TEST_F(LocaleInfoTest, TheStoredCodeDecidesAndMustStillExist) {
  struct Case {
    const char* what;
    const char* stored;
    const char* culture;
    const char* selected;
  };
  const Case cases[] = {
      {"stored wins over the device", "th-TH", "ko-KR", "th-TH"},
      {"a stored code that is gone", "fr-FR", "ko-KR", "en-US"},
      {"a stored code matches exactly, not by language", "es-MX", "es-ES", "en-US"},
      {"nothing stored: the device's nearest language", "", "es-MX", "es-ES"},
      {"nothing stored, Hong Kong reads Traditional", "", "zh-HK", "zh-TW"},
      {"nothing stored, Portugal reads the Brazilian texts", "", "pt-PT", "pt-BR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store(c.stored);
    StartOn(c.culture);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Stored(), c.selected);
  }
}

// The three sources disagree on purpose: the save says ko-KR, the session zh-CN and the device
// ja-JP. The session language wins and replaces the stored code.
TEST_F(LocaleInfoTest, ASessionLanguageIsStoredAsThePlayersChoice) {
  Store("ko-KR");
  Initialiser::SessionLanguage = "zh-CN";
  StartOn("ja-JP");
  EXPECT_EQ(Selected(), "zh-CN");
  EXPECT_EQ(Stored(), "zh-CN");
  Initialiser::ResetStatics();
  EXPECT_TRUE(Initialiser::SessionLanguage.empty());
  EXPECT_EQ(Selected(), "en-US") << "no selection is left for the next start-up";
}

TEST_F(LocaleInfoTest, TheFontLanguageFollowsTheSelection) {
  const std::pair<const char*, TextLanguage> cases[] = {
      {"ja-JP", TextLanguage::Japanese},          {"ko-KR", TextLanguage::Korean},
      {"zh-CN", TextLanguage::ChineseSimplified}, {"zh-TW", TextLanguage::ChineseTraditional},
      {"th-TH", TextLanguage::Other},             {"en-US", TextLanguage::Other},
  };
  TextUtils::EnsureLocaleTable();
  for (const auto& [code, language] : cases) {
    Localization::SelectLocale(Localization::FindLocale(code));
    EXPECT_EQ(FontLibrary::Get().defaultLanguage(), language) << code;
  }
  // These codes are not in the table, so the mapping is called directly. A script part outranks
  // the region: zh-Hant-CN is Traditional despite CN, and zh-Hans-HK Simplified despite HK.
  // Without a script the region decides.
  EXPECT_EQ(TextUtils::FontLanguageFor("zh-Hant-CN"), TextLanguage::ChineseTraditional);
  EXPECT_EQ(TextUtils::FontLanguageFor("zh-HK"), TextLanguage::ChineseTraditional);
  EXPECT_EQ(TextUtils::FontLanguageFor("zh-Hans-HK"), TextLanguage::ChineseSimplified);
  EXPECT_EQ(TextUtils::FontLanguageFor("zh-SG"), TextLanguage::ChineseSimplified);
}

TEST_F(LocaleInfoTest, TextUtilsReadsTheTableAndForwardsTheLanguageEvent) {
  TextUtils::EnsureLocaleTable();
  // The English texts the game shipped with live in the table now.
  EXPECT_EQ(TextUtils::GetLocalizeText("PopupButton_OK"), "OK");
  EXPECT_EQ(TextUtils::Format("Store_GetCoins", {"250"}), "GET\n250");
  int calls = 0;
  std::string seen;
  // The callback holds references to the two locals above, so it must be unsubscribed before the
  // test returns; the fixture's destructor changes the selection again through ResetStatics.
  const int id = TextUtils::SubscribeLanguageChanged([&] {
    ++calls;
    seen = TextUtils::GetLocalizeText("PopupButton_OK");
  });
  Localization::SelectLocale(Localization::FindLocale("ko-KR"));
  EXPECT_EQ(calls, 1);
  EXPECT_NE(seen, "OK") << "the event comes after the texts changed";
  TextUtils::UnsubscribeLanguageChanged(id);
  // Index 0 is en-US, a real change from ko-KR, so a count that stays at 1 shows the callback is
  // gone.
  Localization::SelectLocale(0);
  EXPECT_EQ(calls, 1);
}

}  // namespace
