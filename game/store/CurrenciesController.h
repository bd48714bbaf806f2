// CurrenciesController: the coin store of the game scene (amounts, saving, the coin
// cloud). Set up when the game scene starts.
#pragma once

#include "engine/core/Component.h"

class CurrenciesController : public engine::Component {
 public:
  static inline CurrenciesController* instance = nullptr;
  static void Initialise() {}
  /// Coins collected in this session. Kept in memory only until the coin store with its
  /// save object is built; that store takes over Add.
  static inline int coinsAmount = 0;
  /// Adds coins (a coin collected in the level).
  static void Add(int amount) { coinsAmount += amount; }
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};
