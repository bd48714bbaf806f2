// StoreController: the skin store of the game scene: the products of the store database
// grouped by tab, the selected product of each tab type, selecting and buying (with
// coins, for free, or by watching rewarded videos), and the OnProductSelected event the
// run controller (puts the skin on the ball) and the store page (its buy button) follow.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UIEvent.h"
#include "game/store/ProductData.h"
#include "game/store/StoreDatabase.h"

class UIStorePage;

class StoreController : public engine::Component {
 public:
  using ProductDelegate = std::function<void(TabType, ProductData*)>;

  static inline StoreController* instance = nullptr;
  /// Set by the scene builder (loaded from the asset for every scene).
  std::shared_ptr<StoreDatabase> database;
  StoreDatabase* Database() const { return database.get(); }

  /// The products of each tab (built by Init).
  static inline StoreDatabase::TabProducts products;
  /// The selected product of each tab type, by the type's value; null for a type no tab has.
  static inline std::array<ProductData*, StoreDatabase::kTabTypeCount> selectedProducts{};
  /// The tab the store page shows.
  static inline TabData* SelectedTabData = nullptr;
  /// The store page, fetched by Init; null when the scene has none.
  static inline UIStorePage* storeUI = nullptr;

  void Awake() override { instance = this; }
  void OnDestroy() override;

  /// Sets up ownership and selections when the game scene starts, after the pages.
  static void Init();
  /// Fills the store page's tabs and shows it (the menu's store button).
  static void OpenStore();
  static void OnTabClicked(TabData* data);
  /// Selects a product (owned or not: the page previews locked skins on the ball) and
  /// tells the subscribers. Always true.
  static bool SelectProduct(ProductData* product);
  /// Owned: selects it. Free: owns it. Coins: owns it when the balance covers the cost.
  /// Videos: asks for one rewarded video and returns false at once; each earned video
  /// counts one, and the product is owned once the count reaches its cost.
  static bool BuyProduct(ProductData* product, bool select, bool free);
  /// Selects the first product of the selected tab.
  static void SetDefaultSelect();

  static TabData* GetTab(int tabId);
  static const StoreDatabase::ProductList* GetProducts(const TabData* tab);
  static int PagesCount(const TabData* tab);
  static int TabsCount();
  static int CoinsForAdsAmount();
  static Currency::Type CoinsForAdsCurrency();

  static ProductData* GetSelectedProductData(TabType type);
  static ProductData* GetSelectedProductData(const TabData* tab);
  static ProductData* GetSelectedProductData(int tabId);
  static engine::Template GetSelectedPrefab(TabType type);
  static engine::Template GetSelectedPrefab(const TabData* tab);
  static engine::Template GetSelectedPrefab(int tabId);

  /// A product to wear for the whole session whatever is owned or stored (the --skin flag
  /// of testers and screenshots): selected after every Init, not made owned, the stored
  /// choice left as it was. Empty for none.
  static void WearForSession(std::string_view uniqueId) { sessionSkin_.assign(uniqueId.data(), uniqueId.size()); }
  static const std::string& SessionSkin() { return sessionSkin_; }
  /// The uniqueIds of the products of a store database asset, in asset order, read without
  /// checking anything else (for the command line's list of skins).
  static std::vector<std::string> ProductIdsOf(const nlohmann::json& asset);

  /// add / remove of OnProductSelected; returns the id to remove with.
  static int Subscribe(ProductDelegate fn);
  static void Unsubscribe(int id);

 private:
  /// The product with that id in the live database, or null.
  static ProductData* FindProduct(std::string_view uniqueId);
  static inline engine::UIEvent<TabType, ProductData*> onProductSelected_;
  static inline std::string sessionSkin_;
};
