// StorePreview3D: the store page's live 3D preview of the selected product.
//
// A skin tab names a preview template whose root carries one of these. The store page
// instantiates it, calls Init() once, then SpawnProduct() for the product to show, and
// puts Texture on its raw image (null: nothing to show there).
//
//   StorePreview3D / DummyStorePreview3D  a camera of its own (previewCamera) renders the
//       product's preview template, placed under prefabParent, into a render target.
//       The template stands far from the level on a layer of its own (PreviewLayer()):
//       the preview camera draws only that layer and the game's camera never draws it.
//   HLStorePreview3D  no render target: the game camera takes the store framing on the
//       ball, which wears the selected skin itself, and the raw image is switched off.
//
// Destroying the preview's object frees its render target once nothing else holds it
// (the page lets go of it when it destroys the preview). Headless runs make the target as
// a CPU-side object only; nothing is drawn and nothing fails.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class Texture;
class Transform;
}  // namespace engine
class ProductData;

class StorePreview3D : public engine::Component {
 public:
  /// Renders the preview; draws into Texture once Init has run (left disabled until then,
  /// so it never draws to the screen).
  engine::Camera* previewCamera = nullptr;
  /// Where SpawnProduct puts the product's object; the preview's own transform when unset.
  engine::Transform* prefabParent = nullptr;
  /// World position the preview moves to in Init: far from anything the game shows.
  engine::Vector3 spawnPosition{};
  /// The render target made by Init (null before, and for previews without a camera).
  std::shared_ptr<engine::Texture> Texture;
  /// The object SpawnProduct made last; empty once destroyed.
  engine::Handle<engine::GameObject> Prefab;

  /// Largest side of the render target in pixels: the page's preview rectangle is never
  /// larger on screen, and a bigger target only costs fill and memory.
  int maxTextureSize = 512;
  /// Width over height of the rectangle that shows the target (the page's raw image).
  float textureAspect = 1;
  /// Bits of the target's depth buffer.
  static constexpr int kDepthBits = 16;

  engine::Transform* PrefabParent() const { return prefabParent; }

  /// Moves to spawnPosition and makes the camera draw into a new render target of
  /// TargetSize(camera's pixel size); without a camera only the move is done.
  virtual void Init();
  /// Destroys the previous product object and builds data's preview template under
  /// prefabParent at local zero, identity rotation and scale 1, on the camera's layer.
  /// Null data or an empty template leaves nothing shown.
  virtual void SpawnProduct(ProductData* data);

  /// Render-target size for a camera drawing `cameraWidth` x `cameraHeight` pixels: as
  /// tall as the camera (at most maxSize), `aspect` wide, both sides within 1..maxSize.
  static void TargetSize(int cameraWidth, int cameraHeight, float aspect, int maxSize, int& width,
                         int& height);
  /// The object layer of render-target previews ("StorePreview"), named on first use.
  static int PreviewLayer();

  void Awake() override;
  void OnDestroy() override;

 private:
  // Live previews: a new one hides those already marked for destruction, whose objects
  // would otherwise stand on its stage (and in its camera) until the end of the frame.
  static inline std::vector<StorePreview3D*> live_;
};

/// The plain render-target preview (the turntable).
class DummyStorePreview3D : public StorePreview3D {};

/// The preview on the ball itself, in the game view.
class HLStorePreview3D : public StorePreview3D {
 public:
  /// Store framing of the game camera, and the page's raw image off.
  void Init() override;
  /// Nothing: the run controller puts the selected skin on the ball.
  void SpawnProduct(ProductData* data) override;
};

/// Turns its object about the vertical axis and lets it float gently (the turntable).
class StorePreviewTurntable : public engine::Component {
 public:
  float degreesPerSecond = 36;
  /// Height of the float and its period in seconds.
  float bobHeight = 0.06f;
  float bobPeriod = 2.6f;

  void Update() override;

 private:
  float angle_ = 0;
  float time_ = 0;
  engine::Vector3 base_{};
  bool baseKnown_ = false;
};

/// Keeps a quad (the turntable's wall) exactly filling a camera's view at a distance
/// along its axis; the quad is a child of the camera, facing it.
class StorePreviewBackdrop : public engine::Component {
 public:
  engine::Camera* view = nullptr;
  float distance = 8;

  void LateUpdate() override;
};

namespace game {
/// Registers "StorePreview.Ball" (HLStorePreview3D) and "StorePreview.Turntable"
/// (DummyStorePreview3D with its camera, backdrop, pedestal and turntable).
void RegisterStorePreviewTemplates();
}  // namespace game
