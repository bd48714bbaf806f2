// Assets: JSON settings assets loaded from the assets directory by name.
//
// A missing or malformed asset is a build fault, not a player's problem: Require logs
// "file:line: reason" and stops start-up through the fatal handler (tests replace it).
// Text goes through ParseJsonText (size, depth and number limits); loaders read values
// with ReaderFor, checking each against limits written beside the loader.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"

namespace engine {

class Assets {
 public:
  /// Loads "<assets>/<name>.json". On failure returns false and sets error to
  /// "<path>:<line>: <reason>".
  static bool TryLoadJson(const std::string& name, nlohmann::json& out, std::string& error);
  /// As above, and keeps the file's text (for the lines of rejected values).
  static bool TryLoadJson(const std::string& name, nlohmann::json& out, std::string& text,
                          std::string& error);
  /// "<assets>/<name>.json".
  static std::string PathOf(const std::string& name);
  /// Parses text as JSON, with "<label>:<line>: <reason>" errors.
  static bool ParseJson(const std::string& text, const std::string& label, nlohmann::json& out,
                        std::string& error);
  /// Loaded asset (cached by name); on failure logs the error and calls the fatal handler,
  /// then returns an empty object.
  static const nlohmann::json& RequireJson(const std::string& name);
  /// A checked reader for a loaded asset: its messages name the file and the line.
  /// (Valid while the asset stays cached.)
  static JsonReader ReaderFor(const std::string& name);
  /// Drops cached assets (tests that rewrite asset files).
  static void ClearCache();

  /// What happens when a required asset can't be loaded; by default the process exits
  /// with code 1 after the error is logged.
  static void SetFatalHandler(std::function<void(const std::string& error)> handler);
  static void Fatal(const std::string& error);
};

}  // namespace engine
