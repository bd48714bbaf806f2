// MaterialPropertyBlock: named colours, floats and textures that override a material's
// values for one renderer, without making a copy of the material (so the renderer still
// draws in the same batch as others with an equal block).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/RecyclingAllocator.h"
#include "engine/core/Math.h"
#include "engine/render/Shader.h"

namespace engine {

class Texture;

/// A small list of property values by id; the storage behind materials and blocks.
/// Setting a property that already exists allocates nothing.
class PropertyValues {
 public:
  struct Entry {
    int id;
    ShaderPropertyType type;
    Color color;
    float value;
    std::shared_ptr<Texture> texture;
  };

  void SetColor(int id, Color c);
  void SetFloat(int id, float f);
  void SetTexture(int id, std::shared_ptr<Texture> t);
  const Entry* Find(int id) const;
  bool Has(int id) const { return Find(id) != nullptr; }
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<Entry, RecyclingAllocator<Entry>>& entries() const { return entries_; }
  /// Hash of the contents (order-insensitive), for grouping equal blocks.
  uint64_t Hash() const;
  /// Same properties with the same values, in any order.
  bool SameAs(const PropertyValues& o) const;

 private:
  Entry& Slot(int id, ShaderPropertyType type);
  std::vector<Entry, RecyclingAllocator<Entry>> entries_;
};

class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view name, Color c) { values_.SetColor(Shader::PropertyToID(name), c); }
  void SetColor(int id, Color c) { values_.SetColor(id, c); }
  void SetFloat(std::string_view name, float f) { values_.SetFloat(Shader::PropertyToID(name), f); }
  void SetFloat(int id, float f) { values_.SetFloat(id, f); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    values_.SetTexture(Shader::PropertyToID(name), std::move(t));
  }
  /// The colour set for the property, or `fallback` when the block has none.
  Color GetColor(int id, Color fallback = {}) const;
  Color GetColor(std::string_view name, Color fallback = {}) const {
    return GetColor(Shader::PropertyToID(name), fallback);
  }
  float GetFloat(int id, float fallback = 0) const;
  float GetFloat(std::string_view name, float fallback = 0) const {
    return GetFloat(Shader::PropertyToID(name), fallback);
  }
  bool HasProperty(std::string_view name) const { return values_.Has(Shader::PropertyToID(name)); }
  bool isEmpty() const { return values_.empty(); }
  void Clear() { values_.Clear(); }

  const PropertyValues& values() const { return values_; }

 private:
  PropertyValues values_;
};

}  // namespace engine
