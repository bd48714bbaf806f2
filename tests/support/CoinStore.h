// A coin store for tests: a CurrenciesController with the one currency, coins, whose
// cloud is made from the coin icon, on an object of its own.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "game/store/CurrenciesController.h"

namespace testsupport {

/// The store, not yet initialised (the run controller's Start does that when given it).
inline CurrenciesController* AddCoinStore(bool cloud = true) {
  auto* store = engine::GameObject::Create("Store")->AddComponent<CurrenciesController>();
  store->currenciesDatabase = std::make_shared<CurrenciesDatabase>();
  Currency coins;
  coins.currencyType = Currency::Type::Coins;
  coins.icon = engine::Sprite::FromIcon(engine::Icon::Coin);
  coins.floatingCloud.addToCloud = cloud;
  store->currenciesDatabase->currencies.push_back(std::move(coins));
  return store;
}

}  // namespace testsupport
