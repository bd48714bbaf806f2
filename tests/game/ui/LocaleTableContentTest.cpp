// The shipped locale table: every language carries every key of the first (English) one,
// with the same placeholders, and no text is left as its key or, in a language written in
// another script, as the English text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "engine/core/Assets.h"

namespace {

std::multiset<std::string> Placeholders(const std::string& text) {
  std::multiset<std::string> out;
  static const std::regex placeholder(R"(\{[0-9]\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

// Languages whose texts are written in a script of their own: an English text there is a
// text nobody translated.
bool OwnScript(const std::string& code) {
  return code.starts_with("ko") || code.starts_with("zh") || code.starts_with("ja") || code.starts_with("th");
}

}  // namespace

TEST(LocaleTableContent, EveryLanguageHasEveryKeyTranslatedWithItsPlaceholders) {
  nlohmann::json table;
  std::string error;
  ASSERT_TRUE(engine::Assets::TryLoadJson("locale_table", table, error)) << error;
  const auto& locales = table.at("locales");
  ASSERT_EQ(locales.size(), 9u);
  const auto& english = locales[0].at("texts");
  ASSERT_FALSE(english.empty());
  // Names kept as they are in every language.
  const std::set<std::string> keptEverywhere = {"Pogovale", "OK"};
  for (const auto& locale : locales) {
    const std::string code = locale.at("code");
    SCOPED_TRACE(code);
    EXPECT_FALSE(locale.at("audience").get<std::string>().empty());
    const auto& texts = locale.at("texts");
    for (const auto& [key, value] : texts.items()) EXPECT_TRUE(english.contains(key)) << key << ": a key English does not have";
    for (const auto& [key, value] : english.items()) {
      SCOPED_TRACE(key);
      if (!texts.contains(key)) {
        ADD_FAILURE() << "missing";
        continue;
      }
      const std::string text = texts.at(key);
      EXPECT_FALSE(text.empty());
      EXPECT_NE(text, key);
      EXPECT_EQ(Placeholders(text), Placeholders(value.get<std::string>()));
      if (OwnScript(code) && !keptEverywhere.contains(text)) {
        EXPECT_NE(text, value.get<std::string>()) << "left in English";
      }
    }
  }
}
