// Material: a shader plus named property values, shared by every renderer that draws with
// it (std::shared_ptr). The renderer reads the values every frame, so changing a shared
// material's colour recolours all of its renderers in the next frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/ObjectName.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"

namespace engine {

class Material {
 public:
  /// A material with the shader's defaults; a null shader falls back to "Unlit/Color".
  /// Materials are made again with every scene build: the object and its shared count
  /// live in one recycled block.
  static std::shared_ptr<Material> Create(const Shader* shader, std::string_view name = "Material");
  /// A copy of another material (its values, shader and queue), with a new id.
  static std::shared_ptr<Material> Copy(const Material& other);

  ObjectName name;

  const Shader* shader() const { return shader_; }
  void SetShader(const Shader* shader);

  void SetColor(std::string_view prop, Color c) { values_.SetColor(Shader::PropertyToID(prop), c); }
  void SetColor(int id, Color c) { values_.SetColor(id, c); }
  void SetFloat(std::string_view prop, float f) { values_.SetFloat(Shader::PropertyToID(prop), f); }
  void SetFloat(int id, float f) { values_.SetFloat(id, f); }
  void SetTexture(std::string_view prop, std::shared_ptr<Texture> t) {
    values_.SetTexture(Shader::PropertyToID(prop), std::move(t));
  }
  void SetTexture(int id, std::shared_ptr<Texture> t) { values_.SetTexture(id, std::move(t)); }
  /// The property's colour: the value set, else the shader's default, else black.
  Color GetColor(int id) const;
  Color GetColor(std::string_view prop) const { return GetColor(Shader::PropertyToID(prop)); }
  /// The property's float: the value set, else the shader's default, else 0.
  float GetFloat(int id) const;
  float GetFloat(std::string_view prop) const { return GetFloat(Shader::PropertyToID(prop)); }
  std::shared_ptr<Texture> GetTexture(int id) const;
  /// Whether the shader has the property or a value was set for it.
  bool HasProperty(int id) const;
  bool HasProperty(std::string_view prop) const { return HasProperty(Shader::PropertyToID(prop)); }

  /// "_Color", the main colour.
  Color color() const { return GetColor(kColorId()); }
  void SetMainColor(Color c) { SetColor(kColorId(), c); }

  /// Render queue; the shader's unless set (values >= 2500 draw as see-through).
  int renderQueue() const { return queue_ >= 0 ? queue_ : shader_->renderQueue(); }
  void SetRenderQueue(int queue) { queue_ = queue; }
  /// Blending; the shader's unless set.
  BlendMode blendMode() const { return blendSet_ ? blend_ : shader_->blendMode(); }
  void SetBlendMode(BlendMode mode) {
    blend_ = mode;
    blendSet_ = true;
  }

  const PropertyValues& values() const { return values_; }
  /// Process-wide id, for grouping draws.
  uint64_t id() const { return id_; }

 private:
  struct Key {};  // only Create and Copy make materials

 public:
  explicit Material(Key) {}

 private:
  static std::shared_ptr<Material> Make();
  static int kColorId();
  const Shader* shader_ = nullptr;
  PropertyValues values_;
  int queue_ = -1;
  BlendMode blend_ = BlendMode::Opaque;
  bool blendSet_ = false;
  uint64_t id_ = 0;
};

}  // namespace engine
