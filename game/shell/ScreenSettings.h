// ScreenSettings: the display settings applied when the Initialiser is created: the
// frame rate the game aims for and whether the screen may dim while it runs.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"

class ScreenSettings {
 public:
  enum class AllowedFrameRates : int { Rate30 = 30, Rate60 = 60, Rate90 = 90, Rate120 = 120 };

  /// Aim for the display's refresh rate when it is known.
  bool setFrameRateAutomatically = false;
  AllowedFrameRates defaultFrameRate = AllowedFrameRates::Rate60;
  /// Kept for a battery-saving mode; nothing reads it yet.
  AllowedFrameRates batterySaveFrameRate = AllowedFrameRates::Rate30;
  /// Minutes before the screen may dim; -1: never while the game runs.
  int sleepTimeout = -1;

  /// Applies the sleep timeout and the target frame rate.
  void Initialise() const;
  /// The frame rate Initialise aims for with the display's refresh rate as given.
  int TargetFrameRate(unsigned refreshNumerator, unsigned refreshDenominator) const;

  /// Reads the settings from their asset entry (the reader stands at it); a wrong field
  /// fails the reader.
  bool LoadFields(const nlohmann::json& entry, engine::JsonReader& reader);
};
