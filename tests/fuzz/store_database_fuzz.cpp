// Fuzz target: the store database asset, read as the game scene reads it: with the game's
// templates (skins, previews) and pictures, plus two small templates of its own for the
// hand-written seeds.
#include <string_view>

#include "game/scenes/GameScene.h"
#include "game/store/StoreDatabase.h"
#include "tests/fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    game::RegisterGameTemplates();
    for (const char* name : {"Fuzz.Skin", "Fuzz.Preview"})
      engine::Templates::Register(name, [name](engine::Transform* parent) { return engine::GameObject::Create(name, parent); });
    return true;
  }();
  (void)registered;
  fuzz::Asset asset(data, size);
  if (!asset.ok) return 0;
  StoreDatabase db;
  if (!StoreDatabase::FromJson(asset.doc, db, asset.reader)) {
    fuzz::CheckError(asset.reader);
    if (!db.tabs.empty() || !db.products.empty()) __builtin_trap();  // a refused asset changes nothing
    return 0;
  }
  // What the store controller relies on: every product on a tab, every tab with a real
  // first product, ids unique and never empty, lists within their caps.
  if (db.tabs.empty() || db.tabs.size() > StoreDatabase::kMaxTabs || db.products.size() > StoreDatabase::kMaxProducts)
    __builtin_trap();
  for (size_t t = 0; t < db.tabs.size(); ++t) {
    const ProductData* first = nullptr;
    for (const ProductData& p : db.products)
      if (size_t(p.tabId) == t && !first) first = &p;
    if (!first || first->isDummy) __builtin_trap();
  }
  for (size_t i = 0; i < db.products.size(); ++i) {
    const ProductData& p = db.products[i];
    if (p.tabId < 0 || size_t(p.tabId) >= db.tabs.size() || p.uniqueId.empty() || p.cost < 0) __builtin_trap();
    if (!p.isDummy && !p.prefab) __builtin_trap();
    for (size_t j = 0; j < i; ++j)
      if (db.products[j].uniqueId == p.uniqueId) __builtin_trap();
  }
  return 0;
}
