/*
 * Ties the asset's products to their save objects and keeps the choice and ownership of skins up
 * to date. Init groups the live database's products by tab, grants the free defaults and restores
 * one selection per tab type. After that, clicks and purchases meet in SelectProduct, which stores
 * the choice, refreshes the page and tells the subscribers. The shared lists and selections are
 * static raw pointers into the database of the current instance, so they hold only until that
 * controller goes or Init runs again. Init must follow Awake and the setting of the database;
 * without them it does nothing.
 */
#include "game/store/StoreController.h"

#include "engine/core/Log.h"
#include "game/shell/AdsManager.h"
#include "game/shell/SaveController.h"
#include "game/store/CurrenciesController.h"
#include "game/store/UIStorePage.h"
#include "game/ui/UIController.h"

// --- ProductData and the database --------------------------------------------------------

const char* TabTypeName(TabType type) {
  // These names are also the tail of the save key built in StoreDatabase::Init ("Store Type:
  // Skin"), so changing one cuts players off from their stored selection.
  switch (type) {
    case TabType::Skin: return "Skin";
    case TabType::Gold: return "Gold";
  }
  return "Unknown";
}

void ProductData::StoreItemSave::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) return;
  if (auto it = json.find("isUnlocked"); it != json.end() && it->is_boolean()) isUnlocked = it->get<bool>();
  // The reader is local and its result isn't looked at, so a malformed count doesn't make the rest
  // of the save object fail.
  if (auto it = json.find("rewardedVideoWatchedAmount"); it != json.end()) {
    engine::JsonReader r("save object");
    r.IntValue(*it, rewardedVideoWatchedAmount, 0, std::numeric_limits<int>::max());
  }
}

void ProductData::Init() {
  static std::string key;  // reused: every scene build attaches every product again
  key.assign(kSavePrefix).append(uniqueId);
  save = SaveController::GetSaveObject<StoreItemSave>(key);
  // Ownership is worked out again from the count at each Init. With 3 videos watched and a cost
  // lowered from 5 to 3 in the asset, the product becomes owned here without another video.
  if (save && save->rewardedVideoWatchedAmount >= cost) save->isUnlocked = true;
}

void StoreDatabase::Init(TabProducts& out) {
  for (auto& entry : out) entry.second.clear();
  out.clear();
  for (ProductData& product : products) {
    // The sign is tested before the cast, since -1 as size_t would be a huge index. A skipped
    // product is in no list and gets no save object here.
    if (product.tabId < 0 || size_t(product.tabId) >= tabs.size()) continue;  // FromJson refuses these
    TabData* tab = &tabs[size_t(product.tabId)];
    // Groups stand in the order their first product appears in the asset, not in tab order:
    // products with tabIds 1, 0, 1 give tab 1 first, then tab 0. The keys are addresses inside
    // `tabs`, and the lists hold addresses inside `products`, so neither vector may be resized
    // afterwards.
    auto it = out.begin();
    while (it != out.end() && it->first != tab) ++it;
    if (it == out.end()) {
      out.emplace_back(tab, ProductList{});
      it = out.end() - 1;
    }
    it->second.push_back(&product);
    product.Init();
  }
  static std::string key;  // reused, as above
  for (size_t i = 0; i < TabTypes.size(); ++i) {
    TabTypes[i] = TabType(int(i));
    key.assign("Store Type: ").append(TabTypeName(TabTypes[i]));
    selectedProducts[i] = SaveController::GetSaveObject<SimpleStringSave>(key);
  }
}

std::string_view StoreDatabase::Selection(TabType type) const {
  const size_t i = size_t(type);
  // Covers a type outside the array and a call made before Init has attached the saves; both read
  // as no selection.
  if (i >= selectedProducts.size() || !selectedProducts[i]) return {};
  // A view into the save object's own text: SetSelection for the same type changes what it shows,
  // so a caller that needs the old value must copy it first.
  return selectedProducts[i]->ValueRef();
}

void StoreDatabase::SetSelection(TabType type, std::string_view uniqueId) {
  const size_t i = size_t(type);
  if (i < selectedProducts.size() && selectedProducts[i]) selectedProducts[i]->AssignText(uniqueId);
}

// --- StoreController -----------------------------------------------------------------------

void StoreController::OnDestroy() {
  // When the next scene's controller has already run Awake, `instance` is that one, and clearing
  // here would wipe the state it now owns. Subscribers aren't removed in either case; they stay
  // until Unsubscribe.
  if (instance != this) return;
  instance = nullptr;
  // Everything below pointed into this store's database.
  for (auto& entry : products) entry.second.clear();
  products.clear();
  selectedProducts.fill(nullptr);
  SelectedTabData = nullptr;
  storeUI = nullptr;
}

