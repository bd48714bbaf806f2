// StoreDatabase: reading the store asset against the limits beside its declaration.
//
// Every scene build reads the asset again, so nothing here takes the heap once the first
// build is done: texts go through one reused scratch string into recycled names, lists
// into recycled storage.
#include "game/store/StoreDatabase.h"

#include <initializer_list>
#include <string_view>

#include <fmt/format.h>

#include "game/store/StoreSprites.h"

using nlohmann::json;

namespace {

using Reader = engine::JsonReader;

// Pairs the spelling used in the asset with its enum value. ReadNamed compares the spelling
// exactly, so "skin" doesn't match "Skin".
template <class E> struct Named {
  const char* name;
  E value;
};

constexpr Named<TabType> kTabTypes[] = {{"Skin", TabType::Skin}, {"Gold", TabType::Gold}};
constexpr Named<PreviewType> kPreviewTypes[] = {{"Preview_2D", PreviewType::Preview_2D},
                                                {"Preview_3D", PreviewType::Preview_3D}};
constexpr Named<ProductData::PurchaseType> kPurchaseTypes[] = {
    {"InGameCurrency", ProductData::PurchaseType::InGameCurrency},
    {"RewardedVideo", ProductData::PurchaseType::RewardedVideo}};
constexpr Named<ProductData::TriggerConditionType> kConditions[] = {
    {"None", ProductData::TriggerConditionType::None},     {"Revive", ProductData::TriggerConditionType::Revive},
    {"Combo", ProductData::TriggerConditionType::Combo},   {"Shield", ProductData::TriggerConditionType::Shield},
    {"Boost", ProductData::TriggerConditionType::Boost},   {"Miss", ProductData::TriggerConditionType::Miss}};
constexpr Named<ProductData::TriggerActionType> kActions[] = {
    {"None", ProductData::TriggerActionType::None},
    {"Revive", ProductData::TriggerActionType::Revive},
    {"Shield", ProductData::TriggerActionType::Shield},
    {"Boost", ProductData::TriggerActionType::Boost}};

// The members each record may have; anything else is a typo the designer should hear of.
constexpr std::string_view kTopMembers[] = {"tabs", "products", "coinsForAdsAmount", "currencyForAds"};
// This list and the reads in ReadTab must change together: a member read there but absent here is
// refused by OnlyMembers before it is reached.
constexpr std::string_view kTabMembers[] = {"uniqueId",      "name",           "type",
                                            "previewType",   "previewPrefab",  "backgroundColor",
                                            "productBackgroundColor"};
// The same holds for ReadProduct. In the other direction, a name listed here but never read would
// be accepted and silently ignored.
constexpr std::string_view kProductMembers[] = {
    "uniqueId",      "isExpanded",      "id",
    "tabId",         "isDummy",         "name",
    "intent",        "openedSprite",    "lockedSprite",
    "preview2DSprite", "prefab",        "previewPrefab",
    "purchaseType",  "currency",        "cost",
    "triggerConditionType", "triggerConditionCount", "triggerActionType",
    "triggerActionTime", "reviveCount", "shieldAddTime",
    "boostAddTime",  "addVelocity",     "skinScale",
    "ability01",     "ability02"};

// The text a member is read into, emptied (an absent member leaves it so); kept per thread
// so reading the asset for every game scene reuses its memory.
std::string& Scratch() {
  // Each call on a thread hands out the same string, emptied. A text must be used or copied before
  // the next call, or it is lost.
  thread_local std::string text;
  text.clear();
  return text;
}

// Fails at `key` (a member of the value being read) with the reason.
bool FailAt(Reader& r, const char* key, const std::string& reason) {
  // Push and Pop frame the failure, so the error names the member while the reader's path ends
  // where it began. The constant false lets callers write `return FailAt(...)`.
  r.Push(key);
  r.Fail(reason);
  r.Pop();
  return false;
}

// Looks only at names that are present: an empty object passes, and a missing required member is
// left to the reads that follow.
template <size_t N> bool OnlyMembers(const json& obj, const std::string_view (&known)[N], const char* what, Reader& r) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool ok = false;
    for (std::string_view k : known) ok = ok || it.key() == k;
    if (ok) continue;
    // The list of known names is put together only on failure, so a sound asset doesn't pay for
    // it.
    std::string list;
    for (std::string_view k : known) list.append(list.empty() ? "" : ", ").append(k);
    r.Push(it.key());
    r.Fail(std::string("is not a member of ") + what + " (known: " + list + ")");
    r.Pop();
    return false;
  }
  return true;
}

