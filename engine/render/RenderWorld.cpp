// RenderWorld: registration, culling, sorting and batching.
#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PackedColor.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

namespace {

// The index kept in the component doubles as its "registered" flag: negative means not in a list,
// so adding twice changes nothing.
template <class T> void AddTo(std::vector<T*>& list, T* c, int& index) {
  if (index >= 0) return;
  index = int(list.size());
  list.push_back(c);
}

// `slot` gives access to a component's index (RenderWorld is the friend, not this helper).
template <class T, class Slot> void RemoveFrom(std::vector<T*>& list, int& index, Slot slot) {
  // Constant-time removal: the last entry moves into the gap, so list order is not kept. Removing
  // A from [A, B, C] gives [C, B], with C's index now 0. An unregistered component is ignored.
  if (index < 0 || size_t(index) >= list.size()) return;
  T* last = list.back();
  list[size_t(index)] = last;
  slot(last) = index;
  list.pop_back();
  // Must come after the slot update: when the removed component is itself the last entry, that
  // update writes its old index back, and this line then clears it.
  index = -1;
}

// The six planes of the view volume (a, b, c, d with a*x + b*y + c*z + d >= 0 inside).
struct Frustum {
  float p[6][4];
  explicit Frustum(const Matrix4x4& vp) {
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. Row 3 plus row i
    // gives the lower plane of axis i, row 3 minus row i the upper one. The planes are not
    // normalized, because the test below needs just a sign.
    for (int i = 0; i < 3; ++i)
      for (int s = 0; s < 2; ++s) {
        float* pl = p[i * 2 + s];
        const float sign = s == 0 ? 1.0f : -1.0f;
        for (int c = 0; c < 4; ++c) pl[c] = vp.at(3, c) + sign * vp.at(i, c);
      }
  }
  // A box given by its centre and half-extents along the world axes.
  bool Visible(Vector3 c, Vector3 e) const {
    for (const auto& pl : p) {
      const float d = pl[0] * c.x + pl[1] * c.y + pl[2] * c.z + pl[3];
      // The box's reach along the plane normal. For the plane x + 1 >= 0 and a centre at x = -1.5,
      // d is -0.5: a half-extent of 0.6 still touches the inside, 0.4 is rejected.
      const float r = std::fabs(pl[0]) * e.x + std::fabs(pl[1]) * e.y + std::fabs(pl[2]) * e.z;
      if (d + r < 0) return false;
    }
    // The test is conservative: a box outside the volume near an edge may pass every plane. That
    // costs a wasted draw but never drops a visible box.
    return true;
  }
};

// World-axis box around a local box under a model matrix.
void WorldBox(const Matrix4x4& m, Vector3 lo, Vector3 hi, Vector3& center, Vector3& extent) {
  const Vector3 c{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  const Vector3 e{(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f};
  center = {m.at(0, 0) * c.x + m.at(0, 1) * c.y + m.at(0, 2) * c.z + m.at(0, 3),
            m.at(1, 0) * c.x + m.at(1, 1) * c.y + m.at(1, 2) * c.z + m.at(1, 3),
            m.at(2, 0) * c.x + m.at(2, 1) * c.y + m.at(2, 2) * c.z + m.at(2, 3)};
  // Absolute matrix entries keep the half-extents positive under rotation and mirroring. A quarter
  // turn about z takes local half-extents (2, 1, 1) to (1, 2, 1).
  extent = {std::fabs(m.at(0, 0)) * e.x + std::fabs(m.at(0, 1)) * e.y + std::fabs(m.at(0, 2)) * e.z,
            std::fabs(m.at(1, 0)) * e.x + std::fabs(m.at(1, 1)) * e.y + std::fabs(m.at(1, 2)) * e.z,
            std::fabs(m.at(2, 0)) * e.x + std::fabs(m.at(2, 1)) * e.y + std::fabs(m.at(2, 2)) * e.z};
}

// Queues from this value up sort back to front within a group, lower ones front to back.
constexpr int kTransparentQueue = 2500;

// Packs the sort order into one number: pass from bit 60, queue in bits 44 to 55, shader index
// from bit 36. Clamping the queue to 4095 keeps it in its twelve bits; a shader index below 256
// stays clear of the queue.
uint64_t MeshKey(int pass, const Material& mat) {
  const int queue = std::clamp(mat.renderQueue(), 0, 4095);
  return (uint64_t(pass) << 60) | (uint64_t(queue) << 44) | (uint64_t(mat.shader()->index()) << 36);
}

}  // namespace

void DrawList::Clear() {
  instances.clear();
  meshBatches.clear();
  particles.clear();
  particleBatches.clear();
  trailVertices.clear();
  trailBatches.clear();
  culled = 0;
}

// Dereferences the current runtime, so one must be live.
RenderWorld& RenderWorld::Get() { return Runtime::Current()->Service<RenderWorld>(); }

void RenderWorld::Add(Camera* c) { AddTo(cameras_, c, c->worldIndex_); }
void RenderWorld::Remove(Camera* c) { RemoveFrom(cameras_, c->worldIndex_, [](auto* x) -> int& { return x->worldIndex_; }); }
void RenderWorld::Add(MeshRenderer* r) { AddTo(meshes_, r, r->worldIndex_); }
void RenderWorld::Remove(MeshRenderer* r) { RemoveFrom(meshes_, r->worldIndex_, [](auto* x) -> int& { return x->worldIndex_; }); }
void RenderWorld::Add(ParticleSystem* p) { AddTo(particles_, p, p->worldIndex_); }
void RenderWorld::Remove(ParticleSystem* p) { RemoveFrom(particles_, p->worldIndex_, [](auto* x) -> int& { return x->worldIndex_; }); }
void RenderWorld::Add(TrailRenderer* t) { AddTo(trails_, t, t->worldIndex_); }
void RenderWorld::Remove(TrailRenderer* t) { RemoveFrom(trails_, t->worldIndex_, [](auto* x) -> int& { return x->worldIndex_; }); }
void RenderWorld::Add(TextMesh* t) { AddTo(texts_, t, t->worldIndex_); }
void RenderWorld::Remove(TextMesh* t) { RemoveFrom(texts_, t->worldIndex_, [](auto* x) -> int& { return x->worldIndex_; }); }

void RenderWorld::SortedCameras(std::vector<Camera*>& out) const {
  out.clear();
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled()) out.push_back(c);
  // Cameras that draw into textures go first, so screen cameras can show this frame's result. The
  // instance id settles equal depths, because std::sort alone gives no fixed order for ties.
  std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    const bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
    if (at != bt) return at;
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->GetInstanceID() < b->GetInstanceID();
  });
}