void StoreController::Init() {
  if (!instance || !instance->database) return;
  StoreDatabase& db = *instance->database;
  db.Init(products);
  // Fetched before any selection is made, because SelectProduct refreshes the page through this
  // pointer.
  storeUI = UIController::GetPage<UIStorePage>();

  // The first tab met of each type gives its first product for free.
  std::array<bool, StoreDatabase::kTabTypeCount> typeMet{};
  for (auto& [tab, list] : products) {
    const size_t t = size_t(tab->type);
    if (t >= typeMet.size() || typeMet[t]) continue;
    typeMet[t] = true;
    if (!list.empty()) list.front()->SetUnlocked(true);
  }

  // The stored selection of each type, when it names an owned product; otherwise the first
  // product of the type's first tab (made owned; the stored text is left as it is).
  selectedProducts.fill(nullptr);
  // TabTypes was filled by db.Init above. Tabs are searched in database order, and a type without
  // a tab keeps its null selection.
  for (TabType type : db.TabTypes) {
    const std::string_view id = db.Selection(type);
    ProductData* found = nullptr;
    TabData* firstTab = nullptr;
    for (TabData& tab : db.tabs) {
      if (tab.type != type) continue;
      if (!firstTab) firstTab = &tab;
      if (const StoreDatabase::ProductList* list = GetProducts(&tab)) {
        for (ProductData* p : *list)
          if (p->uniqueId == id && p->IsUnlocked()) {
            found = p;
            break;
          }
      }
      if (found) break;
    }
    // Example: the stored id names a skin that isn't owned. The search finds nothing, the first
    // product is worn, and the stored id still names the other skin at the next Init.
    if (!found && firstTab) {
      const StoreDatabase::ProductList* list = GetProducts(firstTab);
      if (list && !list->empty()) {
        found = list->front();
        found->SetUnlocked(true);
      }
    }
    selectedProducts[size_t(type)] = found;
  }
  SelectedTabData = db.tabs.empty() ? nullptr : &db.tabs.front();

  // Runs last, so that the session's product replaces the selection just restored for its type.
  if (!sessionSkin_.empty()) {
    ProductData* worn = FindProduct(sessionSkin_);
    TabData* tab = worn ? GetTab(worn->tabId) : nullptr;
    if (!tab) {
      engine::Log::Warning("[Store Module] no product has the id \"" + sessionSkin_ + "\" to wear for the session");
    } else {
      static std::string stored;  // reused: every scene build applies it again
      // A copy is needed: Selection returns a view of the very text that SelectProduct overwrites
      // in the next step.
      stored.assign(db.Selection(tab->type));
      SelectProduct(worn);
      // Puts the player's own choice back, so a save written later doesn't carry the session's
      // skin. selectedProducts still points at the worn product.
      db.SetSelection(tab->type, stored);
    }
  }
}

// Needs no instance or database. Entries without a text id are passed over, and duplicates are
// kept.
std::vector<std::string> StoreController::ProductIdsOf(const nlohmann::json& asset) {
  std::vector<std::string> ids;
  if (!asset.is_object()) return ids;
  auto list = asset.find("products");
  if (list == asset.end() || !list->is_array()) return ids;
  for (const nlohmann::json& p : *list)
    if (p.is_object())
      if (auto id = p.find("uniqueId"); id != p.end() && id->is_string()) ids.push_back(id->get<std::string>());
  return ids;
}

void StoreController::OpenStore() {
  if (!storeUI) return;
  // The tabs are filled before the page is shown, and each click comes back through OnTabClicked.
  storeUI->InitTabs([](TabData* data) { OnTabClicked(data); });
  UIController::ShowPage<UIStorePage>();
}

void StoreController::OnTabClicked(TabData* data) {
  SelectedTabData = data;
  if (storeUI) storeUI->SetSelectedTab(data);
}

bool StoreController::SelectProduct(ProductData* product) {
  if (!product) return true;
  TabData* tab = GetTab(product->tabId);
  if (!tab) return true;
  // Choosing the same product again doesn't ask for a save, but the page refresh and the event
  // below still happen.
  if (instance && instance->database && instance->database->Selection(tab->type) != product->uniqueId.view()) {
    instance->database->SetSelection(tab->type, product->uniqueId);
    SaveController::MarkAsSaveIsRequired();  // a save that writes only what changed keeps the choice
  }
  // Set before the page and the subscribers are called, so that a GetSelectedProductData made from
  // either sees the new product.
  selectedProducts[size_t(tab->type)] = product;
  if (storeUI) storeUI->InitStoreUI(false);
  onProductSelected_.Invoke(tab->type, product);
  return true;
}

