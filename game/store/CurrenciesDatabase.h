// CurrenciesDatabase: the settings asset listing the game's currencies, read from the
// "currencies" asset:
//   {"currencies": [{"currencyType": "Coins", "icon": "coin", "model": "Coin",
//     "displayAlways": true, "floatingCloud": {"addToCloud": true, "radius": 200,
//     "specialPrefab": "", "appearAudioClip": "coinAppearSound",
//     "collectAudioClip": "coinCollectSound"}}]}
// Templates and sounds are named: a template by its registered name, a sound by its slot
// in the game's sound set; an empty name means none.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "game/store/Currency.h"

class CurrenciesDatabase {
 public:
  // Limits of the asset, checked by FromJson.
  static constexpr size_t kMaxCurrencies = 8;
  static constexpr size_t kMaxNameLength = 64;
  static constexpr double kMaxRadius = 4000;

  std::vector<Currency> currencies;
  std::vector<Currency>& Currencies() { return currencies; }

  /// Every currency's Initialise, in list order.
  void Initialise();

  /// Reads the asset. Sounds are taken from the audio facade's sound set as it is now.
  /// False, with the reader failed at the rejected value, for anything malformed:
  /// unknown types, icons or sound slots, wrong kinds, values out of range, a list too long.
  static bool FromJson(const nlohmann::json& asset, CurrenciesDatabase& out, engine::JsonReader& reader);
};
