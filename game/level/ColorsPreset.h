// ColorsPreset: one colour scheme of the scene: the foreground and background platform
// gradients, the colours of the platform kinds, power-ups and portals, the sky (camera
// clear colour, also the fog colour) and the fog's reach.
//
// Presets are settings assets: the game's presets come from assets/colors.json, by name,
// and live for the whole process, so a preset is referred to by pointer and two
// references name the same preset exactly when the pointers are equal.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace engine { class JsonReader; }

struct ColorsPreset {
  std::string name;
  // Foreground platforms.
  engine::Color colorHigh = engine::Color::white(), colorLow = engine::Color::white();
  float yPosHigh = 0, yPosLow = 0, gradientStrength = 0, emissiveStrength = 0;
  engine::Color colorX = engine::Color::white(), colorY = engine::Color::white();
  // Platform kinds.
  engine::Color jumpColor = engine::Color::white(), spikesColor = engine::Color::white();
  engine::Color invisiblePlatformColor = engine::Color::white(),
                invisiblePlatformRimColor = engine::Color::white();
  // Background platforms.
  engine::Color colorHighBack = engine::Color::white(), colorLowBack = engine::Color::white();
  float yPosHighBack = 0, yPosLowBack = 0, gradientStrengthBack = 0, emissiveStrengthBack = 0;
  engine::Color colorXBack = engine::Color::white(), colorYBack = engine::Color::white();
  // Others.
  engine::Color powerUpsMainColor = engine::Color::white(), portalColor = engine::Color::white(),
                cameraColor = engine::Color::white();
  float fogStrength = 0, fogSize = 0;

  /// Fog start and end distances this preset gives.
  float FogStart() const { return 10 - fogSize; }
  float FogEnd() const { return 17 - fogStrength; }

  /// Writes into out every colour and float of a + (b - a) * t (the name is left alone, so
  /// blending every frame allocates nothing).
  static void LerpInto(ColorsPreset& out, const ColorsPreset& a, const ColorsPreset& b, float t);

  /// Reads a preset from its JSON object: colours as [r, g, b] or [r, g, b, a] of 0..255
  /// numbers or "#rrggbb"/"#rrggbbaa" strings, floats as numbers; missing fields keep the
  /// defaults. False, with the reason in error, for a malformed field.
  static bool FromJson(const nlohmann::json& object, ColorsPreset& out, std::string& error);
  /// As above, with the place of a rejected value in the reader. Limits: colour
  /// components 0 to 1000, floats within 1000 either way.
  static bool FromJson(const nlohmann::json& object, ColorsPreset& out, engine::JsonReader& reader);
};

/// The game's colour presets (assets/colors.json): the level presets in rotation order,
/// the ultra-combo preset, and every preset by name.
class ColorsPresets {
 public:
  /// The loaded library (loaded at first use; a missing or malformed asset stops start-up
  /// through the assets' fatal handler, and leaves the library empty where that returns).
  static const ColorsPresets& Get();
  /// Builds a library from an asset's JSON; false with the reason for a malformed one.
  static bool Load(const nlohmann::json& asset, ColorsPresets& out, std::string& error);
  /// As above, with the place of a rejected value in the reader (at most 256 presets).
  static bool Load(const nlohmann::json& asset, ColorsPresets& out, engine::JsonReader& reader);

  /// The preset of this name, or null.
  const ColorsPreset* Find(std::string_view name) const;
  /// The preset at a position in the asset's order, or null (-1: none).
  const ColorsPreset* At(int index) const;
  /// Position of a preset in the asset's order, or -1.
  int IndexOf(const ColorsPreset* preset) const;

  const std::vector<std::unique_ptr<ColorsPreset>>& all() const { return presets_; }
  /// The fallback rotation of level colours.
  const std::vector<const ColorsPreset*>& levelRotation() const { return rotation_; }
  const ColorsPreset* ultraComboPreset() const { return ultra_; }

 private:
  std::vector<std::unique_ptr<ColorsPreset>> presets_;
  std::vector<const ColorsPreset*> rotation_;
  const ColorsPreset* ultra_ = nullptr;
};
