// MeshRenderer: draws a mesh with a material at its object's transform.
//
// Materials are shared: every renderer pointing at the same material shows its current
// values. Per-renderer differences go in a property block, which keeps the renderer in the
// same draw batch as others with the same material, mesh and block values. Renderers that
// share material and mesh are drawn together in one instanced draw call.
// Creating and updating renderers makes no GL call; the renderer service draws them.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
      : mesh(std::move(mesh)), sharedMaterial(std::move(material)) {}

  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> sharedMaterial;

  /// This renderer's own material: on first use a copy of the shared one replaces it, so
  /// changes affect this renderer only (and it leaves the shared batch).
  Material* material();

  /// Copies the block's values over the material's for this renderer; an empty block
  /// removes the overrides.
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  /// Copies this renderer's overrides into `out`.
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }
  uint64_t propertyBlockHash() const { return blockHash_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderWorld;
  MaterialPropertyBlock block_;
  uint64_t blockHash_ = 0;
  const Material* owned_ = nullptr;  // the copy material() made, if any
  int worldIndex_ = -1;
};

}  // namespace engine
