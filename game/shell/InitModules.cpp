// The start-up modules: their fields from the start-up settings asset and what each one
// creates.
#include "game/shell/InitModules.h"

#include <map>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/framework/AudioController.h"
#include "game/framework/SimpleOutline.h"
#include "game/framework/TweenInitModule.h"
#include "game/scenes/GameAudio.h"
#include "game/shell/AdsData.h"
#include "game/shell/AdsDummyController.h"
#include "game/shell/AdsManager.h"
#include "game/shell/GDPRPanel.h"
#include "game/shell/Initialiser.h"
#include "game/ui/FloatingMessage.h"

using namespace engine;
using nlohmann::json;

namespace {

// Names of assets and templates are short; a longer text is a mistake.
constexpr size_t kMaxName = 128;

// A material entry: {"shader": "Unlit/Color", "color": [r, g, b] or [r, g, b, a]} with
// colour components from 0 to 1.
bool ReadMaterial(const json& e, const char* key, std::shared_ptr<Material>& out, JsonReader& r) {
  // An absent or null key leaves `out` as it was and is no error by itself; the result is then
  // false only if the reader had already failed.
  if (!e.contains(key) || e[key].is_null()) return !r.failed();
  const json& m = e[key];
  // The key is pushed so that failures below are placed under it. Nothing returns before the
  // matching Pop, so keep it that way when adding checks, or later errors would carry a wrong
  // path.
  r.Push(key);
  std::string shaderName = "Unlit/Color";
  float c[4] = {1, 1, 1, 1};
  bool ok = r.IsObject(m, "a material") && r.String(m, "shader", shaderName, kMaxName);
  if (ok && m.contains("color")) {
    // An array of three, such as [1, 0.5, 0], fills c[0] to c[2] and leaves c[3] at 1, so the
    // colour is opaque. Other shapes are read as four components, which leaves refusing a wrong
    // length to the reader.
    const size_t n = m["color"].is_array() && m["color"].size() == 3 ? 3 : 4;
    ok = r.Floats(m, "color", c, n, 0, 1);
  }
  // The shader is looked up only after the fields were read, so a null shader with `ok` still true
  // can only mean an unknown name.
  const Shader* shader = ok ? Shader::Find(shaderName) : nullptr;
  if (ok && !shader) {
    r.Push("shader");
    ok = r.Fail("names no shader: \"" + shaderName + "\"");
    r.Pop();
  }
  r.Pop();
  if (!ok) return false;
  // `out` is assigned only once everything has passed; a refused entry leaves the previous
  // material in place.
  out = Material::Create(shader, std::string(key));
  out->SetMainColor(Color(c[0], c[1], c[2], c[3]));
  return true;
}

}  // namespace

// --- audio -----------------------------------------------------------------------------------

bool AudioControllerInitModule::LoadFields(const json& e, JsonReader& r) {
  if (!r.String(e, "audioSettings", audioSettings, kMaxName) || !r.Bool(e, "playRandomMusic", playRandomMusic))
    return false;
  // The field's default is "synth", so an entry that leaves it out passes, while an empty text is
  // refused.
  if (audioSettings != "synth") {
    r.Push("audioSettings");
    r.Fail("names no sound set: \"" + audioSettings + "\" (this game has \"synth\")");
    r.Pop();
    return false;
  }
  return true;
}

void AudioControllerInitModule::CreateComponent(Initialiser* initialiser) {
  game::EnsureGameAudio(initialiser ? initialiser->gameObject() : nullptr);
  // The music is asked for only after the audio facade has been ensured above.
  if (playRandomMusic) AudioController::PlayRandomMusic();
}

// --- ads -------------------------------------------------------------------------------------

bool AdsManagerInitModule::LoadFields(const json& e, JsonReader& r) {
  if (!r.String(e, "settings", settings, kMaxName) ||
      !r.String(e, "dummyCanvasPrefab", dummyCanvasPrefab, kMaxName) ||
      !r.String(e, "gdprPrefab", gdprPrefab, kMaxName) || !r.Bool(e, "loadAdOnStart", loadAdOnStart))
    return false;
  // Cleared first, so an empty name or a failed read can't leave the settings of an earlier load
  // behind.
  adsSettings.reset();
  if (settings.empty()) return true;  // the facade reports its missing settings when it starts
  // The named asset, read once and kept for the application's life, as assets are.
  static std::map<std::string, std::shared_ptr<const AdsData>> loaded;
  // The lookup inserts a null slot for a name not seen before. It must be filled or erased before
  // returning.
  std::shared_ptr<const AdsData>& slot = loaded[settings];
  if (!slot) {
    json asset;
    std::string text, why;
    auto data = std::make_shared<AdsData>();
    bool ok = Assets::TryLoadJson(settings, asset, text, why);
    if (ok) {
      // The asset gets its own reader over its own text, so its errors refer to that file; the
      // message is then passed on under "settings" of the start-up entry.
      JsonReader assetReader(settings + ".json", &text);
      ok = AdsData::FromJson(asset, *data, assetReader);
      if (!ok) why = assetReader.error();
    }
    if (!ok) {
      // This drops the null slot inserted above. `slot` refers to the erased element from here on,
      // so this path must return without touching it.
      loaded.erase(settings);
      r.Push("settings");
      r.Fail(why);
      r.Pop();
      return false;
    }
    slot = std::move(data);
  }
  // Modules naming the same asset share one read-only AdsData.
  adsSettings = slot;
  return true;
}

