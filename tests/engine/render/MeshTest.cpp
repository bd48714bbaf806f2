// Built-in meshes: every triangle wound the way the renderer's back-face culling keeps
// (the sphere's way, counter-clockwise seen from outside in the left-handed world), and
// tori lying where they are asked to.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// +1 or -1: the side of each triangle its vertices' normals point to; 0 when the
// triangles of the mesh disagree (some of them would be culled from the outside).
int Winding(const Mesh& mesh) {
  const auto& v = mesh.vertices();
  const auto& idx = mesh.indices();
  int sign = 0;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const MeshVertex &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
    const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
    if (face.sqrMagnitude() < 1e-12f) continue;  // the seam's degenerate slivers
    const float side = Vector3::Dot(face, a.normal + b.normal + c.normal);
    const int s = side > 0 ? 1 : -1;
    if (sign == 0) sign = s;
    else if (s != sign) return 0;
  }
  return sign;
}

TEST(MeshTest, ToriInAnyPlaneAreWoundLikeTheSphereAndLieInThatPlane) {
  const int sphere = Winding(*Mesh::Sphere());
  ASSERT_NE(sphere, 0);
  struct Case {
    Vector3 u, w, axis;
  };
  for (Case c : {Case{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, Case{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                 Case{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}) {
    auto torus = Mesh::CreateTorus("t", 0.5f, 0.05f, 24, 8, c.u, c.w);
    EXPECT_EQ(Winding(*torus), sphere) << c.axis.x << c.axis.y << c.axis.z;
    for (const MeshVertex& p : torus->vertices()) {
      // Within the tube's radius of the plane, and of the centre circle.
      const float height = Vector3::Dot(p.position, c.axis);
      const Vector3 inPlane = p.position - c.axis * height;
      const float fromCircle = std::hypot(inPlane.magnitude() - 0.5f, height);
      ASSERT_NEAR(fromCircle, 0.05f, 1e-4f);
    }
  }
}

}  // namespace
