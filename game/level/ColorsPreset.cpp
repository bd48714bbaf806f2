// ColorsPreset: reading presets and the preset library from JSON.
#include "game/level/ColorsPreset.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/JsonRead.h"

using engine::Color;

namespace {

// Every field of a preset with its asset key, so reading and blending share one list.
struct ColorField {
  const char* key;
  // A pointer to member, so one table row serves any preset: p.*field picks that field of p.
  Color ColorsPreset::*field;
};
struct FloatField {
  const char* key;
  float ColorsPreset::*field;
};
// A colour added to ColorsPreset needs a row here; without one it is neither read from the asset
// nor blended, and no error says so.
const ColorField kColorFields[] = {
    {"colorHigh", &ColorsPreset::colorHigh}, {"colorLow", &ColorsPreset::colorLow},
    {"colorX", &ColorsPreset::colorX}, {"colorY", &ColorsPreset::colorY},
    {"jumpColor", &ColorsPreset::jumpColor}, {"spikesColor", &ColorsPreset::spikesColor},
    {"invisiblePlatformColor", &ColorsPreset::invisiblePlatformColor},
    {"invisiblePlatformRimColor", &ColorsPreset::invisiblePlatformRimColor},
    {"colorHighBack", &ColorsPreset::colorHighBack}, {"colorLowBack", &ColorsPreset::colorLowBack},
    {"colorXBack", &ColorsPreset::colorXBack}, {"colorYBack", &ColorsPreset::colorYBack},
    {"powerUpsMainColor", &ColorsPreset::powerUpsMainColor},
    {"portalColor", &ColorsPreset::portalColor}, {"cameraColor", &ColorsPreset::cameraColor}};
// The same holds for floats. These rows also share one range check in FromJson, within kMaxFloat
// either way.
const FloatField kFloatFields[] = {
    {"yPosHigh", &ColorsPreset::yPosHigh}, {"yPosLow", &ColorsPreset::yPosLow},
    {"gradientStrength", &ColorsPreset::gradientStrength},
    {"emissiveStrength", &ColorsPreset::emissiveStrength},
    {"yPosHighBack", &ColorsPreset::yPosHighBack}, {"yPosLowBack", &ColorsPreset::yPosLowBack},
    {"gradientStrengthBack", &ColorsPreset::gradientStrengthBack},
    {"emissiveStrengthBack", &ColorsPreset::emissiveStrengthBack},
    {"fogStrength", &ColorsPreset::fogStrength}, {"fogSize", &ColorsPreset::fogSize}};

// Limits: colour components 0 to 1000 (above 255 brightens), floats (heights, strengths,
// fog sizes) within 1000 either way; at most 256 presets and names of 64 characters.
constexpr double kMaxComponent = 1000, kMaxFloat = 1000;
constexpr size_t kMaxPresets = 256, kMaxName = 64;

// Fills out only on success. Both forms end up as components where 1 is full strength; only the
// list form can go above that.
bool ReadColor(engine::JsonReader& r, const nlohmann::json& v, Color& out) {
  const char* form = "a colour is [r, g, b], [r, g, b, a] (0..255, up to 1000 to brighten) or \"#rrggbb[aa]\"";
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return r.Fail(form);
    char* end = nullptr;
    // Eight hex digits need 32 bits, which an unsigned long has on every platform.
    unsigned long bits = std::strtoul(s.c_str() + 1, &end, 16);
    // strtoul stops at the first character it cannot use, so "#12g456" leaves end on the g and is
    // refused. It would accept a leading sign or space, so those are tested separately.
    if (*end != '\0' || s[1] == '-' || s[1] == '+' || s[1] == ' ') return r.Fail(form);
    // Six digits get an opaque alpha appended: "#ff8000" becomes ff8000ff, giving 255, 128, 0 and
    // 255.
    if (s.size() == 7) bits = (bits << 8) | 0xff;
    out = Color::FromRGBA8(int((bits >> 24) & 0xff), int((bits >> 16) & 0xff),
                           int((bits >> 8) & 0xff), int(bits & 0xff));
    return true;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return r.Fail(form);
  // Alpha starts at 255, so a list of three components gives an opaque colour.
  float c[4] = {255, 255, 255, 255};
  for (size_t i = 0; i < v.size(); ++i) {
    // The index is pushed for the duration of the read, so the reader knows which component it is
    // at, and popped on failure as well as success.
    r.Push(int(i));
    bool ok = r.FloatValue(v[i], c[i], 0, kMaxComponent);
    r.Pop();
    if (!ok) return false;
  }
  // 255 maps to 1 and 510 to 2; the upper limit of 1000 gives about 3.9.
  out = Color(c[0] / 255, c[1] / 255, c[2] / 255, c[3] / 255);
  return true;
}

}  // namespace

// Blends the fields of both tables and leaves the rest of out, such as its name, untouched. t is
// not limited here: values outside 0 to 1 overshoot, so StepBlend clamps it first. A float going
// from 4 to 8 at t = 0.25 becomes 5.
void ColorsPreset::LerpInto(ColorsPreset& out, const ColorsPreset& a, const ColorsPreset& b, float t) {
  for (const ColorField& c : kColorFields) {
    const Color& x = a.*c.field;
    const Color& y = b.*c.field;
    out.*c.field = Color(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                         x.a + (y.a - x.a) * t);
  }
  for (const FloatField& f : kFloatFields) out.*f.field = a.*f.field + (b.*f.field - a.*f.field) * t;
}

// For callers without a reader of their own. The error text is written only on failure.
bool ColorsPreset::FromJson(const nlohmann::json& o, ColorsPreset& p, std::string& error) {
  engine::JsonReader r("colour preset");
  if (FromJson(o, p, r)) return true;
  error = r.reason();
  return false;
}

