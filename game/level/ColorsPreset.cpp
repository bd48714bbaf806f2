// ColorsPreset: reading presets and the preset library from JSON.
#include "game/level/ColorsPreset.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"

using engine::Color;

namespace {

// Every field of a preset with its asset key, so reading and blending share one list.
struct ColorField {
  const char* key;
  Color ColorsPreset::*field;
};
struct FloatField {
  const char* key;
  float ColorsPreset::*field;
};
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
const FloatField kFloatFields[] = {
    {"yPosHigh", &ColorsPreset::yPosHigh}, {"yPosLow", &ColorsPreset::yPosLow},
    {"gradientStrength", &ColorsPreset::gradientStrength},
    {"emissiveStrength", &ColorsPreset::emissiveStrength},
    {"yPosHighBack", &ColorsPreset::yPosHighBack}, {"yPosLowBack", &ColorsPreset::yPosLowBack},
    {"gradientStrengthBack", &ColorsPreset::gradientStrengthBack},
    {"emissiveStrengthBack", &ColorsPreset::emissiveStrengthBack},
    {"fogStrength", &ColorsPreset::fogStrength}, {"fogSize", &ColorsPreset::fogSize}};

bool ReadColor(const nlohmann::json& v, Color& out) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    char* end = nullptr;
    unsigned long bits = std::strtoul(s.c_str() + 1, &end, 16);
    if (*end != '\0') return false;
    if (s.size() == 7) bits = (bits << 8) | 0xff;
    out = Color::FromRGBA8(int((bits >> 24) & 0xff), int((bits >> 16) & 0xff),
                           int((bits >> 8) & 0xff), int(bits & 0xff));
    return true;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
  float c[4] = {255, 255, 255, 255};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    c[i] = v[i].get<float>();
  }
  out = Color(c[0] / 255, c[1] / 255, c[2] / 255, c[3] / 255);
  return true;
}

}  // namespace

void ColorsPreset::LerpInto(ColorsPreset& out, const ColorsPreset& a, const ColorsPreset& b, float t) {
  for (const ColorField& c : kColorFields) {
    const Color& x = a.*c.field;
    const Color& y = b.*c.field;
    out.*c.field = Color(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                         x.a + (y.a - x.a) * t);
  }
  for (const FloatField& f : kFloatFields) out.*f.field = a.*f.field + (b.*f.field - a.*f.field) * t;
}

bool ColorsPreset::FromJson(const nlohmann::json& o, ColorsPreset& p, std::string& error) {
  if (!o.is_object()) {
    error = "a preset must be an object";
    return false;
  }
  for (const ColorField& c : kColorFields) {
    if (!o.contains(c.key)) continue;
    if (!ReadColor(o[c.key], p.*c.field)) {
      error = std::string(c.key) + ": a colour is [r, g, b], [r, g, b, a] (0..255) or \"#rrggbb[aa]\"";
      return false;
    }
  }
  for (const FloatField& f : kFloatFields) {
    if (!o.contains(f.key)) continue;
    if (!o[f.key].is_number()) {
      error = std::string(f.key) + ": must be a number";
      return false;
    }
    p.*f.field = o[f.key].get<float>();
  }
  return true;
}

bool ColorsPresets::Load(const nlohmann::json& asset, ColorsPresets& result, std::string& error) {
  // Built aside and handed over whole: a refused asset leaves an empty library.
  result = ColorsPresets();
  ColorsPresets out;
  if (!asset.is_object() || !asset.contains("presets") || !asset["presets"].is_array()) {
    error = "the asset needs a \"presets\" list";
    return false;
  }
  for (const nlohmann::json& entry : asset["presets"]) {
    auto preset = std::make_unique<ColorsPreset>();
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      error = "every preset needs a \"name\"";
      return false;
    }
    preset->name = entry["name"].get<std::string>();
    if (out.Find(preset->name)) {
      error = "two presets are named \"" + preset->name + "\"";
      return false;
    }
    if (!ColorsPreset::FromJson(entry, *preset, error)) {
      error = "preset \"" + preset->name + "\": " + error;
      return false;
    }
    out.presets_.push_back(std::move(preset));
  }
  auto lookup = [&](const nlohmann::json& name, const char* what) -> const ColorsPreset* {
    const ColorsPreset* p = name.is_string() ? out.Find(name.get<std::string>()) : nullptr;
    if (!p) error = std::string(what) + " names no preset of the list: " + name.dump();
    return p;
  };
  if (asset.contains("levelPresetsQueue")) {
    if (!asset["levelPresetsQueue"].is_array()) {
      error = "\"levelPresetsQueue\" must be a list of preset names";
      return false;
    }
    for (const nlohmann::json& name : asset["levelPresetsQueue"]) {
      const ColorsPreset* p = lookup(name, "levelPresetsQueue");
      if (!p) return false;
      out.rotation_.push_back(p);
    }
  }
  if (asset.contains("ultraComboPreset")) {
    out.ultra_ = lookup(asset["ultraComboPreset"], "ultraComboPreset");
    if (!out.ultra_) return false;
  }
  result = std::move(out);
  return true;
}

const ColorsPresets& ColorsPresets::Get() {
  static const ColorsPresets library = [] {
    ColorsPresets presets;
    std::string error;
    // A broken asset is a build fault: RequireJson and Fatal stop start-up with the reason.
    if (!Load(engine::Assets::RequireJson("colors"), presets, error)) {
      engine::Assets::Fatal("colors.json: " + error);
      presets = ColorsPresets();
    }
    return presets;
  }();
  return library;
}

const ColorsPreset* ColorsPresets::Find(std::string_view name) const {
  for (const auto& p : presets_)
    if (p->name == name) return p.get();
  return nullptr;
}

const ColorsPreset* ColorsPresets::At(int index) const {
  return index >= 0 && index < int(presets_.size()) ? presets_[size_t(index)].get() : nullptr;
}

int ColorsPresets::IndexOf(const ColorsPreset* preset) const {
  for (size_t i = 0; i < presets_.size(); ++i)
    if (presets_[i].get() == preset) return int(i);
  return -1;
}
