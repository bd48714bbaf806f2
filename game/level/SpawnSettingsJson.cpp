// Reading the endless mode's spawn settings from their JSON asset. Every field is
// optional (the defaults stand) except the tiers; a value of the wrong kind, an unknown
// name or an empty tier is rejected with its place in the file.
//
//   { "spawnStartPointX": -8, "maxPlatformsHeightOffset": 1.0, ...,
//     "powerupsSpawnChances": [ { "type": "Shield", "spawnChance": 40 }, ... ],
//     "levelPresets": [ { "name": "Meadow", "platformsAmount": 12, "speedCoef": 1.0,
//                         "locationsSpawnChance": 0.5, "locationsSpawnSettings": ["Portal"],
//                         "preferedPreset": "Dawn", "firstGroup": { ...a mix, as below... },
//                         "platformsSpawnSettings": { "minDistanceRatio": 0.2, "maxDistanceRatio": 0.5,
//                             "platfromsSpawnSettings": [ { "basicPlatformType": "Normal",
//                                 "platformSpawnPercentage": 60, "minPlatformsAmount": 2, ... } ] } } ],
//     "levels": [ { "maxLevel": 3, "levelPresets": ["Meadow", ...] }, ... ] }
#include <nlohmann/json.hpp>

#include "game/level/ColorsPreset.h"
#include "game/level/SpawnSettingsHandler.h"

using nlohmann::json;

namespace {

class Reader {
 public:
  Reader(std::string& error, std::vector<JsonPathPart>& path) : error_(error), path_(path) {}

  bool Fail(const std::string& reason) {
    error_ = JsonPathText(path_) + ": " + reason;
    return false;
  }
  void Push(const std::string& key) { path_.push_back({key, -1}); }
  void Push(int index) { path_.push_back({"", index}); }
  void Pop() { path_.pop_back(); }

  bool Object(const json& v, const char* what) {
    return v.is_object() ? true : Fail(std::string(what) + " must be an object");
  }
  bool Array(const json& v, const char* what) {
    return v.is_array() ? true : Fail(std::string(what) + " must be a list");
  }

  // Optional members: absent leaves `out` as it is.
  bool Int(const json& obj, const char* key, int& out) {
    if (!obj.contains(key)) return true;
    Push(key);
    const json& v = obj[key];
    if (!v.is_number_integer()) return Fail("must be a whole number");
    out = v.get<int>();
    Pop();
    return true;
  }
  bool Float(const json& obj, const char* key, float& out) {
    if (!obj.contains(key)) return true;
    Push(key);
    const json& v = obj[key];
    if (!v.is_number()) return Fail("must be a number");
    out = v.get<float>();
    Pop();
    return true;
  }
  bool Bool(const json& obj, const char* key, bool& out) {
    if (!obj.contains(key)) return true;
    Push(key);
    const json& v = obj[key];
    if (!v.is_boolean()) return Fail("must be true or false");
    out = v.get<bool>();
    Pop();
    return true;
  }
  // An enumeration value by its name (or its number).
  template <class E, size_t N>
  bool Enum(const json& v, const char* const (&names)[N], E& out, const char* what) {
    if (v.is_number_integer()) {
      int n = v.get<int>();
      if (n < 0 || n >= int(N)) return Fail(std::string("unknown ") + what + " " + v.dump());
      out = E(n);
      return true;
    }
    if (v.is_string()) {
      for (size_t i = 0; i < N; ++i)
        if (v.get<std::string>() == names[i]) {
          out = E(int(i));
          return true;
        }
    }
    return Fail(std::string("unknown ") + what + " " + v.dump());
  }

