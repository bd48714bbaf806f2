// CurrenciesController: amounts, changes and their event.
#include "game/store/CurrenciesController.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/shell/SaveController.h"

// These statics serve one controller at a time. The list pointer borrows from the database that
// controller holds, so OnDestroy has to clear it.
CurrenciesController* CurrenciesController::currenciesController = nullptr;
std::vector<Currency>* CurrenciesController::currencies = nullptr;
std::unordered_map<Currency::Type, int> CurrenciesController::currenciesLink;
std::unordered_map<int, std::vector<int>> CurrenciesController::globalCallbacks;
int CurrenciesController::nextGlobalId = 1;

namespace {
// An amount as a 32-bit int: a change that would pass either end stops there instead of
// wrapping round to the other sign.
int Saturate(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max()));
}
}  // namespace

// The database is initialised before the save objects are attached, and the type index stores
// positions in its list. Adding, removing or reordering currencies afterwards would make those
// positions wrong.
void CurrenciesController::Initialise() {
  currenciesController = this;
  if (!currenciesDatabase) currenciesDatabase = std::make_shared<CurrenciesDatabase>();
  currenciesDatabase->Initialise();
  currencies = &currenciesDatabase->currencies;
  currenciesLink.clear();
  globalCallbacks.clear();  // they were made on the currencies of an earlier scene
  for (size_t i = 0; i < currencies->size(); ++i) {
    Currency& currency = (*currencies)[i];
    if (!currenciesLink.emplace(currency.currencyType, int(i)).second)
      engine::Log::Error(fmt::format("[Currency Syste]: Currency with type {} added to database twice!",
                                     Currency::TypeName(currency.currencyType)));
    currency.SetSave(SaveController::GetSaveObject<Currency::Save>(Currency::SaveKey(currency.currencyType)));
  }
}

void CurrenciesController::OnDestroy() {
  // If a newer controller has already taken over, the old one's destruction must not wipe its
  // state.
  if (currenciesController != this) return;
  currenciesController = nullptr;
  currencies = nullptr;
  currenciesLink.clear();
  globalCallbacks.clear();
}

Currency* CurrenciesController::Find(Currency::Type type) {
  if (!currencies) return nullptr;
  auto it = currenciesLink.find(type);
  return it == currenciesLink.end() ? nullptr : &(*currencies)[static_cast<size_t>(it->second)];
}

Currency& CurrenciesController::GetCurrency(Currency::Type type) {
  if (Currency* c = Find(type)) return *c;
  engine::Log::Error(fmt::format("[Currency Syste]: Currency with type {} isn't in the database!",
                                 static_cast<int>(type)));
  // A stand-in without a save object: it reads 0 and keeps nothing.
  static Currency empty;
  empty = Currency();
  empty.currencyType = type;
  return empty;
}

int CurrenciesController::Get(Currency::Type type) { return GetCurrency(type).Amount(); }

bool CurrenciesController::HasAmount(Currency::Type type, int amount) { return Get(type) >= amount; }

void CurrenciesController::Apply(Currency::Type type, int newAmount, int difference) {
  Currency& currency = GetCurrency(type);
  // The amount is set before the event is raised, so a listener that reads the currency sees the
  // new value.
  currency.SetAmount(newAmount);
  SaveController::MarkAsSaveIsRequired();
  currency.InvokeChangeEvent(difference);
}

void CurrenciesController::Add(Currency::Type type, int amount) {
  const int before = Get(type);
  const int after = Saturate(int64_t(before) + amount);
  // The event carries the change that really took place: adding 10 to 2147483640 stops at
  // 2147483647 and reports 7.
  Apply(type, after, Saturate(int64_t(after) - before));
}

// There is no floor at zero: 3 minus 5 passes -2 on, which is why the caller checks HasAmount
// first.
void CurrenciesController::Substract(Currency::Type type, int amount) {
  const int before = Get(type);
  const int after = Saturate(int64_t(before) - amount);
  Apply(type, after, Saturate(int64_t(after) - before));
}

void CurrenciesController::Set(Currency::Type type, int amount) { Apply(type, amount, 0); }

// Listener ids are stored in list order, so position i belongs to currency i, and
// UnsubscribeGlobalCallback depends on that. Before Initialise there is nothing to attach to; the
// id is still returned but stands for no listeners.
int CurrenciesController::SubscribeGlobalCallback(CurrencyChangeDelegate callback) {
  const int id = nextGlobalId++;
  std::vector<int>& ids = globalCallbacks[id];
  if (currencies)
    for (Currency& currency : *currencies) ids.push_back(currency.OnCurrencyChanged.AddListener(callback));
  return id;
}

// An unknown or already removed id is ignored. Ids aren't restarted by Initialise, so one from an
// earlier scene can't hit a newer subscription.
void CurrenciesController::UnsubscribeGlobalCallback(int id) {
  auto it = globalCallbacks.find(id);
  if (it == globalCallbacks.end()) return;
  if (currencies)
    for (size_t i = 0; i < it->second.size() && i < currencies->size(); ++i)
      (*currencies)[i].OnCurrencyChanged.RemoveListener(it->second[i]);
  globalCallbacks.erase(it);
}
