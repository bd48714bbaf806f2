#include "game/store/StoreController.h"

void StoreController::Init() { GetSelectedProductData(TabType::Skin); }

ProductData* StoreController::GetSelectedProductData(TabType tab) {
  if (tab != TabType::Skin || !instance || instance->products.empty()) return nullptr;
  if (!selected_) selected_ = &instance->products.front();
  return selected_;
}

bool StoreController::SelectProduct(ProductData* product) {
  if (!product) return true;
  selected_ = product;
  onProductSelected_.Invoke(TabType::Skin, product);
  return true;
}

int StoreController::Subscribe(ProductDelegate fn) { return onProductSelected_.AddListener(std::move(fn)); }

void StoreController::Unsubscribe(int id) { onProductSelected_.RemoveListener(id); }