// An enumeration member written by name; an absent member keeps `out`.
template <class E, size_t N>
bool ReadNamed(const json& obj, const char* key, E& out, const Named<E> (&names)[N], const char* what, Reader& r) {
  // An absent member leaves the scratch text empty and String still succeeds. The contains test
  // after it is what tells absence from a written "", which matches no name and fails.
  std::string& text = Scratch();
  if (!r.String(obj, key, text, StoreDatabase::kMaxNameLength)) return false;
  if (!obj.contains(key)) return true;
  for (const Named<E>& n : names)
    if (text == n.name) {
      out = n.value;
      return true;
    }
  std::string known;
  for (const Named<E>& n : names) known.append(known.empty() ? "" : ", ").append(n.name);
  return FailAt(r, key, std::string("no ") + what + " is named \"" + text + "\" (known: " + known + ")");
}

bool Printable(std::string_view s) {
  // The bytes are taken as unsigned because plain char may be signed: the UTF-8 bytes of "é" (0xC3
  // 0xA9) would then be negative, fall below 0x20 and be refused as control characters.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

// A text shown or looked up (a name, a locale key): printable, within the length cap.
bool ReadText(const json& obj, const char* key, engine::ObjectName& out, size_t maxLength, Reader& r) {
  std::string& text = Scratch();
  if (!r.String(obj, key, text, maxLength)) return false;
  // Without this return, an absent member would overwrite the default in `out` with an empty text.
  if (!obj.contains(key)) return true;
  if (!Printable(text)) return FailAt(r, key, "must not hold control characters");
  out = text;
  return true;
}

// A required id: 1 to kMaxIdLength letters, digits, '_', '-' or '.'.
bool ReadId(const json& obj, engine::ObjectName& out, const char* what, Reader& r) {
  if (!obj.contains("uniqueId")) return r.Fail(std::string("\"uniqueId\" (") + what + ") is missing");
  std::string& text = Scratch();
  if (!r.String(obj, "uniqueId", text, StoreDatabase::kMaxIdLength)) return false;
  // The ranges are spelled out so that the result doesn't depend on the locale. "gold-1" passes;
  // "gold 1" fails on the space, and an empty id fails before the loop. The upper length limit was
  // already applied by String.
  bool clean = !text.empty();
  for (char c : text)
    clean = clean && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '.');
  if (!clean) return FailAt(r, "uniqueId", "must be 1 to 64 letters, digits, '_', '-' or '.'");
  out = text;
  return true;
}

// A template named by its registered name; an empty name (or none) leaves none.
bool ReadTemplate(const json& obj, const char* key, engine::Template& out, Reader& r) {
  std::string& name = Scratch();
  if (!r.String(obj, key, name, StoreDatabase::kMaxNameLength)) return false;
  // Unlike in ReadNamed, a written "" counts as absent here and keeps what `out` held.
  if (name.empty()) return true;
  // Asked before Get, so that a misspelled name becomes an error at its member in the asset.
  if (!engine::Templates::Has(name)) return FailAt(r, key, "no template is named \"" + name + "\"");
  out = engine::Templates::Get(name);
  return true;
}

// A picture of the store; an empty name (or none) leaves none.
bool ReadSprite(const json& obj, const char* key, engine::Sprite& out, const engine::ObjectName& productId,
                Reader& r) {
  std::string& name = Scratch();
  if (!r.String(obj, key, name, StoreDatabase::kMaxNameLength)) return false;
  // Returns before the lookup, so a product without this picture isn't reported as naming an
  // unknown one.
  if (name.empty()) return true;
  if (!game::ResolveStoreSprite(name, out))
    return FailAt(r, key,
                  fmt::format("product {}: no picture is named \"{}\" (pictures are \"icon:<icon>\", "
                              "\"portrait:<skin template>\" or \"portrait-locked:<skin template>\")",
                              productId, name));
  return true;
}

