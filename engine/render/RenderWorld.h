// RenderWorld: the per-runtime list of everything that can be drawn (cameras, mesh
// renderers, particle systems, trails, texts) and the CPU half of drawing: culling,
// sorting and batching into a DrawList for one camera.
//
// Components add themselves while enabled and active. Building a draw list makes no GL
// call, so batching is the same (and testable) in headless runs; the Renderer uploads
// and submits the lists it builds. All lists are reused from frame to frame: once they
// have grown to the scene's size nothing is allocated.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/Shader.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class PropertyValues;
class Texture;
class TextMesh;
class TrailRenderer;

/// Per-instance data of an instanced mesh draw: the model matrix, column-major.
struct MeshInstance {
  float model[16];
};

/// Many instances of one mesh with one material (and one set of overrides).
struct MeshBatch {
  const Mesh* mesh;
  const Material* material;
  const PropertyValues* overrides;  // null when none
  uint32_t firstInstance;
  uint32_t instanceCount;
  uint8_t pass;
};

/// One billboard particle: centre and size, colour, rotation.
struct ParticleInstance {
  float x, y, z, size;
  uint32_t rgba;
  float rotation;  // radians
};

struct ParticleBatch {
  const Texture* texture;  // null: the soft dot
  BlendMode blend;
  uint8_t pass;
  uint32_t firstInstance;
  uint32_t instanceCount;
};

struct TrailVertex {
  float x, y, z;
  float u, v;
  uint32_t rgba;
};

struct TrailBatch {
  BlendMode blend;
  uint8_t pass;
  uint32_t firstVertex;
  uint32_t vertexCount;
};

/// What one camera draws this frame, in drawing order within each pass:
/// opaque meshes, see-through meshes and texts, trails, particles.
struct DrawList {
  std::vector<MeshInstance> instances;
  std::vector<MeshBatch> meshBatches;
  std::vector<ParticleInstance> particles;
  std::vector<ParticleBatch> particleBatches;
  std::vector<TrailVertex> trailVertices;
  std::vector<TrailBatch> trailBatches;
  int culled = 0;  // mesh renderers outside the view

  void Clear();
};

class RenderWorld : public RuntimeService {
 public:
  /// The world of the live runtime (created on first use).
  static RenderWorld& Get();

  /// Room for the effects a busy scene keeps live at once, so the first bursts and trails
  /// of play don't regrow the lists.
  RenderWorld() {
    meshes_.reserve(512);
    particles_.reserve(64);
    trails_.reserve(32);
    texts_.reserve(32);
  }

  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  const std::vector<TrailRenderer*>& trails() const { return trails_; }
  const std::vector<TextMesh*>& texts() const { return texts_; }

  /// Cameras in drawing order: target-texture cameras first, then by depth.
  void SortedCameras(std::vector<Camera*>& out) const;

  /// Fills `out` with what `camera` sees (out is cleared first).
  void BuildDrawList(const Camera& camera, DrawList& out);

  // --- registration (components) -------------------------------------------------------
  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  void Add(TrailRenderer* t);
  void Remove(TrailRenderer* t);
  void Add(TextMesh* t);
  void Remove(TextMesh* t);

 private:
  struct SortItem {
    uint64_t key;          // pass, queue, shader
    uint64_t materialId;
    uint64_t meshId;
    uint64_t blockHash;
    float depth;           // view depth: opaque front to back, see-through back to front
    uint64_t order;        // instance id: a stable order for equal depths
    const Mesh* mesh;
    const Material* material;
    const PropertyValues* overrides;
    Matrix4x4 model;
  };
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> meshes_;
  std::vector<ParticleSystem*> particles_;
  std::vector<TrailRenderer*> trails_;
  std::vector<TextMesh*> texts_;
  std::vector<SortItem> items_;
  struct PsItem {
    uint64_t key;
    ParticleSystem* system;
  };
  std::vector<PsItem> psItems_;
};

}  // namespace engine
