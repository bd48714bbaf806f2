// Shared set-up of the JSON asset fuzz targets: the bytes are parsed the way the game
// parses an asset file, and only what parses reaches the loader under test, with a reader
// whose refusals are checked to name the file, the line and the place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace fuzz {

/// Parses the bytes as an asset's text; false when the parser (rightly) refuses them.
inline bool ParseAsset(const uint8_t* data, size_t size, std::string& text, nlohmann::json& doc) {
  static const bool quiet = [] {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    // A rejected asset must be reported, never stop the process from inside a loader.
    engine::Assets::SetFatalHandler([](const std::string&) {});
    return true;
  }();
  (void)quiet;
  text.assign(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (engine::ParseJsonText(text, "fuzz.json", doc, error)) return true;
  if (error.rfind("fuzz.json:", 0) != 0) __builtin_trap();  // every refusal names file and line
  return false;
}

/// The bytes parsed as an asset (`ok` false when the parser rightly refused them), with a
/// reader over its text under the name ParseAsset and CheckError expect.
struct Asset {
  std::string text;
  nlohmann::json doc;
  engine::JsonReader reader{"fuzz.json", &text};
  bool ok = false;

  Asset(const uint8_t* data, size_t size) { ok = ParseAsset(data, size, text, doc); }
  Asset(const Asset&) = delete;  // the reader points at this asset's text
  Asset& operator=(const Asset&) = delete;
};

/// A rejected value's message must name file, line and place.
inline void CheckError(const engine::JsonReader& reader) {
  if (reader.error().rfind("fuzz.json:", 0) != 0 || reader.reason().empty()) __builtin_trap();
}

}  // namespace fuzz
