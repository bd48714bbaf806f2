// StoreDatabase: the store's settings asset ("store_database"): the tabs, the products in
// store order, the coins a rewarded video grants on the store pages, and the stored
// selection of each tab type.
//   {"tabs": [{"uniqueId": "tab_classic", "name": "StoreTab_Classic", "type": "Skin",
//              "previewType": "Preview_3D", "previewPrefab": "StorePreview.Ball",
//              "backgroundColor": [r, g, b, a], "productBackgroundColor": [r, g, b, a]}],
//    "products": [{"uniqueId": "skin_default", "id": 0, "tabId": 0, "name": "Sunny",
//                  "intent": "why the skin is priced and tuned as it is (not read)",
//                  "openedSprite": "portrait:Skin.Sunny", "prefab": "Skin.Sunny",
//                  "purchaseType": "InGameCurrency", "currency": "Coins", "cost": 0, ...}],
//    "coinsForAdsAmount": 100, "currencyForAds": "Coins"}
// Templates are named by their registered names, pictures as game::ResolveStoreSprite
// reads them, kinds by their enum names; an absent member keeps the record's default.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/RecyclingAllocator.h"
#include "game/store/ProductData.h"
#include "game/store/TabData.h"

class StoreDatabase {
 public:
  using ProductList = std::vector<ProductData*, engine::RecyclingAllocator<ProductData*>>;
  /// Each tab with its products in the order of `products`; tabs in the order the product
  /// list first names them (tabs no product names are absent).
  using TabProducts = std::vector<std::pair<TabData*, ProductList>,
                                  engine::RecyclingAllocator<std::pair<TabData*, ProductList>>>;
  static constexpr int kTabTypeCount = 2;

  // Limits of the asset, checked by FromJson.
  static constexpr size_t kMaxTabs = 16;
  static constexpr size_t kMaxProducts = 256;
  /// Ids: 1 to 64 letters, digits, '_', '-' or '.' (a product's id is part of its save key).
  static constexpr size_t kMaxIdLength = 64;
  /// Names, locale keys, template and picture names.
  static constexpr size_t kMaxNameLength = 96;
  /// The designer's note on a product's perk and price.
  static constexpr size_t kMaxIntentLength = 1000;
  static constexpr int kMaxCoinCost = 1'000'000;
  /// Videos to watch, trigger counts, seconds added or triggered, free revives.
  static constexpr int kMaxCount = 600;
  static constexpr int kMaxProductNumber = 1'000'000;
  static constexpr int kMaxCoinsForAds = 1'000'000;
  static constexpr double kMinAddVelocity = 0.5, kMaxAddVelocity = 2;
  static constexpr double kMinSkinScale = 0.3, kMaxSkinScale = 3;

  std::vector<TabData, engine::RecyclingAllocator<TabData>> tabs;
  std::vector<ProductData, engine::RecyclingAllocator<ProductData>> products;
  /// One selection save object per tab type, "Store Type: Skin" and "Store Type: Gold";
  /// attached by Init, indexed by the type's value.
  std::array<SimpleStringSave*, kTabTypeCount> selectedProducts{};
  /// Every tab type in value order (filled by Init).
  std::array<TabType, kTabTypeCount> TabTypes{TabType::Skin, TabType::Gold};
  int coinsForAdsAmount = 0;
  Currency::Type currencyForAds = Currency::Type::Coins;

  /// Reads the asset, checking every value (kinds, ranges, tab indexes, template and
  /// picture names, unique ids, a product for every tab, no unknown members); on a
  /// rejected value returns false with the reason in the reader and `out` unchanged.
  static bool FromJson(const nlohmann::json& json, StoreDatabase& out, engine::JsonReader& reader);

  /// Groups the products by tab, attaches every product's save object and the selection
  /// save objects. Reuses `out`'s storage.
  void Init(TabProducts& out);

  const auto& Tabs() const { return tabs; }
  int CoinsForAds() const { return coinsForAdsAmount; }
  Currency::Type CurrencyForAds() const { return currencyForAds; }
  /// The stored selection of a type: the uniqueId of the selected product, empty when
  /// nothing was ever chosen (or before Init).
  std::string_view Selection(TabType type) const;
  void SetSelection(TabType type, std::string_view uniqueId);
};
