// Fuzz target: the version check's reading of a store page (both layouts' patterns over
// any bytes, then the version's three numbers). Whatever the page, the search ends with a
// version found on it or none, and a version that parses is three non-negative numbers.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/shell/Initialiser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    return true;
  }();
  (void)quiet;
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const std::string version = Initialiser::FindPublishedVersion(page);
  if (version.size() > page.size()) __builtin_trap();
  if (!version.empty() && page.find(version) == std::string_view::npos) __builtin_trap();
  if (const auto parts = Initialiser::VersionParser(version))
    for (int p : *parts)
      if (p < 0) __builtin_trap();
  return 0;
}
