// StorePreview3D: render-target and in-game previews of the store, and their templates.
#include "game/store/StorePreview3D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "game/level/TemplateParts.h"
#include "game/run/CameraController.h"
#include "game/store/ProductData.h"
#include "game/store/UIStorePage.h"

using namespace engine;

namespace {

// Puts a whole tree on one layer, so the preview camera (and only it) draws it.
void SetLayerRecursively(GameObject* go, int layer) {
  go->layer = layer;
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) SetLayerRecursively(t->GetChild(i)->gameObject(), layer);
}

}  // namespace

// --- StorePreview3D ----------------------------------------------------------------------

int StorePreview3D::PreviewLayer() { return LayerMask::Add("StorePreview"); }

void StorePreview3D::TargetSize(int cameraWidth, int cameraHeight, float aspect, int maxSize,
                                int& width, int& height) {
  if (!std::isfinite(aspect) || aspect <= 0) aspect = 1;
  maxSize = std::max(1, maxSize);
  // The largest rectangle of that shape within the camera's pixels and maxSize.
  const float boxW = float(std::clamp(cameraWidth, 1, maxSize));
  const float boxH = float(std::clamp(cameraHeight, 1, maxSize));
  float w = boxW, h = boxH;
  if (boxW / boxH > aspect)
    w = boxH * aspect;
  else
    h = boxW / aspect;
  width = std::clamp(int(std::lround(w)), 1, maxSize);
  height = std::clamp(int(std::lround(h)), 1, maxSize);
}

void StorePreview3D::Awake() { live_.push_back(this); }

void StorePreview3D::Init() {
  for (StorePreview3D* other : live_)
    if (other != this && other->gameObject()->IsDestroying()) other->gameObject()->SetActive(false);
  transform()->SetPosition(spawnPosition);
  if (!previewCamera) {
    Log::Warning("[Store Module] 3D preview without a camera: nothing to render");
    return;
  }
  // The size comes from what the camera would draw without a target.
  previewCamera->targetTexture = nullptr;
  int w = 1, h = 1;
  TargetSize(previewCamera->pixelWidth(), previewCamera->pixelHeight(), textureAspect,
             maxTextureSize, w, h);
  Texture = engine::Texture::CreateRenderTarget(w, h, kDepthBits);
  previewCamera->targetTexture = Texture;
  previewCamera->SetEnabled(true);
}

void StorePreview3D::SpawnProduct(ProductData* data) {
  if (GameObject* previous = Prefab.Get()) {
    // Off at once: the destroy lands at the end of the frame, after this frame's drawing.
    previous->SetActive(false);
    GameObject::Destroy(previous);
  }
  Prefab.Reset();
  if (!data) return;
  const Template& preview = data->PreviewPrefab();
  if (!preview) {
    Log::Warning("[Store Module] product " + data->UniqueId() + " has no preview template");
    return;
  }
  Transform* parent = prefabParent ? prefabParent : transform();
  GameObject* go = Instantiate(preview, parent);
  if (!go) return;
  go->transform()->SetLocalPosition({});
  go->transform()->SetLocalRotation(Quaternion::identity());
  go->transform()->SetLocalScale({1, 1, 1});
  if (previewCamera) SetLayerRecursively(go, previewCamera->gameObject()->layer);
  Prefab = go;
}

void StorePreview3D::OnDestroy() {
  std::erase(live_, this);
  // The camera goes with this object; letting go here frees the target once the page
  // no longer shows it.
  Texture.reset();
  Prefab.Reset();
}

// --- HLStorePreview3D --------------------------------------------------------------------

void HLStorePreview3D::Init() {
  CameraController::OnStoreOpened();
  UIStorePage::DisablePreviewRawImage();
}

void HLStorePreview3D::SpawnProduct(ProductData*) {}

// --- StorePreviewTurntable ---------------------------------------------------------------

void StorePreviewTurntable::Update() {
  if (!baseKnown_) {
    base_ = transform()->localPosition();
    baseKnown_ = true;
  }
  // Real time: the store may be open while the game's time is slowed or stopped.
  const float dt = Time::unscaledDeltaTime();
  angle_ = std::fmod(angle_ + degreesPerSecond * dt, 360.0f);
  time_ = std::fmod(time_ + dt, bobPeriod > 0 ? bobPeriod : 1.0f);
  const float phase = bobPeriod > 0 ? time_ / bobPeriod : 0;
  transform()->SetLocalEulerAngles({0, angle_, 0});
  transform()->SetLocalPosition(base_ + Vector3{0, bobHeight * std::sin(phase * 2 * Mathf::PI), 0});
}