// Reads straight into p, so after a failure the fields handled before the bad one have already
// changed. The name is not read here; ColorsPresets::Load does that.
bool ColorsPreset::FromJson(const nlohmann::json& o, ColorsPreset& p, engine::JsonReader& r) {
  if (!r.IsObject(o, "a preset")) return false;
  for (const ColorField& c : kColorFields) {
    auto it = o.find(c.key);
    // A missing colour keeps the value p already has, so a preset may list just the colours it
    // changes.
    if (it == o.end()) continue;
    r.Push(c.key);
    bool ok = ReadColor(r, *it, p.*c.field);
    r.Pop();
    if (!ok) return false;
  }
  for (const FloatField& f : kFloatFields)
    if (!r.Float(o, f.key, p.*f.field, -kMaxFloat, kMaxFloat)) return false;
  return true;
}

// The same reading with a local reader, handing its reason back as text; error is untouched on
// success.
bool ColorsPresets::Load(const nlohmann::json& asset, ColorsPresets& result, std::string& error) {
  engine::JsonReader r("colour presets");
  if (Load(asset, result, r)) return true;
  error = r.reason();
  return false;
}

bool ColorsPresets::Load(const nlohmann::json& asset, ColorsPresets& result, engine::JsonReader& r) {
  // Built aside and handed over whole: a refused asset leaves an empty library.
  result = ColorsPresets();
  // Each preset is a separate heap object, so the pointers kept in rotation_ and ultra_ stay valid
  // while the list grows and when the library is moved into result.
  ColorsPresets out;
  if (!asset.is_object() || !asset.contains("presets") || !asset["presets"].is_array())
    return r.Fail("the asset needs a \"presets\" list");
  r.Push("presets");
  if (!r.IsArray(asset["presets"], "the presets", kMaxPresets)) return false;
  const nlohmann::json& list = asset["presets"];
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& entry = list[i];
    r.Push(int(i));
    auto preset = std::make_unique<ColorsPreset>();
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
      return r.Fail("every preset needs a \"name\"");
    if (!r.String(entry, "name", preset->name, kMaxName)) return false;
    // Find returns the first match, so a second preset of the same name could never be reached by
    // it. The test runs before the new preset is added, or it would find itself.
    if (out.Find(preset->name)) return r.Fail("two presets are named \"" + preset->name + "\"");
    if (!ColorsPreset::FromJson(entry, *preset, r)) return false;
    out.presets_.push_back(std::move(preset));
    r.Pop();
  }
  r.Pop();
  // Usable only once the preset list is complete, since it searches out. An entry that is not a
  // string is reported the same way as an unknown name, and the null result tells the caller to
  // stop.
  auto lookup = [&](const nlohmann::json& name, const char* what) -> const ColorsPreset* {
    const ColorsPreset* p = name.is_string() ? out.Find(name.get_ref<const std::string&>()) : nullptr;
    if (!p) r.Fail(std::string(what) + " names no preset of the list: " + engine::JsonBrief(name));
    return p;
  };
  // Optional: without it the rotation is empty, and the colours change only for levels with a
  // preferred preset. A preset may appear in it more than once.
  if (asset.contains("levelPresetsQueue")) {
    r.Push("levelPresetsQueue");
    const nlohmann::json& queue = asset["levelPresetsQueue"];
    if (!queue.is_array()) return r.Fail("\"levelPresetsQueue\" must be a list of preset names");
    if (!r.IsArray(queue, "the rotation", kMaxPresets)) return false;
    for (size_t i = 0; i < queue.size(); ++i) {
      r.Push(int(i));
      const ColorsPreset* p = lookup(queue[i], "levelPresetsQueue");
      if (!p) return false;
      out.rotation_.push_back(p);
      r.Pop();
    }
    r.Pop();
  }
  // Optional as well, but a name given here has to match a preset or the whole asset is refused.
  if (asset.contains("ultraComboPreset")) {
    r.Push("ultraComboPreset");
    out.ultra_ = lookup(asset["ultraComboPreset"], "ultraComboPreset");
    if (!out.ultra_) return false;
    r.Pop();
  }
  result = std::move(out);
  return true;
}

const ColorsPresets& ColorsPresets::Get() {
  // Loaded on the first call and kept until the program ends, so preset pointers taken from it can
  // be held without owning them.
  static const ColorsPresets library = [] {
    ColorsPresets presets;
    // A broken asset is a build fault: RequireJson and Fatal stop start-up with the reason.
    const nlohmann::json& asset = engine::Assets::RequireJson("colors");
    engine::JsonReader reader = engine::Assets::ReaderFor("colors");
    if (!Load(asset, presets, reader)) {
      engine::Assets::Fatal(reader.error());
      presets = ColorsPresets();
    }
    return presets;
  }();
  return library;
}

// An exact, case-sensitive search in asset order; null when nothing matches.
const ColorsPreset* ColorsPresets::Find(std::string_view name) const {
  for (const auto& p : presets_)
    if (p->name == name) return p.get();
  return nullptr;
}

const ColorsPreset* ColorsPresets::At(int index) const {
  // The sign is tested before the cast, since -1 as a size_t would be a huge index. Positions
  // follow the asset's order, so reordering its presets changes what a stored index means.
  return index >= 0 && index < int(presets_.size()) ? presets_[size_t(index)].get() : nullptr;
}

// The inverse of At. It compares addresses, not names or colours, so a copy of a preset, or null,
// gives -1.
int ColorsPresets::IndexOf(const ColorsPreset* preset) const {
  for (size_t i = 0; i < presets_.size(); ++i)
    if (presets_[i].get() == preset) return int(i);
  return -1;
}
