// UIStoreItemsGrid: the cells of the store's selected tab.
#include "game/store/UIStoreItemsGrid.h"

#include "engine/core/GameObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/PoolManager.h"
#include "game/framework/PooledObjectSettings.h"
#include "game/framework/Tween.h"
#include "game/store/UIStoreItem.h"

using namespace engine;

// Keeps the grid's cells in step with a product list. Init hands the old cells back, takes and
// fills one per product, sizes the grid and places the cells, then leaves a timer to switch the
// layout off. UpdateItems only refreshes selection and prices on the cells already there.
float UIStoreItemsGrid::GridHeight(int n) {
  // The first division is fractional, the second whole: 4 products give 53.33 for gaps plus 280 +
  // 280 for rows, 613.33 in all.
  return float(n) / kColumns * kRowSpacing + (float(n / kColumns) * kRowHeight + kRowHeight);
}

void UIStoreItemsGrid::ReturnItems() {
  for (const Handle<UIStoreItem>& cell : storeItemsList)
    if (UIStoreItem* item = cell.Get()) item->gameObject()->SetActive(false);
  storeItemsList.clear();
}

void UIStoreItemsGrid::Init(const StoreDatabase::ProductList& products, std::string_view selectedProductId) {
  storeItemPool = PoolManager::PoolExists(UIStoreItem::kTemplateName) ? PoolManager::GetPoolByName(UIStoreItem::kTemplateName)
                                                                     : nullptr;
  // Done before any cell is taken, so the old ones can be reused for this list.
  ReturnItems();
  GridLayoutGroup* layout = gridLayourGroup.Get();
  // The timer of an earlier Init may have switched the layout off.
  if (layout) layout->SetEnabled(true);

  for (ProductData* product : products) {
    if (!storeItemPool) break;
    PooledObjectSettings settings(true, false);
    settings.SetParrent(transform());
    GameObject* go = storeItemPool->GetPooledObject(settings);
    UIStoreItem* item = go ? go->GetComponent<UIStoreItem>() : nullptr;
    if (!item) continue;
    // The last cell in the list draws last and takes the next grid place.
    go->transform()->SetAsLastSibling();
    go->transform()->SetLocalScale({1, 1, 1});
    storeItemsList.emplace_back(item);
    item->Init(product, product->UniqueId() == selectedProductId);
  }

  if (auto* rect = static_cast<RectTransform*>(transform()))
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, GridHeight(int(products.size())));
  if (layout) layout->LayoutNow();

  // Without this, a redraw 0.06 s after the last would lose its layout after 0.04 s.
  KillActive(layoutOff_.get());
  Handle<GridLayoutGroup> grid(layout);
  layoutOff_ = Tween::DelayedCall(kLayoutTime, [grid] {
    if (GridLayoutGroup* g = grid.Get()) g->SetEnabled(false);
  }, true);
}

void UIStoreItemsGrid::UpdateItems(std::string_view selectedProductId) {
  for (const Handle<UIStoreItem>& cell : storeItemsList) {
    UIStoreItem* item = cell.Get();
    if (!item) continue;
    item->SetSelectedStatus(item->Data && item->Data->UniqueId() == selectedProductId);
    item->UpdatePriceText();
  }
}
