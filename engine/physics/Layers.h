// Layers: named object layers (GameObject::layer holds the index). Names are settings of
// the whole program; which layers touch which is per runtime (Physics2D).
//
// Built in: 0 "Default", 1 "UI", 2 "Player". The game adds its own with LayerMask::Add
// (first free slot from 8) or names a slot with LayerMask::SetName.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kFirstGameLayer = 8;

  /// Index of the named layer, or -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  /// Name of a layer; empty when the slot is unnamed or out of range.
  static std::string LayerToName(int layer);
  /// Bit mask with the bits of the named layers set; unknown names are skipped.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  /// Names the first free slot from kFirstGameLayer and returns it; a name that already
  /// exists returns its index. -1 (and an error logged) when every slot is taken.
  static int Add(std::string_view name);
  /// Names a given slot; false (and an error logged) when the index is out of range or
  /// the name is used by another slot.
  static bool SetName(int layer, std::string_view name);

  uint32_t value = 0;
};

}  // namespace engine
