// Camera: projection, view and screen conversions.
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace engine {

Camera* Camera::main() {
  Runtime* rt = Runtime::Current();
  RenderWorld* world = rt ? rt->FindService<RenderWorld>() : nullptr;
  if (!world) return nullptr;
  Camera* firstScreen = nullptr;
  // A tagged camera wins at once, even one with a target texture; the untagged fallback must draw
  // to the screen, and the first such camera is kept while the search goes on.
  for (Camera* c : world->cameras()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!firstScreen && !c->targetTexture) firstScreen = c;
  }
  return firstScreen;
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const {
  return targetTexture ? targetTexture->height() : Screen::height();
}

float Camera::aspect() const {
  const int w = pixelWidth(), h = pixelHeight();
  // The fixed ratio stands in while the target has no area, which avoids dividing by zero.
  return w > 0 && h > 0 ? float(w) / float(h) : 16.0f / 9.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Vector3 p = transform()->position();
  const Quaternion q = transform()->rotation();
  // The camera's axes become the rows of the rotation, which inverts it, and the last column moves
  // the camera to the origin. Unrotated at (0, 0, -10), the third row ends in 10, so the world
  // origin lies at depth 10.
  const Vector3 r = q * Vector3::right(), u = q * Vector3::up(), f = q * Vector3::forward();
  Matrix4x4 m;
  m.at(0, 0) = r.x; m.at(0, 1) = r.y; m.at(0, 2) = r.z; m.at(0, 3) = -Vector3::Dot(r, p);
  m.at(1, 0) = u.x; m.at(1, 1) = u.y; m.at(1, 2) = u.z; m.at(1, 3) = -Vector3::Dot(u, p);
  m.at(2, 0) = f.x; m.at(2, 1) = f.y; m.at(2, 2) = f.z; m.at(2, 3) = -Vector3::Dot(f, p);
  m.at(3, 0) = 0;   m.at(3, 1) = 0;   m.at(3, 2) = 0;   m.at(3, 3) = 1;
  return m;
}

Matrix4x4 Camera::projectionMatrix() const {
  // Left-handed view space (+z forward) into GL clip space (z from -1 at near to +1 at far).
  const float n = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
  // Pushes the far plane past the near one, as both depth terms below divide by f - n.
  const float f = farClipPlane > n + 1e-3f ? farClipPlane : n + 1e-3f;
  // Cotangent of half the field of view: 90 degrees gives 1. The clamp keeps the angle away from 0
  // and 180 degrees, where this breaks down.
  const float t = 1.0f / std::tan(Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
  Matrix4x4 m;
  for (float& v : m.m) v = 0;
  m.at(0, 0) = t / aspect();
  m.at(1, 1) = t;
  // With the next term, z = n gives clip z = -n and z = f gives f; divided by w = z they become -1
  // and +1.
  m.at(2, 2) = (f + n) / (f - n);
  m.at(2, 3) = -2.0f * f * n / (f - n);
  // Copies view depth into w, so the perspective divide shrinks distant things.
  m.at(3, 2) = 1.0f;
  return m;
}

Matrix4x4 Camera::viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
  const float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // Guards the divisions only; the depth returned is the unmodified v.z, negative for points
  // behind the camera.
  const float z = std::fabs(v.z) > 1e-6f ? v.z : 1e-6f;
  return {0.5f + 0.5f * v.x / (z * t * aspect()), 0.5f + 0.5f * v.y / (z * t), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
  const float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // Undoes WorldToViewportPoint at depth vp.z. With a 90 degree view and aspect 1, (1, 0.5, 10)
  // becomes (10, 0, 10) in view space.
  const Vector3 view{(vp.x * 2 - 1) * vp.z * t * aspect(), (vp.y * 2 - 1) * vp.z * t, vp.z};
  const Quaternion q = transform()->rotation();
  return transform()->position() + q * view;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 vp = WorldToViewportPoint(world);
  return {vp.x * float(pixelWidth()), vp.y * float(pixelHeight()), vp.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const float w = float(pixelWidth()), h = float(pixelHeight());
  return ViewportToWorldPoint({screen.x / w, screen.y / h, screen.z});
}

Vector2 Camera::ScreenPointFromPointer(Vector2 pointer) const {
  // On a target 600 pixels high, pointer y = 0 at the top becomes 600.
  return {pointer.x, float(pixelHeight()) - pointer.y};
}

void Camera::OnEnable() { RenderWorld::Get().Add(this); }

void Camera::OnDisable() {
  if (Runtime* rt = Runtime::Current())
    if (auto* w = rt->FindService<RenderWorld>()) w->Remove(this);
}

}  // namespace engine
