#include "game/store/StoreController.h"

#include <algorithm>

#include "engine/core/Log.h"

void StoreController::Init() {
  if (!instance) return;
  if (!selected_ && !instance->products.empty()) selected_ = &instance->products.front();
}

ProductData* StoreController::GetSelectedProductData(TabType tab) {
  if (tab != TabType::Skin || !instance || instance->products.empty()) return nullptr;
  if (!selected_) selected_ = &instance->products.front();
  return selected_;
}

bool StoreController::SelectProduct(ProductData* product) {
  if (!product) return true;
  selected_ = product;
  // Copy first: a subscriber may unsubscribe while being called.
  auto subs = subscribers_;
  for (auto& [id, fn] : subs)
    if (fn) fn(TabType::Skin, product);
  return true;
}

int StoreController::Subscribe(ProductDelegate fn) {
  subscribers_.emplace_back(nextId_, std::move(fn));
  return nextId_++;
}

void StoreController::Unsubscribe(int id) {
  subscribers_.erase(std::remove_if(subscribers_.begin(), subscribers_.end(),
                                    [id](const auto& s) { return s.first == id; }),
                     subscribers_.end());
}
