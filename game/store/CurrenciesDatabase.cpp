// CurrenciesDatabase: reading the currency list and initialising it.
#include "game/store/CurrenciesDatabase.h"

#include "engine/ui/Icons.h"
#include "game/framework/AudioController.h"

using nlohmann::json;

namespace {

using SoundSlot = engine::AudioClipPtr AudioController::Sounds::*;

// Pairs a name with a pointer to a member of the sound set, so the table holds no clips itself;
// ReadSound applies the pointer to the actual set.
struct NamedSlot {
  const char* name;
  SoundSlot slot;
};

// The sound set's slots by the names the asset uses.
constexpr NamedSlot kSoundSlots[] = {
    {"buttonSound", &AudioController::Sounds::buttonSound},
    {"defaultHitSound", &AudioController::Sounds::defaultHitSound},
    {"jumpPlatformSound", &AudioController::Sounds::jumpPlatformSound},
    {"energyFieldSound", &AudioController::Sounds::energyFieldSound},
    {"boosterSound", &AudioController::Sounds::boosterSound},
    {"invisiblePlatformSound", &AudioController::Sounds::invisiblePlatformSound},
    {"powerUpPickUp", &AudioController::Sounds::powerUpPickUp},
    {"portalSound", &AudioController::Sounds::portalSound},
    {"gameOverSound", &AudioController::Sounds::gameOverSound},
    {"slamSound", &AudioController::Sounds::slamSound},
    {"fallSound", &AudioController::Sounds::fallSound},
    {"coinAppearSound", &AudioController::Sounds::coinAppearSound},
    {"coinCollectSound", &AudioController::Sounds::coinCollectSound},
};

// A sound named by its slot; an empty name (or none) leaves no sound.
bool ReadSound(const json& obj, const char* key, engine::AudioClipPtr& out, engine::JsonReader& r) {
  std::string name;
  if (!r.String(obj, key, name, CurrenciesDatabase::kMaxNameLength)) return false;
  // Cleared before the lookup, so neither an empty nor an unknown name leaves an earlier clip
  // behind.
  out = nullptr;
  if (name.empty()) return true;
  for (const NamedSlot& s : kSoundSlots)
    if (name == s.name) {
      // The slot is read at this moment, so the sound set has to be filled before the currency
      // list is read.
      out = AudioController::GetSounds().*(s.slot);
      return true;
    }
  r.Push(key);
  r.Fail("no sound of the sound set is named \"" + name + "\"");
  r.Pop();
  return false;
}

// A template named by its registered name; an empty name (or none) leaves none.
bool ReadTemplate(const json& obj, const char* key, engine::Template& out, engine::JsonReader& r) {
  std::string name;
  if (!r.String(obj, key, name, CurrenciesDatabase::kMaxNameLength)) return false;
  out = {};
  if (name.empty()) return true;
  // Asking first turns an unknown name into an error against this key of the asset.
  if (!engine::Templates::Has(name)) {
    r.Push(key);
    r.Fail("no template is named \"" + name + "\"");
    r.Pop();
    return false;
  }
  out = engine::Templates::Get(name);
  return true;
}

bool ReadCloudCase(const json& obj, Currency::FloatingCloudCase& out, engine::JsonReader& r) {
  if (!r.IsObject(obj, "the floating cloud")) return false;
  // The chain stops at the first field that fails, leaving the later ones untouched; a half-filled
  // result is dropped by FromJson.
  return r.Bool(obj, "addToCloud", out.addToCloud) &&
         r.Float(obj, "radius", out.radius, 0, CurrenciesDatabase::kMaxRadius) &&
         ReadTemplate(obj, "specialPrefab", out.specialPrefab, r) &&
         ReadSound(obj, "appearAudioClip", out.appearAudioClip, r) &&
         ReadSound(obj, "collectAudioClip", out.collectAudioClip, r);
}

// Only the type is required. An absent icon or floating cloud leaves the currency's own defaults
// in place.
bool ReadCurrency(const json& obj, Currency& out, engine::JsonReader& r) {
  if (!r.IsObject(obj, "a currency")) return false;
  std::string type;
  // Tested separately because the string read lets an absent key pass, as the optional names rely
  // on.
  if (!obj.contains("currencyType")) return r.Fail("\"currencyType\" (the currency's type) is missing");
  if (!r.String(obj, "currencyType", type, CurrenciesDatabase::kMaxNameLength)) return false;
  if (!Currency::TypeFromName(type, out.currencyType)) {
    r.Push("currencyType");
    r.Fail("no currency type is named \"" + type + "\" (known: Coins)");
    r.Pop();
    return false;
  }
  std::string iconName;
  if (!r.String(obj, "icon", iconName, CurrenciesDatabase::kMaxNameLength)) return false;
  if (!iconName.empty()) {
    engine::Icon icon;
    if (!engine::IconFromName(iconName, icon)) {
      r.Push("icon");
      r.Fail("no icon is named \"" + iconName + "\"");
      r.Pop();
      return false;
    }
    // Reached only for a known icon, so a misspelt name fails the whole list and doesn't show up
    // later as a currency without its picture.
    out.icon = engine::Sprite::FromIcon(icon);
  }
  if (!ReadTemplate(obj, "model", out.model, r) || !r.Bool(obj, "displayAlways", out.displayAlways))
    return false;
  if (obj.contains("floatingCloud")) {
    r.Push("floatingCloud");
    if (!ReadCloudCase(obj["floatingCloud"], out.floatingCloud, r)) return false;
    r.Pop();
  }
  return true;
}

}  // namespace

// CurrenciesController::Initialise runs this before it attaches the save objects.
void CurrenciesDatabase::Initialise() {
  for (Currency& currency : currencies) currency.Initialise();
}

// Reads into a local list and moves it over only once every entry has succeeded, so a bad asset
// leaves out as it was. A type listed twice is not refused here; the controller logs it when it
// builds its index.
bool CurrenciesDatabase::FromJson(const json& asset, CurrenciesDatabase& out, engine::JsonReader& r) {
  if (!r.IsObject(asset, "the currency list")) return false;
  // This check must precede the lookup below, since indexing a const JSON object with an absent
  // key is undefined.
  if (!asset.contains("currencies")) return r.Fail("\"currencies\" (the list of currencies) is missing");
  const json& list = asset["currencies"];
  r.Push("currencies");
  // The limit is applied before the vector is sized, so an oversized list is refused without
  // allocating for it.
  if (!r.IsArray(list, "the currency list", kMaxCurrencies)) return false;
  std::vector<Currency> read(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    // The position goes onto the reader's path so that an error inside an entry can be traced to
    // that entry.
    r.Push(int(i));
    if (!ReadCurrency(list[i], read[i], r)) return false;
    r.Pop();
  }
  r.Pop();
  // Replaces the whole list. The new entries have no save objects until the controller's
  // Initialise attaches them.
  out.currencies = std::move(read);
  return true;
}