bool ReadColor(const json& obj, const char* key, engine::Color& out, Reader& r) {
  // Starts from the present colour, so an absent member writes the default back unchanged.
  // Components range from 0 to 1, not 0 to 255.
  float c[4] = {out.r, out.g, out.b, out.a};
  if (!r.Floats(obj, key, c, 4, 0, 1)) return false;
  out = engine::Color(c[0], c[1], c[2], c[3]);
  return true;
}

bool ReadTab(const json& obj, TabData& tab, Reader& r) {
  // The kind is checked first, because OnlyMembers goes through the value as an object.
  if (!r.IsObject(obj, "a tab") || !OnlyMembers(obj, kTabMembers, "a tab", r)) return false;
  // The chain stops at the first failing read, so one error is reported per attempt and the
  // members after it keep their defaults.
  if (!ReadId(obj, tab.uniqueId, "the tab's id", r) || !ReadText(obj, "name", tab.name, StoreDatabase::kMaxNameLength, r) ||
      !ReadNamed(obj, "type", tab.type, kTabTypes, "tab type", r) ||
      !ReadNamed(obj, "previewType", tab.previewType, kPreviewTypes, "preview type", r) ||
      !ReadTemplate(obj, "previewPrefab", tab.previewPrefab, r) || !ReadColor(obj, "backgroundColor", tab.backgroundColor, r) ||
      !ReadColor(obj, "productBackgroundColor", tab.productBackgroundColor, r))
    return false;
  // Has to wait until both members are read, as it depends on the two together. A 2D tab may leave
  // the template out.
  if (tab.previewType == PreviewType::Preview_3D && !tab.previewPrefab)
    return r.Fail("a tab with a 3D preview needs \"previewPrefab\" (the template of its preview)");
  return true;
}

