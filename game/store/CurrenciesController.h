// CurrenciesController: the currency store of the game scene: the amount of every
// currency (kept in its save object), changes with their event, and the check before a
// purchase. Set up by the run controller when the game scene starts (Initialise), before
// any page reads a currency; everything else is static.
//
// Every change marks the save as required; the save file itself is written by the save
// controller's own schedule.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "game/store/CurrenciesDatabase.h"
#include "game/store/Currency.h"

class CurrenciesController : public engine::Component {
 public:
  /// The currency list (the settings asset), set by the scene builder.
  std::shared_ptr<CurrenciesDatabase> currenciesDatabase;
  CurrenciesDatabase* GetCurrenciesDatabase() const { return currenciesDatabase.get(); }

  static CurrenciesController* currenciesController;
  /// The list of the initialised database (null before Initialise and after the
  /// controller has gone).
  static std::vector<Currency>* currencies;
  static std::unordered_map<Currency::Type, int> currenciesLink;
  static std::vector<Currency>* Currencies() { return currencies; }

  /// Initialises the database, indexes its currencies by type and attaches each one's
  /// save object. A type listed twice is logged; the first entry keeps it.
  void Initialise();
  void OnDestroy() override;

  static int Get(Currency::Type type);
  /// The currency of the type. Only configured types are asked for; an unknown one (or a
  /// call before Initialise) is logged and answered with an empty stand-in.
  static Currency& GetCurrency(Currency::Type type);
  /// True when the amount is at least `amount`.
  static bool HasAmount(Currency::Type type, int amount);
  /// amount += value, marks the save as required, raises the change with +value.
  static void Add(Currency::Type type, int amount);
  /// amount -= value (the caller checked HasAmount), marks the save, raises -value.
  static void Substract(Currency::Type type, int amount);
  /// amount = value, marks the save, raises the change with 0.
  static void Set(Currency::Type type, int amount);

  /// Subscribes a callback to the change of every currency; the id unsubscribes it.
  static int SubscribeGlobalCallback(CurrencyChangeDelegate callback);
  static void UnsubscribeGlobalCallback(int id);

  /// The currency of the type, or null (nothing logged) when there is none yet.
  static Currency* Find(Currency::Type type);

 private:
  static void Apply(Currency::Type type, int newAmount, int difference);

  // Global subscriptions: the id each currency's event gave, per global id.
  static std::unordered_map<int, std::vector<int>> globalCallbacks;
  static int nextGlobalId;
};
