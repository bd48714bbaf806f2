// Reading the endless mode's spawn settings from their JSON asset. Every field is
// optional (the defaults stand) except the tiers; a value of the wrong kind or outside
// the limits below, an unknown name or an empty tier is rejected with its place in the
// file. The limits keep every queue, loop and sum of the generator bounded (no value can
// make the start fill run away, a queue exhaust memory or an int overflow).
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

#include "engine/core/JsonRead.h"
#include "game/level/ColorsPreset.h"
#include "game/level/SpawnSettingsHandler.h"

using engine::JsonBrief;
using engine::JsonReader;
using nlohmann::json;

namespace {

// Limits.
constexpr long long kMaxStartOffset = 100;      // |spawnStartPointX|, columns from the ball
// Fractions are allowed here, so this limit is a double read through Float, while the column and
// count limits are long long and go through Int.
constexpr double kMaxHeightOffset = 20;         // maxPlatformsHeightOffset, units
constexpr long long kMaxCount = 100000;         // platformsAmount, minPlatformsBeforeNextPowerUp
constexpr long long kMaxLevel = 1000000;        // a tier's maxLevel
constexpr long long kMaxBackgroundDepth = 16;   // background layers
constexpr long long kMaxBackgroundOffset = 50;  // depth of the first layer, units
constexpr double kMaxBackgroundHeight = 100;    // |minBgHeight|, |maxBgHeight|
// The floor is above zero, so a speedCoef of 0 or below is rejected and no preset can stop the run
// or turn it backwards.
constexpr double kMinSpeed = 0.1, kMaxSpeed = 10;
constexpr long long kMaxGroup = 200;            // columns of one entry's group
// Handed to IsArray before a list is walked, so an overlong list fails before its first entry is
// read.
constexpr size_t kMaxList = 256;                // entries of any list
constexpr size_t kMaxName = 64;                 // characters of a preset's name

// The position in each of these three arrays is the enumeration value, because Enum casts the
// index. Reordering the names or inserting one in the middle silently changes what existing assets
// mean, both those that use names and those that use numbers.
const char* const kPlatformTypes[] = {"Normal", "Jump", "Spiked", "Mob", "Moving", "Shield", "Invisible", "Background"};
const char* const kLocations[] = {"JumpCanyon", "EnergyFieldCanyon", "Portal", "None"};
const char* const kPowerUps[] = {"EnergyField", "Shield", "Booster"};

// An enumeration value by its name (or its number).
template <class E, size_t N>
bool Enum(JsonReader& r, const json& v, const char* const (&names)[N], E& out, const char* what) {
  // The number must be an index into names: with the four locations 0 to 3 pass, and 2 gives the
  // same value as "Portal".
  if (v.is_number_integer()) {
    int n = 0;
    if (!r.IntValue(v, n, 0, int(N) - 1)) return false;
    out = E(n);
    return true;
  }
  if (v.is_string()) {
    // The comparison is exact, so case matters: "Mob" is found at index 3 and becomes E(3), while
    // "mob" falls through to the failure below.
    for (size_t i = 0; i < N; ++i)
      if (v.get_ref<const std::string&>() == names[i]) {
        out = E(int(i));
        return true;
      }
  }
  // Reached by an unmatched string and by any other kind of value, such as 1.5, true or null.
  return r.Fail(std::string("unknown ") + what + " " + JsonBrief(v));
}

template <class E, size_t N>
bool EnumMember(JsonReader& r, const json& obj, const char* key, const char* const (&names)[N], E& out,
                const char* what) {
  auto it = obj.find(key);
  // A missing key is a success that leaves out at its default. After an earlier failure nothing
  // more is read and the result is false.
  if (r.failed() || it == obj.end()) return !r.failed();
  r.Push(key);
  bool ok = Enum(r, *it, names, out, what);
  r.Pop();
  return ok;
}

// A member list, checked and walked; each(i, entry) reads one entry at its place.
template <class Each>
bool List(JsonReader& r, const json& obj, const char* key, const char* what, Each each) {
  // Like EnumMember, a missing list counts as success with no entries, so a caller that requires
  // the list must check for it first.
  auto it = obj.find(key);
  if (r.failed() || it == obj.end()) return !r.failed();
  r.Push(key);
  if (r.IsArray(*it, what, kMaxList)) {
    // The callback's result is not used: it reports trouble through r.Fail, and the failed() test
    // here stops the walk before the next entry.
    for (size_t i = 0; i < it->size() && !r.failed(); ++i) {
      r.Push(int(i));
      each(i, (*it)[i]);
      r.Pop();
    }
  }
  r.Pop();
  return !r.failed();
}

// The results of the single reads are ignored on purpose, since a failure stays in the reader and
// the one failed() test at the end covers them all.
bool ReadEntry(JsonReader& r, const json& j, PlatformSpawnSettings& e) {
  if (!r.IsObject(j, "a platform entry")) return false;
  EnumMember(r, j, "basicPlatformType", kPlatformTypes, e.basicPlatformType, "platform type");
  r.Int(j, "platformSpawnPercentage", e.platformSpawnPercentage, 0, 100);
  r.Int(j, "minPlatformsAmount", e.minPlatformsAmount, 0, kMaxGroup);
  r.Int(j, "maxPlatformsAmount", e.maxPlatformsAmount, 0, kMaxGroup);
  r.Int(j, "minExtraPlatformsAmount", e.minExtraPlatformsAmount, 0, kMaxGroup);
  r.Int(j, "maxExtraPlatformsAmount", e.maxExtraPlatformsAmount, 0, kMaxGroup);
  return !r.failed();
}

bool ReadMix(JsonReader& r, const json& j, PlatformsSettingsContainer& mix) {
  if (!r.IsObject(j, "a platform mix")) return false;
  r.Float(j, "minDistanceRatio", mix.minDistanceRatio, 0, 1);
  r.Float(j, "maxDistanceRatio", mix.maxDistanceRatio, 0, 1);
  // The key must keep this spelling to match the assets. Spelled any other way it would count as a
  // missing list and leave the mix without entries.
  return List(r, j, "platfromsSpawnSettings", "the platform entries", [&](size_t, const json& e) {
    PlatformSpawnSettings entry;
    // An entry joins the mix only once it is completely read, but entries before a bad one stay,
    // so a mix is usable only when this returns true.
    if (ReadEntry(r, e, entry)) mix.platfromsSpawnSettings.push_back(entry);
  });
}

bool ReadPreset(JsonReader& r, const json& j, LevelPreset& p, const ColorsPresets* colors) {
  if (!r.IsObject(j, "a level preset")) return false;
  // The order of the tests matters: operator[] on a const json needs the key to exist, and
  // get_ref<const std::string&> throws on a value that is not a string.
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get_ref<const std::string&>().empty())
    return r.Fail("a level preset needs a \"name\"");
  if (!r.String(j, "name", p.name, kMaxName)) return false;
  r.Int(j, "platformsAmount", p.platformsAmount, 1, kMaxCount);
  r.Float(j, "speedCoef", p.speedCoef, kMinSpeed, kMaxSpeed);
  r.Float(j, "locationsSpawnChance", p.locationsSpawnChance, 0, 1);
  if (!r.failed() && j.contains("platformsSpawnSettings")) {
    r.Push("platformsSpawnSettings");
    ReadMix(r, j["platformsSpawnSettings"], p.platformsSpawnSettings);
    r.Pop();
  }
  if (!r.failed() && j.contains("firstGroup")) {
    r.Push("firstGroup");
    // The flag is set only after the whole mix was read; without the key it keeps its default.
    p.hasFirstGroup = ReadMix(r, j["firstGroup"], p.firstGroupSettings) && !r.failed();
    r.Pop();
  }
  // Entries are appended as listed, without removing repeats: ["Portal", "Portal"] stores Portal
  // twice.
  List(r, j, "locationsSpawnSettings", "the locations", [&](size_t, const json& e) {
    Location l = Location::None;
    if (Enum(r, e, kLocations, l, "location")) p.locationsSpawnSettings.push_back(l);
  });
  // An explicit null means the same as leaving the key out. Without a colors table a name is still
  // checked to be a string but not looked up, so preferedPreset keeps its default.
  if (!r.failed() && j.contains("preferedPreset") && !j["preferedPreset"].is_null()) {
    r.Push("preferedPreset");
    const json& name = j["preferedPreset"];
    if (!name.is_string()) {
      r.Fail("must be the name of a colour preset");
    } else if (colors) {
      p.preferedPreset = colors->Find(name.get<std::string>());
      if (!p.preferedPreset) r.Fail("no colour preset is named " + JsonBrief(name));
    }
    r.Pop();
  }
  return !r.failed();
}

}  // namespace

