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
  fuzz::Asset asset(data, size);
  if (!asset.ok) return 0;
  CurrenciesDatabase database;
  if (!CurrenciesDatabase::FromJson(asset.doc, database, asset.reader)) {
    fuzz::CheckError(asset.reader);
    if (!database.currencies.empty()) __builtin_trap();  // a refused list changes nothing
  } else if (database.currencies.size() > CurrenciesDatabase::kMaxCurrencies) {
    __builtin_trap();
  }
  return 0;
}
