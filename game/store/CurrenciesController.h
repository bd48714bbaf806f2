// CurrenciesController: the coin store of the game scene (amounts, saving, the coin
// cloud). Set up when the game scene starts.
#pragma once

#include "engine/core/Component.h"

class CurrenciesController : public engine::Component {
 public:
  static inline CurrenciesController* instance = nullptr;
  static void Initialise() {}
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};
