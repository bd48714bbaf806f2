// Mesh: triangles with positions, normals and texture coordinates, and the built-in meshes
// the game draws (box, sphere, quad and the platform column).
//
// Meshes are CPU data shared through std::shared_ptr; the renderer uploads them to GL
// lazily, so meshes can be made in headless runs. Texture coordinates follow Texture.h:
// v = 0 at the top of a face. Faces wind counter-clockwise seen from outside (the side
// their normal points to).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
  Vector2 uv;
};

class Mesh {
 public:
  /// Bottom of the platform column in its local space (far below any screen).
  static constexpr float kColumnBottom = -60.0f;

  /// A mesh from vertices and triangle indices (three per triangle).
  static std::shared_ptr<Mesh> Create(std::string name, std::vector<MeshVertex> vertices,
                                      std::vector<uint16_t> indices);
  /// Unit cube centred on the origin, one flat normal per face (24 vertices).
  static const std::shared_ptr<Mesh>& Box();
  /// Sphere of radius 0.5 centred on the origin.
  static const std::shared_ptr<Mesh>& Sphere();
  /// A torus centred on the origin: its tube's centre line is a circle of radius `major`
  /// in the plane of the unit vectors `u` and `w` (at right angles; the default is the XY
  /// plane, so the ring faces -z), the tube has radius `tube`; `around` segments along the
  /// circle by `tubeSides` around the tube. Wound like Sphere, so the outside faces out
  /// whatever plane it lies in.
  static std::shared_ptr<Mesh> CreateTorus(std::string name, float major, float tube, int around, int tubeSides,
                                           Vector3 u = {1, 0, 0}, Vector3 w = {0, 1, 0});
  /// 1 x 1 square in the XY plane centred on the origin, facing -z (toward the camera).
  static const std::shared_ptr<Mesh>& Quad();
  /// A platform column: 1 x 1 in x and z, its top face at y = +0.5 like a unit box at the
  /// origin, reaching down to kColumnBottom so it always leaves the bottom of the screen.
  /// Flat faces; the bottom face is left out (never seen).
  static const std::shared_ptr<Mesh>& Column();

  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh();

  const std::string& name() const { return name_; }
  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<uint16_t>& indices() const { return indices_; }
  /// Local bounding box.
  Vector3 boundsMin() const { return boundsMin_; }
  Vector3 boundsMax() const { return boundsMax_; }
  /// Process-wide id, for grouping draws.
  uint64_t id() const { return id_; }

  // --- renderer side ------------------------------------------------------------------
  struct Gpu {
    uint64_t context = 0;
    uint32_t vbo = 0, ibo = 0, vao = 0;
  };
  Gpu& gpu() const { return gpu_; }

 private:
  Mesh() = default;
  std::string name_;
  std::vector<MeshVertex> vertices_;
  std::vector<uint16_t> indices_;
  Vector3 boundsMin_, boundsMax_;
  uint64_t id_ = 0;
  mutable Gpu gpu_;
};

}  // namespace engine
