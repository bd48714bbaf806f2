#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderWorld.h"

namespace engine {

Material* MeshRenderer::material() {
  if (!sharedMaterial) sharedMaterial = Material::Create(Shader::UnlitColor());
  // A material assigned after the last copy is shared again and gets its own copy.
  if (sharedMaterial.get() != owned_) {
    sharedMaterial = Material::Copy(*sharedMaterial);
    sharedMaterial->name += " (Instance)";
    owned_ = sharedMaterial.get();
  }
  return sharedMaterial.get();
}

void MeshRenderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
  block_ = block;
  blockHash_ = block_.isEmpty() ? 0 : block_.values().Hash();
}

void MeshRenderer::OnEnable() { RenderWorld::Get().Add(this); }

void MeshRenderer::OnDisable() {
  if (Runtime* rt = Runtime::Current())
    if (auto* w = rt->FindService<RenderWorld>()) w->Remove(this);
}

}  // namespace engine