// Fills out directly and in order: plain values, then presets, then tiers, which point at those
// presets. Pass a fresh handler, because the lists are appended to and a preset already there
// would count as a duplicate name. After a false result out may be half filled and must be
// discarded.
bool SpawnSettingsHandler::FromJson(const json& asset, SpawnSettingsHandler& out, std::string& error,
                                    const ColorsPresets* colors, std::vector<JsonPathPart>* errorPath) {
  JsonReader r("spawn settings");
  auto fail = [&] {
    error = r.reason();
    if (errorPath) *errorPath = r.failedPath();
    return false;
  };
  if (!r.IsObject(asset, "the spawn settings")) return fail();
  r.Int(asset, "spawnStartPointX", out.spawnStartPointX, -kMaxStartOffset, kMaxStartOffset);
  r.Float(asset, "maxPlatformsHeightOffset", out.maxPlatformsHeightOffset, 0, kMaxHeightOffset);
  r.Float(asset, "powerUpsSpawnChance", out.powerUpsSpawnChance, 0, 1);
  r.Int(asset, "minPlatformsBeforeNextPowerUp", out.minPlatformsBeforeNextPowerUp, 0, kMaxCount);
  r.Bool(asset, "powerupsSpawnChanceOverride", out.powerupsSpawnChanceOverride);
  r.Int(asset, "backgroundDepth", out.backgroundDepth, 0, kMaxBackgroundDepth);
  r.Int(asset, "backgroundOffset", out.backgroundOffset, -kMaxBackgroundOffset, kMaxBackgroundOffset);
  r.Float(asset, "minBgHeight", out.minBgHeight, -kMaxBackgroundHeight, kMaxBackgroundHeight);
  r.Float(asset, "maxBgHeight", out.maxBgHeight, -kMaxBackgroundHeight, kMaxBackgroundHeight);
  r.Float(asset, "landSmooth", out.landSmooth, 0, 1);
  if (r.failed()) return fail();

  List(r, asset, "powerupsSpawnChances", "the power-up chances", [&](size_t, const json& c) {
    PowerupSpawnChance chance;
    if (!r.IsObject(c, "a power-up chance")) return;
    EnumMember(r, c, "type", kPowerUps, chance.type, "power-up type");
    if (r.Int(c, "spawnChance", chance.spawnChance, 0, 100)) out.powerupsSpawnChances.push_back(chance);
  });
  List(r, asset, "levelPresets", "the level presets", [&](size_t, const json& e) {
    // Each preset is allocated on its own and owned by out.presets, so its address holds while
    // that list grows; the tiers and firstStoredPreset_ keep plain pointers to it.
    auto preset = std::make_unique<LevelPreset>();
    if (!ReadPreset(r, e, *preset, colors)) return;
    // Names must be unique because tiers refer to presets by name. At 256 presets this makes at
    // most 32,640 comparisons.
    for (const auto& other : out.presets)
      if (other->name == preset->name) {
        r.Fail("a second level preset is named \"" + preset->name + "\"");
        return;
      }
    out.presets.push_back(std::move(preset));
  });
  if (r.failed()) return fail();

  // Checked apart from List, which would accept a missing or empty list, whereas the last step
  // below needs a first tier.
  if (!asset.contains("levels")) {
    r.Fail("the spawn settings need \"levels\", a list of tiers");
    return fail();
  }
  r.Push("levels");
  const json& tiers = asset["levels"];
  if (!r.IsArray(tiers, "the tiers", kMaxList)) return fail();
  if (tiers.empty()) {
    r.Fail("needs at least one tier");
    return fail();
  }
  // List pushes "levels" itself, so the place is taken off first; otherwise an error in a tier
  // would be reported under "levels" twice.
  r.Pop();
  List(r, asset, "levels", "the tiers", [&](size_t, const json& t) {
    LevelsHolder tier;
    if (!r.IsObject(t, "a tier") || !r.Int(t, "maxLevel", tier.maxLevel, 0, kMaxLevel)) return;
    if (!t.contains("levelPresets")) {
      r.Fail("a tier needs \"levelPresets\"");
      return;
    }
    List(r, t, "levelPresets", "a tier's presets", [&](size_t, const json& name) {
      LevelPreset* found = nullptr;
      // A value that is not a string leaves found null and so fails with the same message as an
      // unknown name. One preset may serve several tiers, or appear repeatedly in one.
      if (name.is_string())
        for (const auto& p : out.presets)
          if (p->name == name.get_ref<const std::string&>()) found = p.get();
      if (!found) r.Fail("names no level preset of \"levelPresets\": " + JsonBrief(name));
      else tier.levelPresets.push_back(found);
    });
    // An empty array gets through List without a failure and is caught here. The key is pushed
    // again just so that the error points at the list, not the tier.
    if (!r.failed() && tier.levelPresets.empty()) {
      r.Push("levelPresets");
      r.Fail("a tier needs at least one level preset");
      r.Pop();
    }
    if (!r.failed()) out.levels.push_back(std::move(tier));
  });
  if (r.failed()) return fail();
  // Both indexes exist: the tiers were found not to be empty, and no tier is stored without a
  // preset.
  out.firstStoredPreset_ = out.levels[0].levelPresets[0];
  return true;
}