 private:
  std::string& error_;
  std::vector<JsonPathPart>& path_;
};

const char* const kPlatformTypes[] = {"Normal", "Jump", "Spiked", "Mob", "Moving", "Shield", "Invisible", "Background"};
const char* const kLocations[] = {"JumpCanyon", "EnergyFieldCanyon", "Portal", "None"};
const char* const kPowerUps[] = {"EnergyField", "Shield", "Booster"};

bool ReadEntry(Reader& r, const json& j, PlatformSpawnSettings& e) {
  if (!r.Object(j, "a platform entry")) return false;
  if (j.contains("basicPlatformType")) {
    r.Push("basicPlatformType");
    if (!r.Enum(j["basicPlatformType"], kPlatformTypes, e.basicPlatformType, "platform type")) return false;
    r.Pop();
  }
  return r.Int(j, "platformSpawnPercentage", e.platformSpawnPercentage) &&
         r.Int(j, "minPlatformsAmount", e.minPlatformsAmount) &&
         r.Int(j, "maxPlatformsAmount", e.maxPlatformsAmount) &&
         r.Int(j, "minExtraPlatformsAmount", e.minExtraPlatformsAmount) &&
         r.Int(j, "maxExtraPlatformsAmount", e.maxExtraPlatformsAmount);
}

bool ReadMix(Reader& r, const json& j, PlatformsSettingsContainer& mix) {
  if (!r.Object(j, "a platform mix")) return false;
  if (!r.Float(j, "minDistanceRatio", mix.minDistanceRatio) || !r.Float(j, "maxDistanceRatio", mix.maxDistanceRatio))
    return false;
  if (!j.contains("platfromsSpawnSettings")) return true;
  r.Push("platfromsSpawnSettings");
  const json& list = j["platfromsSpawnSettings"];
  if (!r.Array(list, "the platform entries")) return false;
  for (size_t i = 0; i < list.size(); ++i) {
    r.Push(int(i));
    PlatformSpawnSettings e;
    if (!ReadEntry(r, list[i], e)) return false;
    mix.platfromsSpawnSettings.push_back(e);
    r.Pop();
  }
  r.Pop();
  return true;
}

bool ReadPreset(Reader& r, const json& j, LevelPreset& p, const ColorsPresets* colors) {
  if (!r.Object(j, "a level preset")) return false;
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    return r.Fail("a level preset needs a \"name\"");
  p.name = j["name"].get<std::string>();
  if (!r.Int(j, "platformsAmount", p.platformsAmount) || !r.Float(j, "speedCoef", p.speedCoef) ||
      !r.Float(j, "locationsSpawnChance", p.locationsSpawnChance))
    return false;
  if (j.contains("platformsSpawnSettings")) {
    r.Push("platformsSpawnSettings");
    if (!ReadMix(r, j["platformsSpawnSettings"], p.platformsSpawnSettings)) return false;
    r.Pop();
  }
  if (j.contains("firstGroup")) {
    r.Push("firstGroup");
    if (!ReadMix(r, j["firstGroup"], p.firstGroupSettings)) return false;
    p.hasFirstGroup = true;
    r.Pop();
  }
  if (j.contains("locationsSpawnSettings")) {
    r.Push("locationsSpawnSettings");
    const json& list = j["locationsSpawnSettings"];
    if (!r.Array(list, "the locations")) return false;
    for (size_t i = 0; i < list.size(); ++i) {
      r.Push(int(i));
      Location l = Location::None;
      if (!r.Enum(list[i], kLocations, l, "location")) return false;
      p.locationsSpawnSettings.push_back(l);
      r.Pop();
    }
    r.Pop();
  }
  if (j.contains("preferedPreset") && !j["preferedPreset"].is_null()) {
    r.Push("preferedPreset");
    const json& name = j["preferedPreset"];
    if (!name.is_string()) return r.Fail("must be the name of a colour preset");
    if (colors) {
      p.preferedPreset = colors->Find(name.get<std::string>());
      if (!p.preferedPreset) return r.Fail("no colour preset is named " + name.dump());
    }
    r.Pop();
  }
  return true;
}

}  // namespace