bool StoreController::BuyProduct(ProductData* product, bool select, bool free) {
  if (!product) return false;
  // An owned product is selected even when `select` is false, and nothing is charged.
  if (product->IsUnlocked()) {
    SelectProduct(product);
    return true;
  }
  // A placeholder cell is never sold, whatever the caller passes.
  if (product->isDummy) return false;
  if (free) {
    product->SetUnlocked(true);
    SaveController::MarkAsSaveIsRequired();
    if (select) SelectProduct(product);
    return true;
  }
  if (product->purchaseType == ProductData::PurchaseType::InGameCurrency) {
    // With a balance of 80 and a cost of 100 this returns before anything has changed. Coins are
    // taken only once the balance is known to cover them.
    if (!CurrenciesController::HasAmount(product->currency, product->cost)) return false;
    CurrenciesController::Substract(product->currency, product->cost);
    product->SetUnlocked(true);
    SaveController::MarkAsSaveIsRequired();
    if (select) SelectProduct(product);
    return true;
  }
  // Rewarded videos: one counted per earned video. The product is found again by its id
  // when the video ends: the scene (and this product) may have been rebuilt meanwhile.
  std::string id = product->uniqueId;
  AdsManager::ShowRewardBasedVideo(
      [id = std::move(id), select](bool hasReward) {
        // A video closed without its reward leaves the count, the ownership and the selection as
        // they were.
        if (!hasReward) return;
        ProductData* p = FindProduct(id);
        if (!p) return;
        // A scene rebuilt while the video played may not have attached its saves yet:
        // the video is counted on the product's save object all the same.
        if (!p->save) p->Init();
        p->SetRewardedVideoWatchedAmount(p->RewardedVideoWatchedAmount() + 1);
        // Every counted video is progress the player paid for with their time: the next
        // save that writes only what changed writes it too.
        SaveController::MarkAsSaveIsRequired();
        // With a cost of 3, the third earned video brings the count from 2 to 3 and unlocks the
        // product; the first two only add to the count.
        if (p->RewardedVideoWatchedAmount() >= p->cost) {
          p->SetUnlocked(true);
          if (select) SelectProduct(p);
        }
        if (storeUI) storeUI->InitStoreUI(false);
      },
      true);
  // False here means not owned yet, not refused: ownership comes through the callback above.
  return false;
}

void StoreController::SetDefaultSelect() {
  // With no selected tab GetProducts finds no match for null, and the selection stays as it is.
  const StoreDatabase::ProductList* list = GetProducts(SelectedTabData);
  if (list && !list->empty()) SelectProduct(list->front());
}

// The pointer lasts as long as this database does, which is why the video callback keeps the id
// instead.
ProductData* StoreController::FindProduct(std::string_view uniqueId) {
  if (!instance || !instance->database) return nullptr;
  for (ProductData& p : instance->database->products)
    if (p.uniqueId == uniqueId) return &p;
  return nullptr;
}

TabData* StoreController::GetTab(int tabId) {
  if (!instance || !instance->database) return nullptr;
  auto& tabs = instance->database->tabs;
  return tabId >= 0 && size_t(tabId) < tabs.size() ? &tabs[size_t(tabId)] : nullptr;
}

const StoreDatabase::ProductList* StoreController::GetProducts(const TabData* tab) {
  // Tabs are matched by address, so a copy of a TabData finds nothing. The returned list is gone
  // after the next Init or OnDestroy.
  for (auto& [t, list] : products)
    if (t == tab) return &list;
  return nullptr;
}

int StoreController::PagesCount(const TabData* tab) {
  const StoreDatabase::ProductList* list = GetProducts(tab);
  // Counts one page per product; a tab that has no list gives 0.
  return list ? int(list->size()) : 0;
}

int StoreController::TabsCount() {
  return instance && instance->database ? int(instance->database->tabs.size()) : 0;
}

int StoreController::CoinsForAdsAmount() {
  return instance && instance->database ? instance->database->coinsForAdsAmount : 0;
}

Currency::Type StoreController::CoinsForAdsCurrency() {
  return instance && instance->database ? instance->database->currencyForAds : Currency::Type::Coins;
}

ProductData* StoreController::GetSelectedProductData(TabType type) {
  const size_t i = size_t(type);
  return i < selectedProducts.size() ? selectedProducts[i] : nullptr;
}

ProductData* StoreController::GetSelectedProductData(const TabData* tab) {
  return tab ? GetSelectedProductData(tab->type) : nullptr;
}

ProductData* StoreController::GetSelectedProductData(int tabId) { return GetSelectedProductData(GetTab(tabId)); }

engine::Template StoreController::GetSelectedPrefab(TabType type) {
  ProductData* p = GetSelectedProductData(type);
  // With nothing selected for the type, the caller gets an empty template and has to test for it.
  return p ? p->Prefab() : engine::Template{};
}

engine::Template StoreController::GetSelectedPrefab(const TabData* tab) {
  ProductData* p = GetSelectedProductData(tab);
  return p ? p->Prefab() : engine::Template{};
}

engine::Template StoreController::GetSelectedPrefab(int tabId) {
  ProductData* p = GetSelectedProductData(tabId);
  return p ? p->Prefab() : engine::Template{};
}

int StoreController::Subscribe(ProductDelegate fn) { return onProductSelected_.AddListener(std::move(fn)); }

void StoreController::Unsubscribe(int id) { onProductSelected_.RemoveListener(id); }
