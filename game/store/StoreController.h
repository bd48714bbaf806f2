// StoreController: the skin store of the game scene. The store's database, purchases and
// pages come with the store; for now it knows the products of the skin asset and which
// one is selected (the first), and raises OnProductSelected when a product is selected.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UIEvent.h"
#include "game/store/ProductData.h"

class StoreController : public engine::Component {
 public:
  using ProductDelegate = std::function<void(TabType, ProductData*)>;

  static inline StoreController* instance = nullptr;
  /// Skin products, in database order.
  std::vector<ProductData, engine::RecyclingAllocator<ProductData>> products;  // recycled: filled by every scene build

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) {
      instance = nullptr;
      selected_ = nullptr;  // it pointed into this store's products
    }
  }

  /// Sets up the store when the game scene starts.
  static void Init();
  /// The selected product of a tab (the first skin until selections are stored).
  static ProductData* GetSelectedProductData(TabType tab);
  /// Selects a product and tells the subscribers.
  static bool SelectProduct(ProductData* product);

  static int Subscribe(ProductDelegate fn);
  static void Unsubscribe(int id);

 private:
  static inline ProductData* selected_ = nullptr;
  static inline engine::UIEvent<TabType, ProductData*> onProductSelected_;
};
