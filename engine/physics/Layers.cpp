// Layers: the program-wide table of layer names.
#include "engine/physics/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Built on first call, so other static initialisers can use the table. An empty string marks a
// free slot; 3 to 7 start empty too, but Add never hands those out.
std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[0] = "Default";
    n[1] = "UI";
    n[2] = "Player";
    return n;
  }();
  return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Without this check an empty name would match the first unnamed slot, slot 3 at start, instead
  // of failing.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[size_t(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[size_t(layer)];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    int layer = NameToLayer(n);
    // {"Default", "Player"} gives 1 | 4 = 5. An empty list, or one with only unknown names, gives
    // 0.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

int LayerMask::Add(std::string_view name) {
  if (name.empty()) {
    Log::Error("LayerMask - a layer needs a name");
    return -1;
  }
  int existing = NameToLayer(name);
  // Adding a name twice is harmless: the second call gets the same index, and "Player" gives 2.
  if (existing >= 0) return existing;
  auto& names = Names();
  for (int i = kFirstGameLayer; i < kLayerCount; ++i)
    if (names[size_t(i)].empty()) {
      names[size_t(i)] = std::string(name);
      return i;
    }
  Log::Error("LayerMask - no free layer for '" + std::string(name) + "'");
  return -1;
}

bool LayerMask::SetName(int layer, std::string_view name) {
  if (layer < 0 || layer >= kLayerCount) {
    Log::Error("LayerMask - layer " + std::to_string(layer) + " is out of range");
    return false;
  }
  // An empty name finds nothing here, so it passes the check and clears the slot. Giving a layer
  // its own present name again also succeeds.
  int existing = NameToLayer(name);
  if (existing >= 0 && existing != layer) {
    Log::Error("LayerMask - '" + std::string(name) + "' already names layer " +
               std::to_string(existing));
    return false;
  }
  Names()[size_t(layer)] = std::string(name);
  return true;
}

}  // namespace engine