// Collects visible items, sorts them so that equal state is adjacent, then merges neighbours into
// batches. The scratch lists are members, so calls on one world must not overlap. The result holds
// raw pointers to meshes, materials, textures and property values, so use it before any of them
// change or go away.
void RenderWorld::BuildDrawList(const Camera& camera, DrawList& out) {
  out.Clear();
  const uint32_t mask = camera.cullingMask;
  const Frustum frustum(camera.viewProjectionMatrix());
  const Vector3 camPos = camera.transform()->position();
  const Vector3 camFwd = camera.transform()->rotation() * Vector3::forward();

  // --- meshes and texts: cull, then sort so equal (material, mesh, overrides) are adjacent
  items_.clear();
  for (MeshRenderer* r : meshes_) {
    if (!r->mesh || !r->sharedMaterial || r->mesh->indices().empty()) continue;
    const int layer = r->gameObject()->layer;
    if (!(mask & RenderLayers::Bit(layer))) continue;
    const Matrix4x4 model = r->transform()->localToWorldMatrix();
    Vector3 c, e;
    // The world box serves twice: for culling, and its centre gives the sort depth along the
    // camera's forward axis.
    WorldBox(model, r->mesh->boundsMin(), r->mesh->boundsMax(), c, e);
    if (!frustum.Visible(c, e)) {
      ++out.culled;
      continue;
    }
    const Material& mat = *r->sharedMaterial;
    const bool hasBlock = r->HasPropertyBlock();
    items_.push_back(SortItem{MeshKey(RenderLayers::PassOf(layer), mat), mat.id(),
                              r->mesh->id(), hasBlock ? r->propertyBlockHash() : 0,
                              Vector3::Dot(camFwd, c - camPos), r->GetInstanceID(), r->mesh.get(), &mat,
                              hasBlock ? &r->propertyBlock().values() : nullptr, model});
  }
  // Texts share the mesh path as quads without overrides. They are not tested against the frustum,
  // so they never add to the culled count.
  for (TextMesh* t : texts_) {
    if (!t->rasterOk_ || !t->material_) continue;
    const int layer = t->gameObject()->layer;
    if (!(mask & RenderLayers::Bit(layer))) continue;
    const Vector2 off = t->anchorOffset();
    const Vector2 size = t->worldSize_;
    // Stretches the quad to the text's world size and shifts it by the anchor offset. It stands to
    // the right of the object's matrix, so it applies first, in the text's local space.
    Matrix4x4 local = Matrix4x4::identity();
    local.at(0, 0) = size.x;
    local.at(1, 1) = size.y;
    local.at(0, 3) = off.x;
    local.at(1, 3) = off.y;
    const Matrix4x4 model = t->transform()->localToWorldMatrix() * local;
    const Mesh& quad = *Mesh::Quad();
    const Material& mat = *t->material_;
    // The translation column is where the quad's local origin lands in the world; it stands in for
    // a box centre when sorting by depth.
    const Vector3 at{model.at(0, 3), model.at(1, 3), model.at(2, 3)};
    items_.push_back(SortItem{MeshKey(RenderLayers::PassOf(layer), mat), mat.id(), quad.id(), 0,
                              Vector3::Dot(camFwd, at - camPos), t->GetInstanceID(), &quad, &mat, nullptr, model});
  }
  // Depth is compared after key, material, mesh and override hash, so it orders objects just
  // within a group that agrees on these. The instance id makes the order repeatable from frame to
  // frame.
  std::sort(items_.begin(), items_.end(), [](const SortItem& a, const SortItem& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.materialId != b.materialId) return a.materialId < b.materialId;
    if (a.meshId != b.meshId) return a.meshId < b.meshId;
    if (a.blockHash != b.blockHash) return a.blockHash < b.blockHash;
    // Inside a batch: opaque front to back (fewer hidden pixels shaded), see-through back
    // to front (blending order).
    if (a.depth != b.depth) {
      // Reads the queue back out of the key: a queue of 3000 comes out as 3000 whatever the pass
      // or shader, and counts as see-through.
      const bool seeThrough = ((a.key >> 44) & 0xfff) >= uint64_t(kTransparentQueue);
      return seeThrough ? a.depth > b.depth : a.depth < b.depth;
    }
    return a.order < b.order;
  });
  for (const SortItem& it : items_) {
    bool extend = false;
    if (!out.meshBatches.empty()) {
      const MeshBatch& last = out.meshBatches.back();
      // Overrides are compared by value as well as by pointer, since equal hashes bring blocks
      // together without proving them equal. Two renderers with separate but matching blocks can
      // thus share a draw.
      extend = last.mesh == it.mesh && last.material == it.material &&
               last.pass == uint8_t(it.key >> 60) &&
               (last.overrides == it.overrides ||
                (last.overrides && it.overrides && last.overrides->SameAs(*it.overrides)));
    }
    if (!extend)
      out.meshBatches.push_back(MeshBatch{it.mesh, it.material, it.overrides,
                                          uint32_t(out.instances.size()), 0,
                                          uint8_t(it.key >> 60)});
    MeshInstance inst;
    std::copy(std::begin(it.model.m), std::end(it.model.m), inst.model);
    out.instances.push_back(inst);
    // A new batch starts with a count of zero and points at the instance pushed just after it, so
    // this one increment serves new and extended batches alike.
    ++out.meshBatches.back().instanceCount;
  }

  // --- trails: one triangle list per pass and blend mode
  for (int pass = 0; pass < RenderLayers::kPassCount; ++pass)
    for (BlendMode blend : {BlendMode::Opaque, BlendMode::Alpha, BlendMode::Additive}) {
      // Vertices of matching trails follow each other from here, so one range covers them all.
      // Every pass and blend pair scans the trail list again.
      const uint32_t first = uint32_t(out.trailVertices.size());
      for (TrailRenderer* t : trails_) {
        const int layer = t->gameObject()->layer;
        if (t->blendMode != blend || RenderLayers::PassOf(layer) != pass) continue;
        if (!(mask & RenderLayers::Bit(layer))) continue;
        const int n = t->count_;
        // While the trail is emitting, its current position is added as a final point with age
        // zero, so the ribbon reaches the object between stored points.
        const bool head = t->hasCurrent_ && t->emitting;
        const int total = n + (head ? 1 : 0);
        if (total < 2) continue;
        const double now = t->Now();
        // The floor keeps the age division below finite for a zero or negative lifetime.
        const float life = t->time > 1e-4f ? t->time : 1e-4f;
        auto pointAt = [&](int i) { return i < n ? t->At(i).position : t->current_; };
        auto ageAt = [&](int i) { return i < n ? float(now - t->At(i).time) : 0.0f; };
        Vector3 prevSide{0, 0, 0};
        Vector3 pa, sa;
        uint32_t ca = 0;
        for (int i = 0; i < total; ++i) {
          const Vector3 p = pointAt(i);
          // The direction runs from the previous point to the next; at either end the clamped
          // index makes it a one-sided difference.
          const Vector3 tangent = pointAt(std::min(i + 1, total - 1)) - pointAt(std::max(i - 1, 0));
          // A vector across both the trail and the line to the camera turns the ribbon's flat side
          // to the viewer.
          Vector3 side = Vector3::Cross(tangent, camPos - p).normalized();
          // A unit vector has squared length 1, so a smaller value means the points coincide or
          // the trail runs straight at the camera. The last good side is reused; with none yet,
          // the width there is zero.
          if (side.sqrMagnitude() < 0.5f) side = prevSide;
          prevSide = side;
          const float tt = Mathf::Clamp01(ageAt(i) / life);
          const float half = 0.5f * t->widthMultiplier * t->widthCurve.Evaluate(tt);
          const Vector3 s = side * half;
          const uint32_t col = PackRGBA8(t->colorGradient.Evaluate(tt));
          if (i > 0) {
            // Runs from 0 at the first point to 1 at the last. With five points, the segment
            // ending at i = 2 spans 0.25 to 0.5.
            const float u0 = float(i - 1) / float(total - 1), u1 = float(i) / float(total - 1);
            const Vector3 a0 = pa - sa, a1 = pa + sa, b0 = p - s, b1 = p + s;
            // Two triangles per segment. They start from the previous point's saved edge, so
            // neighbouring segments join without gaps; five points give 24 vertices.
            const TrailVertex v[6] = {{a0.x, a0.y, a0.z, u0, 0, ca}, {a1.x, a1.y, a1.z, u0, 1, ca},
                                      {b1.x, b1.y, b1.z, u1, 1, col}, {a0.x, a0.y, a0.z, u0, 0, ca},
                                      {b1.x, b1.y, b1.z, u1, 1, col}, {b0.x, b0.y, b0.z, u1, 0, col}};
            out.trailVertices.insert(out.trailVertices.end(), std::begin(v), std::end(v));
          }
          pa = p;
          sa = s;
          ca = col;
        }
      }
      const uint32_t count = uint32_t(out.trailVertices.size()) - first;
      if (count > 0) out.trailBatches.push_back(TrailBatch{blend, uint8_t(pass), first, count});
    }

  // --- particles: one instanced draw per pass, blend mode and texture
  psItems_.clear();
  for (ParticleSystem* ps : particles_) {
    // Skipping empty systems here also keeps zero-instance batches out of the list.
    if (ps->count_ == 0) continue;
    const int layer = ps->gameObject()->layer;
    if (!(mask & RenderLayers::Bit(layer))) continue;
    const uint64_t key = (uint64_t(RenderLayers::PassOf(layer)) << 60) |
                         (uint64_t(ps->renderer.blendMode) << 56);
    psItems_.push_back(PsItem{key, ps});
  }
  std::sort(psItems_.begin(), psItems_.end(), [](const PsItem& a, const PsItem& b) {
    if (a.key != b.key) return a.key < b.key;
    const Texture* ta = a.system->renderer.texture.get();
    const Texture* tb = b.system->renderer.texture.get();
    // std::less gives a total order even for unrelated pointers. Which texture comes first does
    // not matter here, just that equal ones are adjacent.
    if (ta != tb) return std::less<const Texture*>()(ta, tb);
    return a.system->GetInstanceID() < b.system->GetInstanceID();
  });
  for (const PsItem& it : psItems_) {
    ParticleSystem& ps = *it.system;
    const Texture* tex = ps.renderer.texture.get();
    const uint8_t pass = uint8_t(it.key >> 60);
    if (out.particleBatches.empty() || out.particleBatches.back().texture != tex ||
        out.particleBatches.back().blend != ps.renderer.blendMode ||
        out.particleBatches.back().pass != pass)
      out.particleBatches.push_back(
          ParticleBatch{tex, ps.renderer.blendMode, pass, uint32_t(out.particles.size()), 0});
    // Local-space particles follow their object, so their positions are moved to world space here.
    // Their size is passed on unscaled.
    const bool local = ps.main.simulationSpace == ParticleSimulationSpace::Local;
    Matrix4x4 toWorld;
    if (local) toWorld = ps.transform()->localToWorldMatrix();
    for (int i = 0; i < ps.count_; ++i) {
      const ParticleSystem::Particle& p = ps.pool_[size_t(i)];
      const Vector3 w = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
      out.particles.push_back(ParticleInstance{w.x, w.y, w.z, p.size, PackRGBA8(p.color),
                                               p.rotation * Mathf::Deg2Rad});
    }
    // Systems that agree on pass, blend and texture share a draw: 10 and 5 live particles make one
    // batch of 15.
    out.particleBatches.back().instanceCount += uint32_t(ps.count_);
  }
}

}  // namespace engine
