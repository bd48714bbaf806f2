// Mesh: built-in geometry and GL buffer bookkeeping.
#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/GlContext.h"

namespace engine {

namespace {

uint64_t gNextMeshId = 0;

// Adds a flat quad face: corners a, b, c, d counter-clockwise seen from the normal side,
// a at the face's top-left.
void AddFace(std::vector<MeshVertex>& v, std::vector<uint16_t>& idx, Vector3 a, Vector3 b,
             Vector3 c, Vector3 d, Vector3 n) {
  const uint16_t base = uint16_t(v.size());
  v.push_back({a, n, {0, 0}});
  v.push_back({b, n, {0, 1}});
  v.push_back({c, n, {1, 1}});
  v.push_back({d, n, {1, 0}});
  idx.insert(idx.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base,
                         uint16_t(base + 2), uint16_t(base + 3)});
}

// A box from lo to hi with flat faces; the bottom face only when asked.
std::shared_ptr<Mesh> MakeBox(const char* name, Vector3 lo, Vector3 hi, bool bottom) {
  std::vector<MeshVertex> v;
  std::vector<uint16_t> i;
  const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  // Seen from outside, counter-clockwise; world is left-handed (z away from the camera),
  // so "counter-clockwise" is judged with x right, y up, looking along -normal.
  AddFace(v, i, {x0, y1, z0}, {x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {0, 0, -1});  // front
  AddFace(v, i, {x1, y1, z1}, {x1, y0, z1}, {x0, y0, z1}, {x0, y1, z1}, {0, 0, 1});   // back
  AddFace(v, i, {x0, y1, z1}, {x0, y0, z1}, {x0, y0, z0}, {x0, y1, z0}, {-1, 0, 0});  // left
  AddFace(v, i, {x1, y1, z0}, {x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {1, 0, 0});   // right
  AddFace(v, i, {x0, y1, z1}, {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {0, 1, 0});   // top
  if (bottom)
    AddFace(v, i, {x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, {0, -1, 0});
  return Mesh::Create(name, std::move(v), std::move(i));
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Create(std::string name, std::vector<MeshVertex> vertices,
                                   std::vector<uint16_t> indices) {
  std::shared_ptr<Mesh> m(new Mesh());
  m->name_ = std::move(name);
  m->vertices_ = std::move(vertices);
  // Indices pointing past the vertices would read out of bounds on the GPU: drop them.
  const size_t n = m->vertices_.size();
  indices.resize(indices.size() - indices.size() % 3);
  std::vector<uint16_t> clean;
  clean.reserve(indices.size());
  for (size_t t = 0; t + 2 < indices.size(); t += 3)
    if (indices[t] < n && indices[t + 1] < n && indices[t + 2] < n)
      clean.insert(clean.end(), {indices[t], indices[t + 1], indices[t + 2]});
  m->indices_ = std::move(clean);
  if (!m->vertices_.empty()) {
    m->boundsMin_ = m->boundsMax_ = m->vertices_[0].position;
    for (const MeshVertex& v : m->vertices_) {
      m->boundsMin_ = {std::min(m->boundsMin_.x, v.position.x),
                       std::min(m->boundsMin_.y, v.position.y),
                       std::min(m->boundsMin_.z, v.position.z)};
      m->boundsMax_ = {std::max(m->boundsMax_.x, v.position.x),
                       std::max(m->boundsMax_.y, v.position.y),
                       std::max(m->boundsMax_.z, v.position.z)};
    }
  }
  m->id_ = ++gNextMeshId;
  return m;
}

Mesh::~Mesh() {
  if (gpu_.context != 0 && gpu_.context == GlContext::current()) {
    if (gpu_.vao) glDeleteVertexArrays(1, &gpu_.vao);
    if (gpu_.vbo) glDeleteBuffers(1, &gpu_.vbo);
    if (gpu_.ibo) glDeleteBuffers(1, &gpu_.ibo);
  }
}

const std::shared_ptr<Mesh>& Mesh::Box() {
  static std::shared_ptr<Mesh> box = MakeBox("Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true);
  return box;
}

const std::shared_ptr<Mesh>& Mesh::Column() {
  static std::shared_ptr<Mesh> column =
      MakeBox("Column", {-0.5f, kColumnBottom, -0.5f}, {0.5f, 0.5f, 0.5f}, false);
  return column;
}

const std::shared_ptr<Mesh>& Mesh::Quad() {
  static std::shared_ptr<Mesh> quad = [] {
    std::vector<MeshVertex> v;
    std::vector<uint16_t> i;
    AddFace(v, i, {-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0},
            {0, 0, -1});
    return Mesh::Create("Quad", std::move(v), std::move(i));
  }();
  return quad;
}

std::shared_ptr<Mesh> Mesh::CreateTorus(std::string name, float major, float tube, int around, int tubeSides,
                                        Vector3 u, Vector3 w) {
  // The tube turns toward u x w: with that side the quads below face out (in the XY
  // plane it is +z; in the XZ plane it is -y).
  const Vector3 side = Vector3::Cross(u, w);
  std::vector<MeshVertex> v;
  std::vector<uint16_t> idx;
  for (int i = 0; i <= around; ++i) {
    const float a = 2 * Mathf::PI * float(i) / float(around);
    const Vector3 out = u * std::cos(a) + w * std::sin(a);
    for (int j = 0; j <= tubeSides; ++j) {
      const float b = 2 * Mathf::PI * float(j) / float(tubeSides);
      const Vector3 n = out * std::cos(b) + side * std::sin(b);
      v.push_back({out * major + n * tube, n, {float(i) / float(around), float(j) / float(tubeSides)}});
    }
  }
  const int row = tubeSides + 1;
  for (int i = 0; i < around; ++i)
    for (int j = 0; j < tubeSides; ++j) {
      const uint16_t a = uint16_t(i * row + j), b = uint16_t(a + row);
      const uint16_t c = uint16_t(b + 1), d = uint16_t(a + 1);
      idx.insert(idx.end(), {a, d, c, a, c, b});
    }
  return Create(std::move(name), std::move(v), std::move(idx));
}

const std::shared_ptr<Mesh>& Mesh::Sphere() {
  static std::shared_ptr<Mesh> sphere = [] {
    constexpr int kRings = 16, kSegments = 24;
    std::vector<MeshVertex> v;
    std::vector<uint16_t> idx;
    for (int r = 0; r <= kRings; ++r) {
      const float polar = Mathf::PI * float(r) / kRings;  // 0 at the top
      for (int s = 0; s <= kSegments; ++s) {
        const float az = 2 * Mathf::PI * float(s) / kSegments;
        const Vector3 n{std::sin(polar) * std::cos(az), std::cos(polar),
                        std::sin(polar) * std::sin(az)};
        v.push_back({n * 0.5f, n, {float(s) / kSegments, float(r) / kRings}});
      }
    }
    const int row = kSegments + 1;
    for (int r = 0; r < kRings; ++r)
      for (int s = 0; s < kSegments; ++s) {
        const uint16_t a = uint16_t(r * row + s), b = uint16_t(a + row);
        const uint16_t c = uint16_t(b + 1), d = uint16_t(a + 1);
        // Counter-clockwise seen from outside in the left-handed world.
        idx.insert(idx.end(), {a, b, c, a, c, d});
      }
    return Mesh::Create("Sphere", std::move(v), std::move(idx));
  }();
  return sphere;
}

}  // namespace engine