bool ReadProduct(const json& obj, ProductData& p, size_t tabCount, Reader& r) {
  if (!r.IsObject(obj, "a product") || !OnlyMembers(obj, kProductMembers, "a product", r)) return false;
  // This is the same string the other readers get from Scratch, so the reads later in the chain
  // overwrite it. That works because the note isn't used after its own check.
  std::string& intent = Scratch();  // the designer's note: checked for kind and length, then dropped
  // The id is read first because the picture errors further down the chain quote it.
  if (!ReadId(obj, p.uniqueId, "the product's id, the key of its save object", r) ||
      !r.Bool(obj, "isExpanded", p.isExpanded) || !r.Int(obj, "id", p.id, 0, StoreDatabase::kMaxProductNumber) ||
      !r.Int(obj, "tabId", p.tabId, 0, (long long)StoreDatabase::kMaxTabs) ||
      !r.Bool(obj, "isDummy", p.isDummy) || !ReadText(obj, "name", p.name, StoreDatabase::kMaxNameLength, r) ||
      !r.String(obj, "intent", intent, StoreDatabase::kMaxIntentLength) ||
      !ReadSprite(obj, "openedSprite", p.openedSprite, p.uniqueId, r) ||
      !ReadSprite(obj, "lockedSprite", p.lockedSprite, p.uniqueId, r) ||
      !ReadSprite(obj, "preview2DSprite", p.preview2DSprite, p.uniqueId, r) ||
      !ReadTemplate(obj, "prefab", p.prefab, r) || !ReadTemplate(obj, "previewPrefab", p.previewPrefab, r) ||
      !ReadNamed(obj, "purchaseType", p.purchaseType, kPurchaseTypes, "purchase type", r))
    return false;
  // The reader's limit above is a fixed cap; this is the exact one. With two tabs, tabId 0 and 1
  // pass, and 2 fails with "0 to 1". StoreDatabase::Init and GetTab use the value as an index into
  // `tabs`.
  if (size_t(p.tabId) >= tabCount)
    return FailAt(r, "tabId", fmt::format("is {}, but \"tabs\" has {} entries (0 to {})", p.tabId, tabCount,
                                          int(tabCount) - 1));
  // Taken anew to get an emptied string; the reads above have left their own text in it.
  std::string& currency = Scratch();
  if (!r.String(obj, "currency", currency, StoreDatabase::kMaxNameLength)) return false;
  if (obj.contains("currency") && !Currency::TypeFromName(currency, p.currency))
    return FailAt(r, "currency", "no currency is named \"" + currency + "\" (known: Coins)");
  // purchaseType must be read before the cost, since it decides what the cost counts, videos or
  // coins, and so which upper limit applies.
  const bool videos = p.purchaseType == ProductData::PurchaseType::RewardedVideo;
  constexpr int n = StoreDatabase::kMaxCount;
  if (!r.Int(obj, "cost", p.cost, 0, videos ? n : StoreDatabase::kMaxCoinCost) ||
      !ReadNamed(obj, "triggerConditionType", p.triggerConditionType, kConditions, "trigger condition", r) ||
      !r.Int(obj, "triggerConditionCount", p.triggerConditionCount, 0, n) ||
      !ReadNamed(obj, "triggerActionType", p.triggerActionType, kActions, "trigger action", r) ||
      !r.Int(obj, "triggerActionTime", p.triggerActionTime, 0, n) || !r.Int(obj, "reviveCount", p.reviveCount, 0, n) ||
      !r.Int(obj, "shieldAddTime", p.shieldAddTime, 0, n) || !r.Int(obj, "boostAddTime", p.boostAddTime, 0, n) ||
      !r.Float(obj, "addVelocity", p.addVelocity, StoreDatabase::kMinAddVelocity, StoreDatabase::kMaxAddVelocity) ||
      !r.Float(obj, "skinScale", p.skinScale, StoreDatabase::kMinSkinScale, StoreDatabase::kMaxSkinScale) ||
      !ReadText(obj, "ability01", p.ability01, StoreDatabase::kMaxNameLength, r) ||
      !ReadText(obj, "ability02", p.ability02, StoreDatabase::kMaxNameLength, r))
    return false;
  // Checked after both members are known. A placeholder passes without a template; BuyProduct
  // refuses to sell one that isn't owned.
  if (!p.isDummy && !p.prefab) return r.Fail("\"prefab\" (the skin the ball wears) is missing; only a placeholder (\"isDummy\") may have none");
  return true;
}

// A list member that must be there, with at least one and at most `maxSize` entries.
const json* RequiredList(const json& asset, const char* key, const char* what, size_t maxSize, Reader& r) {
  // A missing list is reported against the enclosing object, before the key is pushed, while a
  // wrong kind, an excess of entries or an empty list is reported at the key itself.
  if (!asset.contains(key)) {
    r.Fail(fmt::format("\"{}\" ({}) is missing", key, what));
    return nullptr;
  }
  const json& list = asset[key];
  r.Push(key);
  if (!r.IsArray(list, what, maxSize)) return nullptr;
  if (list.empty()) {
    r.Fail(fmt::format("{} is empty", what));
    return nullptr;
  }
  r.Pop();
  // Points into `asset`, so it is good only while the caller keeps that value alive and unchanged.
  return &list;
}

}  // namespace