void AdsManagerInitModule::CreateComponent(Initialiser*) {
  // Both templates are registered before Init receives this module, whose fields carry template
  // names.
  AdsDummyController::RegisterTemplate();
  GDPRPanel::RegisterTemplate();
  AdsManager::Init(*this, loadAdOnStart);
}

// --- outline ---------------------------------------------------------------------------------

bool SimpleOutlineInitModule::LoadFields(const json& e, JsonReader& r) {
  // A failed fill material stops the reading, so the mask is not looked at and one error is
  // reported.
  return ReadMaterial(e, "fillMaterial", fillMaterial, r) && ReadMaterial(e, "maskMaterial", maskMaterial, r);
}

void SimpleOutlineInitModule::CreateComponent(Initialiser*) {
  // A material the entry left out is handed over as null.
  SimpleOutline::SetMaterials(fillMaterial, maskMaterial);
}

// --- message panel ---------------------------------------------------------------------------

bool FloatingMessageInitModule::LoadFields(const json& e, JsonReader& r) {
  return r.String(e, "canvas", canvas, kMaxName);
}

void FloatingMessageInitModule::CreateComponent(Initialiser* initialiser) {
  // The canvas is made as a child of the Initialiser, so without one there is nothing to attach it
  // to.
  if (!initialiser) return;
  FloatingMessage::RegisterTemplate();
  GameObject* copy = Instantiate(Templates::Get(canvas), initialiser->transform());
  if (!copy) return;  // the unknown template was logged
  Transform* t = copy->transform();
  // The local transform is reset so that the canvas sits exactly on its parent, whatever placement
  // the template carries.
  t->SetLocalScale({1, 1, 1});
  t->SetLocalPosition({0, 0, 0});
  t->SetLocalRotation(Quaternion::identity());
  // `canvas` comes from the settings and may name a template without this component; the copy then
  // stays, uninitialised.
  if (auto* fm = copy->GetComponent<FloatingMessage>()) fm->Init();
}

// --- custom objects --------------------------------------------------------------------------

bool PrefabInitModule::LoadFields(const json& e, JsonReader& r) {
  if (!e.contains("prefabs")) return !r.failed();
  const json& list = e["prefabs"];
  r.Push("prefabs");
  bool ok = r.IsArray(list, "the template list", 256);
  // The old list is dropped only once the new value is known to be an array within the limit of
  // 256.
  if (ok) prefabs.clear();
  // Reading stops at the first bad entry but keeps those before it: ["A", null, 7] leaves "A" and
  // an empty name in `prefabs` and fails at index 2.
  for (size_t i = 0; ok && i < list.size(); ++i) {
    const json& p = list[i];
    if (p.is_null()) {
      prefabs.emplace_back();  // a missing template, reported when the module runs
    } else if (p.is_string() && p.get_ref<const std::string&>().size() <= kMaxName) {
      prefabs.push_back(p.get<std::string>());
    } else {
      r.Push(int(i));
      ok = r.Fail("must be a template name or null, not " + JsonBrief(p));
      r.Pop();
    }
  }
  r.Pop();
  return ok;
}

void PrefabInitModule::CreateComponent(Initialiser* initialiser) {
  if (!initialiser) return;
  for (const std::string& name : prefabs) {
    // Null entries were stored as empty names, so they end here together with unknown ones: logged
    // and skipped, while the rest of the list is still made.
    if (name.empty() || !Templates::Has(name)) {
      Log::Error("[Initialiser]: Custom prefab can't be null!");
      continue;
    }
    Instantiate(Templates::Get(name), initialiser->transform());
  }
}

// --- registry --------------------------------------------------------------------------------

namespace {
// The class needs a static `registerModule` and a default constructor. The name is kept as a view,
// so pass a literal or other text that outlives the registry.
template <class M> InitModuleRegistry::Entry EntryOf(std::string_view className) {
  return {className, M::registerModule, [] { return std::unique_ptr<InitModule>(new M()); }};
}
}  // namespace

const std::vector<InitModuleRegistry::Entry>& InitModuleRegistry::All() {
  // Built on the first call and never changed, so the pointers Find returns stay valid. A new
  // module class must be listed here, or the settings can't create it by name.
  static const std::vector<Entry> entries = {
      EntryOf<PrefsInitModule>("PrefsInitModule"),
      EntryOf<TweenInitModule>("TweenInitModule"),
      EntryOf<AudioControllerInitModule>("AudioControllerInitModule"),
      EntryOf<AdsManagerInitModule>("AdsManagerInitModule"),
      EntryOf<SimpleOutlineInitModule>("SimpleOutlineInitModule"),
      EntryOf<FloatingMessageInitModule>("FloatingMessageInitModule"),
      EntryOf<PrefabInitModule>("PrefabInitModule"),
  };
  return entries;
}

const InitModuleRegistry::Entry* InitModuleRegistry::Find(std::string_view className) {
  // The match is exact, including case.
  for (const Entry& e : All())
    if (e.className == className) return &e;
  return nullptr;
}