// --- StorePreviewBackdrop ----------------------------------------------------------------

void StorePreviewBackdrop::LateUpdate() {
  if (!view) return;
  const float height = 2 * distance * std::tan(view->fieldOfView * 0.5f * Mathf::Deg2Rad);
  transform()->SetLocalPosition({0, 0, distance});
  transform()->SetLocalScale({height * view->aspect(), height, 1});
}

// --- templates ---------------------------------------------------------------------------

namespace game {

namespace {

// A soft round spot: white, opaque in the middle and fading to nothing at the rim. One
// texture for the whole process, tinted by each material.
std::shared_ptr<engine::Texture> SoftSpotTexture() {
  static std::shared_ptr<engine::Texture> spot = [] {
    constexpr int kSize = 64;
    std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float dx = (float(x) + 0.5f) / kSize * 2 - 1, dy = (float(y) + 0.5f) / kSize * 2 - 1;
        const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
        const float k = 1 - r * r * (3 - 2 * r);  // smooth fall-off to 0 at the rim
        uint8_t* p = &px[(size_t(y) * kSize + size_t(x)) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = uint8_t(std::lround(255 * k));
      }
    return engine::Texture::Create(kSize, kSize, px.data());
  }();
  return spot;
}

// The turntable's wall: night blue, lighter at the top, with a cool light on it behind
// the product (baked in, so the light costs no pass of its own) and rounded corners (clear
// outside them, so the page shows a rounded panel rather than a box).
std::shared_ptr<engine::Texture> WallTexture() {
  static std::shared_ptr<engine::Texture> wall = [] {
    constexpr int kSize = 128;
    constexpr float kRadius = 5;  // corner radius in texels: the page frame's inner rounding
    const Color top = Color::FromRGBA8(48, 58, 116), bottom = Color::FromRGBA8(20, 24, 54);
    const Color light = Color::FromRGBA8(120, 140, 230);
    constexpr float kLightX = 0.5f, kLightY = 0.42f, kLightRadius = 0.55f, kLightStrength = 0.5f;
    std::vector<uint8_t> px(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
        // Distance outside the rounded rectangle, in texels (negative inside).
        const float cx = std::max(std::max(kRadius - fx, fx - (kSize - kRadius)), 0.0f);
        const float cy = std::max(std::max(kRadius - fy, fy - (kSize - kRadius)), 0.0f);
        const float outside = std::sqrt(cx * cx + cy * cy) - kRadius;
        const float alpha = std::clamp(0.5f - outside, 0.0f, 1.0f);
        const float k = fy / kSize;
        const float dx = fx / kSize - kLightX, dy = fy / kSize - kLightY;
        const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy) / kLightRadius);
        const float glow = kLightStrength * (1 - r * r * (3 - 2 * r));
        uint8_t* p = &px[(size_t(y) * kSize + size_t(x)) * 4];
        const float rgb[3] = {top.r + (bottom.r - top.r) * k, top.g + (bottom.g - top.g) * k,
                              top.b + (bottom.b - top.b) * k};
        const float lit[3] = {light.r, light.g, light.b};
        for (int c = 0; c < 3; ++c)
          p[c] = uint8_t(std::lround(255 * std::clamp(rgb[c] + (lit[c] - rgb[c]) * glow, 0.0f, 1.0f)));
        p[3] = uint8_t(std::lround(255 * alpha));
      }
    return engine::Texture::Create(kSize, kSize, px.data());
  }();
  return wall;
}

std::shared_ptr<Material> SoftSpot(Color tint, const char* name) {
  auto m = Material::Create(Shader::UnlitTexture(), name);
  m->SetTexture("_MainTex", SoftSpotTexture());
  m->SetMainColor(tint);
  return m;
}

