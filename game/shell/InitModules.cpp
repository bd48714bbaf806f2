// The start-up modules: their fields from the start-up settings asset and what each one
// creates.
#include "game/shell/InitModules.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/framework/AudioController.h"
#include "game/framework/SimpleOutline.h"
#include "game/framework/TweenInitModule.h"
#include "game/scenes/GameAudio.h"
#include "game/shell/Initialiser.h"
#include "game/ui/FloatingMessage.h"

using namespace engine;
using nlohmann::json;

namespace {

// Field readers: a present field of the wrong kind is an error naming the field.
bool ReadBool(const json& e, const char* key, bool& out, std::string& error) {
  if (!e.contains(key)) return true;
  if (!e[key].is_boolean()) {
    error = std::string("\"") + key + "\" must be true or false";
    return false;
  }
  out = e[key].get<bool>();
  return true;
}

bool ReadString(const json& e, const char* key, std::string& out, std::string& error) {
  if (!e.contains(key)) return true;
  if (e[key].is_null()) {
    out.clear();
    return true;
  }
  if (!e[key].is_string()) {
    error = std::string("\"") + key + "\" must be a text";
    return false;
  }
  out = e[key].get<std::string>();
  return true;
}

// A material entry: {"shader": "Unlit/Color", "color": [r, g, b, a]} with colour
// components from 0 to 1 (alpha optional).
bool ReadMaterial(const json& e, const char* key, std::shared_ptr<Material>& out, std::string& error) {
  if (!e.contains(key) || e[key].is_null()) return true;
  const json& m = e[key];
  const std::string where = std::string("\"") + key + "\"";
  if (!m.is_object()) {
    error = where + " must be an object with \"shader\" and \"color\"";
    return false;
  }
  std::string shaderName = "Unlit/Color";
  if (m.contains("shader")) {
    if (!m["shader"].is_string()) {
      error = where + ".shader must be a text";
      return false;
    }
    shaderName = m["shader"].get<std::string>();
  }
  const Shader* shader = Shader::Find(shaderName);
  if (!shader) {
    error = where + ".shader names no shader: \"" + shaderName + "\"";
    return false;
  }
  Color color = Color::white();
  if (m.contains("color")) {
    const json& c = m["color"];
    if (!c.is_array() || c.size() < 3 || c.size() > 4) {
      error = where + ".color must be [r, g, b] or [r, g, b, a]";
      return false;
    }
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < c.size(); ++i) {
      if (!c[i].is_number() || c[i].get<double>() < 0 || c[i].get<double>() > 1) {
        error = where + ".color components must be numbers from 0 to 1";
        return false;
      }
      v[i] = c[i].get<float>();
    }
    color = Color(v[0], v[1], v[2], v[3]);
  }
  out = Material::Create(shader, std::string(key));
  out->SetMainColor(color);
  return true;
}

}  // namespace

// --- audio -----------------------------------------------------------------------------------

bool AudioControllerInitModule::LoadFields(const json& e, std::string& error) {
  if (!ReadString(e, "audioSettings", audioSettings, error) ||
      !ReadBool(e, "playRandomMusic", playRandomMusic, error))
    return false;
  if (audioSettings != "synth") {
    error = "\"audioSettings\" names no sound set: \"" + audioSettings + "\" (this game has \"synth\")";
    return false;
  }
  return true;
}

void AudioControllerInitModule::CreateComponent(Initialiser* initialiser) {
  game::EnsureGameAudio(initialiser ? initialiser->gameObject() : nullptr);
  if (playRandomMusic)
    if (auto* track = AudioController::GetCustomSource(true, AudioController::AudioType::Music))
      track->PlayRandomMusic();
}

// --- ads -------------------------------------------------------------------------------------

bool AdsManagerInitModule::LoadFields(const json& e, std::string& error) {
  return ReadString(e, "settings", settings, error) &&
         ReadString(e, "dummyCanvasPrefab", dummyCanvasPrefab, error) &&
         ReadString(e, "gdprPrefab", gdprPrefab, error) &&
         ReadBool(e, "loadAdOnStart", loadAdOnStart, error);
}

void AdsManagerInitModule::CreateComponent(Initialiser*) {
  // The ads layer (its networks, the consent task it adds to the loading flow) starts
  // here once it exists; the module keeps its place in the list until then.
}

// --- outline ---------------------------------------------------------------------------------

bool SimpleOutlineInitModule::LoadFields(const json& e, std::string& error) {
  return ReadMaterial(e, "fillMaterial", fillMaterial, error) &&
         ReadMaterial(e, "maskMaterial", maskMaterial, error);
}

void SimpleOutlineInitModule::CreateComponent(Initialiser*) {
  SimpleOutline::SetMaterials(fillMaterial, maskMaterial);
}

// --- message panel ---------------------------------------------------------------------------

bool FloatingMessageInitModule::LoadFields(const json& e, std::string& error) {
  return ReadString(e, "canvas", canvas, error);
}

void FloatingMessageInitModule::CreateComponent(Initialiser* initialiser) {
  if (!initialiser) return;
  FloatingMessage::RegisterTemplate();
  GameObject* copy = Instantiate(Templates::Get(canvas), initialiser->transform());
  if (!copy) return;  // the unknown template was logged
  Transform* t = copy->transform();
  t->SetLocalScale({1, 1, 1});
  t->SetLocalPosition({0, 0, 0});
  t->SetLocalRotation(Quaternion::identity());
  if (auto* fm = copy->GetComponent<FloatingMessage>()) fm->Init();
}

// --- custom objects --------------------------------------------------------------------------

bool PrefabInitModule::LoadFields(const json& e, std::string& error) {
  if (!e.contains("prefabs")) return true;
  const json& list = e["prefabs"];
  if (!list.is_array()) {
    error = "\"prefabs\" must be a list of template names";
    return false;
  }
  prefabs.clear();
  for (const json& p : list) {
    if (p.is_null()) {
      prefabs.emplace_back();
    } else if (p.is_string()) {
      prefabs.push_back(p.get<std::string>());
    } else {
      error = "\"prefabs\" entries must be template names or null";
      return false;
    }
  }
  return true;
}

void PrefabInitModule::CreateComponent(Initialiser* initialiser) {
  if (!initialiser) return;
  for (const std::string& name : prefabs) {
    if (name.empty() || !Templates::Has(name)) {
      Log::Error("[Initialiser]: Custom prefab can't be null!");
      continue;
    }
    Instantiate(Templates::Get(name), initialiser->transform());
  }
}

// --- registry --------------------------------------------------------------------------------

namespace {
template <class M> InitModuleRegistry::Entry EntryOf(std::string_view className) {
  return {className, M::registerModule, [] { return std::unique_ptr<InitModule>(new M()); }};
}
}  // namespace

const std::vector<InitModuleRegistry::Entry>& InitModuleRegistry::All() {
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
  for (const Entry& e : All())
    if (e.className == className) return &e;
  return nullptr;
}
