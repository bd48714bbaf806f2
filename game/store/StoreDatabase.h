// StoreDatabase: the store's settings asset ("store_database"): the tabs, the products in
// store order, the coins a rewarded video grants on the store pages, and the stored
// selection of each tab type.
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

  std::vector<TabData, engine::RecyclingAllocator<TabData>> tabs;
  std::vector<ProductData, engine::RecyclingAllocator<ProductData>> products;
  /// One selection save object per tab type, "Store Type: Skin" and "Store Type: Gold";
  /// attached by Init, indexed by the type's value.
  std::array<SimpleStringSave*, kTabTypeCount> selectedProducts{};
  /// Every tab type in value order (filled by Init).
  std::array<TabType, kTabTypeCount> TabTypes{TabType::Skin, TabType::Gold};
  int coinsForAdsAmount = 0;
  Currency::Type currencyForAds = Currency::Type::Coins;

  /// Reads the asset, checking every value (kinds, ranges, tab indexes, template names);
  /// on a rejected value returns false with the reason in the reader.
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
