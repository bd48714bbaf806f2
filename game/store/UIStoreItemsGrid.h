// UIStoreItemsGrid: the store's grid of cells, three to a row. Init takes a cell from the
// "StoreItem" pool for every product, sizes the grid for them and lets the grid layout
// place them for a moment (0.1 s) before switching it off, so the cells keep their
// places while they bounce.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/framework/TweenCase.h"
#include "game/store/StoreDatabase.h"

namespace engine {
class GridLayoutGroup;
}
class Pool;
class UIStoreItem;

class UIStoreItemsGrid : public engine::Component {
 public:
  static constexpr int kColumns = 3;
  /// Height of a row and of the gap between rows, in the grid's units.
  static constexpr float kRowHeight = 280, kRowSpacing = 40;
  /// Seconds the layout stays on after Init.
  static constexpr float kLayoutTime = 0.1f;

  engine::Handle<engine::GridLayoutGroup> gridLayourGroup;
  std::vector<engine::Handle<UIStoreItem>> storeItemsList;
  Pool* storeItemPool = nullptr;

  const std::vector<engine::Handle<UIStoreItem>>& StoreItemsList() const { return storeItemsList; }

  /// A cell for each product in order, the one with selectedProductId marked selected.
  void Init(const StoreDatabase::ProductList& products, std::string_view selectedProductId);
  /// Marks the cell of selectedProductId selected and refreshes every price.
  void UpdateItems(std::string_view selectedProductId);
  /// Returns every cell to the pool.
  void ReturnItems();

  /// The grid's height for n products: a row per started three, the gaps between them
  /// counted per product, and a free row at the end (so the last row clears the buttons
  /// below the grid): 6 give 920, 7 give 933.33, none 280.
  static float GridHeight(int n);

 private:
  TweenCaseRef layoutOff_;
};