// Colours of the stage: a night-blue wall with rounded corners (the target is clear only
// outside them), a cool light on it behind the product with a warm core, and a pale stone
// pedestal. The wall is opaque, so the game's own ball behind the page never shows
// through the preview.
const Color kStageBackground = Color::FromRGBA8(28, 34, 70, 0);
constexpr float kWallDistance = 8;  // nearer than the level's fog ever starts (9.5)
const Color kStageWarmLight = Color::FromRGBA8(255, 210, 160, 70);
const Color kPedestalTop = Color::FromRGBA8(86, 98, 168);
const Color kPedestalSide = Color::FromRGBA8(52, 60, 118);
const Color kPedestalRim = Color::FromRGBA8(150, 190, 255);
const Color kShadow = Color::FromRGBA8(8, 10, 28, 170);

// Far below and behind the level's start: no game camera ever looks there.
const Vector3 kTurntablePosition{-500, -400, 0};

GameObject* BuildTurntable(Transform* parent) {
  const int layer = StorePreview3D::PreviewLayer();
  GameObject* root = GameObject::Create("StorePreview.Turntable", parent);
  auto* preview = root->AddComponent<DummyStorePreview3D>();
  preview->spawnPosition = kTurntablePosition;

  GameObject* camGo = GameObject::Create("PreviewCamera", root->transform());
  camGo->transform()->SetLocalPosition({0, 0.62f, -4.5f});
  camGo->transform()->SetLocalEulerAngles({9, 0, 0});  // looking a little down on the pedestal
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 30;
  cam->nearClipPlane = 0.3f;
  cam->farClipPlane = 30;
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = kStageBackground;
  cam->cullingMask = RenderLayers::Bit(layer);
  cam->depth = -10;
  cam->SetEnabled(false);  // until Init gives it a target
  preview->previewCamera = cam;
  auto wallMat = Material::Create(Shader::UnlitTexture(), "PreviewWall");
  wallMat->SetTexture("_MainTex", WallTexture());
  wallMat->SetRenderQueue(RenderQueue::kTransparent - 100);  // behind every see-through part
  GameObject* wall = Part("Wall", camGo->transform(), Mesh::Quad(), wallMat, {0, 0, kWallDistance}, {1, 1, 1});
  auto* fit = wall->AddComponent<StorePreviewBackdrop>();
  fit->view = cam;
  fit->distance = kWallDistance;

  // A warm core to the wall's light, right behind the product.
  GameObject* stage = GameObject::Create("Stage", root->transform());
  Part("WarmLight", stage->transform(), Mesh::Quad(), SoftSpot(kStageWarmLight, "PreviewWarmLight"),
       {0, 0.1f, 3.0f}, {2.9f, 2.9f, 1});
  // Pedestal: a low round stone with a glowing rim, and a soft shadow under the product.
  Part("Pedestal", stage->transform(), Mesh::Sphere(), Unlit(kPedestalSide, "PreviewPedestal"),
       {0, -0.8f, 0}, {1.55f, 0.34f, 1.55f});
  Part("PedestalTop", stage->transform(), Mesh::Sphere(), Unlit(kPedestalTop, "PreviewPedestalTop"),
       {0, -0.7f, 0}, {1.38f, 0.22f, 1.38f});
  Part("PedestalRim", stage->transform(), Mesh::Sphere(), Glow(kPedestalRim, 0.35f, false, "PreviewPedestalRim"),
       {0, -0.76f, 0}, {1.68f, 0.2f, 1.68f});
  Part("Shadow", stage->transform(), Mesh::Quad(), SoftSpot(kShadow, "PreviewShadow"),
       {0, -0.585f, 0}, {1.0f, 1.0f, 1}, {90, 0, 0});

  // The product stands on the turntable, its centre half a unit above the pedestal.
  GameObject* table = GameObject::Create("Turntable", root->transform());
  table->AddComponent<StorePreviewTurntable>();
  preview->prefabParent = table->transform();

  SetLayerRecursively(root, layer);
  return root;
}

GameObject* BuildBallPreview(Transform* parent) {
  GameObject* root = GameObject::Create("StorePreview.Ball", parent);
  root->AddComponent<HLStorePreview3D>();
  return root;
}

}  // namespace

void RegisterStorePreviewTemplates() {
  Templates::Register("StorePreview.Ball", BuildBallPreview);
  Templates::Register("StorePreview.Turntable", BuildTurntable);
}

}  // namespace game
