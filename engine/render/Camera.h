// Camera: a perspective view of the world, drawn by the renderer every frame.
//
// World: x right, y up, z away from the viewer; an unrotated camera looks along +z.
// Screen points are in pixels of the camera's target with the origin at the BOTTOM-left
// and y up (z = depth in world units along the view axis). Input's pointer positions are
// top-left with y down: use ScreenPointFromPointer to convert.
// Viewport points run from (0, 0) at the bottom-left to (1, 1) at the top-right.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderLayers.h"

namespace engine {

class Texture;

enum class CameraClearFlags : uint8_t {
  SolidColor,  // clear colour and depth
  Depth,       // keep colour, clear depth (a camera drawn over another)
  Nothing,
};

class Camera : public Component {
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  /// Cameras draw in increasing depth; cameras with a target texture draw first.
  float depth = 0.0f;
  /// Layers this camera draws (RenderLayers::Bit(layer) bits).
  uint32_t cullingMask = RenderLayers::kEverything;
  /// When set, the camera draws into this render target (Texture::CreateRenderTarget)
  /// instead of the screen.
  std::shared_ptr<Texture> targetTexture;

  /// The main camera: the first enabled camera tagged "MainCamera", else the first enabled
  /// camera that draws to the screen; null when there is none.
  static Camera* main();

  /// Size of what the camera draws into, in pixels (the screen or the target texture).
  int pixelWidth() const;
  int pixelHeight() const;
  /// Width over height of the target; the screen's aspect for screen cameras, so framing
  /// code can adapt to the window.
  float aspect() const;

  /// World to view space (camera at the origin looking along +z, scale ignored).
  Matrix4x4 worldToCameraMatrix() const;
  /// View space to GL clip space.
  Matrix4x4 projectionMatrix() const;
  /// Projection times view.
  Matrix4x4 viewProjectionMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// The world point seen at screen point (x, y) at depth z in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  /// Converts an Input pointer position (top-left origin, y down) to a screen point.
  Vector2 ScreenPointFromPointer(Vector2 pointer) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderWorld;
  int worldIndex_ = -1;
};

}  // namespace engine