bool SpawnSettingsHandler::FromJson(const json& asset, SpawnSettingsHandler& out, std::string& error,
                                    const ColorsPresets* colors, std::vector<JsonPathPart>* errorPath) {
  std::vector<JsonPathPart> path;
  Reader r(error, path);
  auto fail = [&] {
    if (errorPath) *errorPath = path;
    return false;
  };
  if (!r.Object(asset, "the spawn settings")) return fail();
  if (!r.Int(asset, "spawnStartPointX", out.spawnStartPointX) ||
      !r.Float(asset, "maxPlatformsHeightOffset", out.maxPlatformsHeightOffset) ||
      !r.Float(asset, "powerUpsSpawnChance", out.powerUpsSpawnChance) ||
      !r.Int(asset, "minPlatformsBeforeNextPowerUp", out.minPlatformsBeforeNextPowerUp) ||
      !r.Bool(asset, "powerupsSpawnChanceOverride", out.powerupsSpawnChanceOverride) ||
      !r.Int(asset, "backgroundDepth", out.backgroundDepth) || !r.Int(asset, "backgroundOffset", out.backgroundOffset) ||
      !r.Float(asset, "minBgHeight", out.minBgHeight) || !r.Float(asset, "maxBgHeight", out.maxBgHeight) ||
      !r.Float(asset, "landSmooth", out.landSmooth))
    return fail();
  if (out.backgroundDepth < 0) {
    r.Push("backgroundDepth");
    r.Fail("must not be negative");
    return fail();
  }

  if (asset.contains("powerupsSpawnChances")) {
    r.Push("powerupsSpawnChances");
    const json& list = asset["powerupsSpawnChances"];
    if (!r.Array(list, "the power-up chances")) return fail();
    for (size_t i = 0; i < list.size(); ++i) {
      r.Push(int(i));
      const json& c = list[i];
      PowerupSpawnChance chance;
      if (!r.Object(c, "a power-up chance")) return fail();
      if (c.contains("type")) {
        r.Push("type");
        if (!r.Enum(c["type"], kPowerUps, chance.type, "power-up type")) return fail();
        r.Pop();
      }
      if (!r.Int(c, "spawnChance", chance.spawnChance)) return fail();
      out.powerupsSpawnChances.push_back(chance);
      r.Pop();
    }
    r.Pop();
  }

  if (asset.contains("levelPresets")) {
    r.Push("levelPresets");
    const json& list = asset["levelPresets"];
    if (!r.Array(list, "the level presets")) return fail();
    for (size_t i = 0; i < list.size(); ++i) {
      r.Push(int(i));
      auto preset = std::make_unique<LevelPreset>();
      if (!ReadPreset(r, list[i], *preset, colors)) return fail();
      for (const auto& other : out.presets)
        if (other->name == preset->name) {
          r.Fail("a second level preset is named \"" + preset->name + "\"");
          return fail();
        }
      out.presets.push_back(std::move(preset));
      r.Pop();
    }
    r.Pop();
  }

  if (!asset.contains("levels")) {
    r.Fail("the spawn settings need \"levels\", a list of tiers");
    return fail();
  }
  r.Push("levels");
  const json& tiers = asset["levels"];
  if (!r.Array(tiers, "the tiers")) return fail();
  if (tiers.empty()) {
    r.Fail("needs at least one tier");
    return fail();
  }
  for (size_t i = 0; i < tiers.size(); ++i) {
    r.Push(int(i));
    const json& t = tiers[i];
    LevelsHolder tier;
    if (!r.Object(t, "a tier") || !r.Int(t, "maxLevel", tier.maxLevel)) return fail();
    if (!t.contains("levelPresets")) {
      r.Fail("a tier needs \"levelPresets\"");
      return fail();
    }
    r.Push("levelPresets");
    const json& names = t["levelPresets"];
    if (!r.Array(names, "a tier's presets")) return fail();
    if (names.empty()) {
      r.Fail("a tier needs at least one level preset");
      return fail();
    }
    for (size_t k = 0; k < names.size(); ++k) {
      r.Push(int(k));
      LevelPreset* found = nullptr;
      if (names[k].is_string())
        for (const auto& p : out.presets)
          if (p->name == names[k].get<std::string>()) found = p.get();
      if (!found) {
        r.Fail("names no level preset of \"levelPresets\": " + names[k].dump());
        return fail();
      }
      tier.levelPresets.push_back(found);
      r.Pop();
    }
    r.Pop();
    out.levels.push_back(std::move(tier));
    r.Pop();
  }
  out.firstStoredPreset_ = out.levels[0].levelPresets[0];
  return true;
}
