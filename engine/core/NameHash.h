// NameHash: the 32-bit FNV-1a hash of a name. Keys the in-memory maps that look things up
// by name (animator parameters, easing curves, cloud kinds); stable within and across runs.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

constexpr int NameHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

}  // namespace engine