// Reads in dependent steps: the two lists, the tabs, the products against the number of tabs, and
// then the rules that span both. Any failure returns false with `out` untouched, so a caller never
// holds half a database.
bool StoreDatabase::FromJson(const json& asset, StoreDatabase& out, Reader& r) {
  if (!r.IsObject(asset, "the store database") || !OnlyMembers(asset, kTopMembers, "the store database", r))
    return false;
  const json* tabList = RequiredList(asset, "tabs", "the list of tabs", kMaxTabs, r);
  if (!tabList) return false;
  const json* productList = RequiredList(asset, "products", "the list of products", kMaxProducts, r);
  if (!productList) return false;

  StoreDatabase read;  // recycled storage; moved into `out` only when everything is sound
  // Sized once up front, so references to elements stay valid during the read. Each element starts
  // with its declared defaults, which absent members keep.
  read.tabs.resize(tabList->size());
  r.Push("tabs");
  for (size_t i = 0; i < tabList->size(); ++i) {
    r.Push(int(i));
    if (!ReadTab((*tabList)[i], read.tabs[i], r)) return false;
    // Compares with the earlier tabs only, so of two equal ids the later one is at fault: if tabs
    // 0 and 2 share an id, the error stands at tabs[2] and names tabs[0].
    for (size_t j = 0; j < i; ++j)
      if (read.tabs[j].uniqueId == read.tabs[i].uniqueId)
        return FailAt(r, "uniqueId", fmt::format("tabs[{}] already has the id \"{}\"", j, read.tabs[i].uniqueId));
    r.Pop();
  }
  r.Pop();

  // The tabs must be complete by now, as ReadProduct checks each tabId against their number.
  read.products.resize(productList->size());
  r.Push("products");
  for (size_t i = 0; i < productList->size(); ++i) {
    r.Push(int(i));
    ProductData& p = read.products[i];
    if (!ReadProduct((*productList)[i], p, read.tabs.size(), r)) return false;
    // Two products with one id would build the same save key in ProductData::Init, and ownership
    // could no longer be told apart.
    for (size_t j = 0; j < i; ++j)
      if (read.products[j].uniqueId == p.uniqueId)
        return FailAt(r, "uniqueId",
                      fmt::format("products[{}] already has the id \"{}\" (the id keys the product's save object)", j,
                                  p.uniqueId));
    r.Pop();
  }

  // Every tab is shown on the page, and a tab's first product is its free default (put back
  // on the ball when the store closes on a skin that isn't owned): each tab needs one, and a
  // real one.
  for (size_t t = 0; t < read.tabs.size(); ++t) {
    const ProductData* first = nullptr;
    size_t firstIndex = 0;
    // Stops at the first match in asset order, the same order in which StoreDatabase::Init fills
    // the lists. With tabIds 0, 0, 1 the default of tab 1 is products[2].
    for (size_t i = 0; i < read.products.size() && !first; ++i)
      if (size_t(read.products[i].tabId) == t) {
        first = &read.products[i];
        firstIndex = i;
      }
    if (!first) {
      r.Pop();
      r.Push("tabs");
      r.Push(int(t));
      return r.Fail(fmt::format("tab \"{}\" has no product (every tab is shown on the store page)", read.tabs[t].uniqueId));
    }
    if (first->isDummy) {
      r.Push(int(firstIndex));
      return FailAt(r, "isDummy",
                    fmt::format("product {} is the first of tab \"{}\", its free default, and can't be a placeholder",
                                first->uniqueId, read.tabs[t].uniqueId));
    }
  }
  r.Pop();

  // One Skin tab anywhere in the list is enough; a Gold tab isn't required.
  bool hasSkinTab = false;
  for (const TabData& tab : read.tabs) hasSkinTab = hasSkinTab || tab.type == TabType::Skin;
  if (!hasSkinTab) {
    r.Push("tabs");
    return r.Fail("no tab has the type Skin: the ball would have no skin to wear");
  }

  // These two start from the values in `out`, not from a fresh database's, so an asset that leaves
  // them out keeps what the caller had.
  read.coinsForAdsAmount = out.coinsForAdsAmount;
  read.currencyForAds = out.currencyForAds;
  if (!r.Int(asset, "coinsForAdsAmount", read.coinsForAdsAmount, 0, kMaxCoinsForAds)) return false;
  std::string& currency = Scratch();
  if (!r.String(asset, "currencyForAds", currency, kMaxNameLength)) return false;
  if (asset.contains("currencyForAds") && !Currency::TypeFromName(currency, read.currencyForAds))
    return FailAt(r, "currencyForAds", "no currency is named \"" + currency + "\" (known: Coins)");

  // Nothing from here on can refuse the asset, so the parts change together. The old tabs and
  // products are replaced, which leaves earlier pointers to them dangling. Init must run
  // afterwards to build the groups and attach the save objects.
  out.tabs = std::move(read.tabs);
  out.products = std::move(read.products);
  out.coinsForAdsAmount = read.coinsForAdsAmount;
  out.currencyForAds = read.currencyForAds;
  return true;
}
