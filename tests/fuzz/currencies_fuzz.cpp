// Fuzz target: the currency list asset, read as the game scene reads it (with the item
// templates registered, so a currency's model can name one).
#include "game/run/ItemTemplates.h"
#include "game/store/CurrenciesDatabase.h"
#include "tests/fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    game::RegisterItemTemplates();
    return true;
  }();
  (void)registered;
  std::string text;
  nlohmann::json doc;
  if (!fuzz::ParseAsset(data, size, text, doc)) return 0;
  engine::JsonReader reader("fuzz.json", &text);
  CurrenciesDatabase database;
  if (!CurrenciesDatabase::FromJson(doc, database, reader)) {
    fuzz::CheckError(reader);
    if (!database.currencies.empty()) __builtin_trap();  // a refused list changes nothing
  } else if (database.currencies.size() > CurrenciesDatabase::kMaxCurrencies) {
    __builtin_trap();
  }
  return 0;
}
