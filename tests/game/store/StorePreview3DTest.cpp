// The store's 3D previews, headless: the turntable's render target and camera, replacing
// the shown product, freeing the target with the preview, the layers that keep the
// turntable and the level out of each other's cameras, and the ball preview's store
// framing on the real game scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/core/Assets.h"
#include "engine/core/JsonRead.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/run/CameraController.h"
#include "game/shell/AdsManager.h"
#include "game/store/StoreController.h"
#include "game/store/StoreDatabase.h"
#include "game/store/UIStoreItem.h"
#include "game/store/UIStoreItemsGrid.h"
#include "game/store/UIStorePage.h"
#include "game/ui/UIController.h"
#include "game/run/PlayerController.h"
#include "game/scenes/Scenes.h"
#include "game/store/ProductData.h"
#include "game/store/StorePreview3D.h"
#include "tests/game/store/ShippedStore.h"
#include "tests/support/FreshData.h"
#include "tests/support/SteppedRuntime.h"

using namespace engine;

namespace {

// A skin's graphics as the skin templates make them: on the ball's layer, with a part of
// their own, and placed and sized as on the ball (which the preview must undo).
Template TestGraphics(const char* name) {
  return Template{name, [name](Transform* parent) {
                    GameObject* g = GameObject::Create(name, parent);
                    g->layer = RenderLayers::kPlayer;
                    g->transform()->SetLocalPosition({3, -2, 1});
                    g->transform()->SetLocalScale({1.3f, 1.3f, 1.3f});
                    g->transform()->SetLocalEulerAngles({0, 0, 40});
                    auto mat = Material::Create(Shader::UnlitColor(), name);
                    g->AddComponent<MeshRenderer>(Mesh::Sphere(), mat);
                    GameObject* shine = GameObject::Create("Shine", g->transform());
                    shine->layer = RenderLayers::kPlayer;
                    shine->AddComponent<MeshRenderer>(Mesh::Sphere(), mat);
                    return g;
                  }};
}

ProductData Product(const char* id, Template graphics) {
  ProductData p;
  p.uniqueId = id;
  p.previewPrefab = std::move(graphics);
  return p;
}

void ExpectLayerEverywhere(GameObject* go, int layer) {
  EXPECT_EQ(go->layer, layer) << go->name.c_str();
  for (int i = 0; i < go->transform()->childCount(); ++i)
    ExpectLayerEverywhere(go->transform()->GetChild(i)->gameObject(), layer);
}

uint32_t DrawnInstances(const Camera& camera) {
  DrawList list;
  RenderWorld::Get().BuildDrawList(camera, list);
  uint32_t n = 0;
  for (const MeshBatch& b : list.meshBatches) n += b.instanceCount;
  return n;
}

TEST(StorePreviewSizeTest, TargetIsTheLargestRectOfThePreviewsShapeWithinCameraAndCap) {
  struct Case {
    int camW, camH;
    float aspect;
    int maxSize, w, h;
  } cases[] = {
      {1280, 720, 1, 512, 512, 512},    // the default window: capped
      {640, 360, 1, 512, 360, 360},     // a small window: the camera's height
      {300, 720, 1, 512, 300, 300},     // portrait: the camera's width bounds it
      {1280, 720, 2, 512, 512, 256},    // a wide preview rectangle
      {1280, 720, 0.5f, 512, 256, 512}, // a tall one
      {1280, 720, 0, 512, 512, 512},    // no usable shape: square
      {1280, 720, std::numeric_limits<float>::quiet_NaN(), 512, 512, 512},
      {0, -5, 1, 512, 1, 1},            // a camera with no pixels: still a valid target
      {1280, 720, 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.camW) + "x" + std::to_string(c.camH) + " aspect " +
                 std::to_string(c.aspect) + " max " + std::to_string(c.maxSize));
    int w = -1, h = -1;
    StorePreview3D::TargetSize(c.camW, c.camH, c.aspect, c.maxSize, w, h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

struct TurntableTest : ::testing::Test {
  std::unique_ptr<Runtime> rt = std::make_unique<Runtime>(testutil::Stepped());
  StorePreview3D* preview = nullptr;

  void SetUp() override {
    game::RegisterStorePreviewTemplates();
    GameObject* root = Instantiate(Templates::Get("StorePreview.Turntable"));
    ASSERT_NE(root, nullptr);
    preview = root->GetComponent<StorePreview3D>();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->previewCamera, nullptr);
    ASSERT_NE(preview->prefabParent, nullptr);
  }
  void TearDown() override {
    rt.reset();
    Screen::SetSize(1280, 720);
  }
};

TEST_F(TurntableTest, InitMovesAwayAndMakesTheCameraDrawIntoATargetOfItsSize) {
  Camera* cam = preview->previewCamera;
  // Until Init the camera has nothing to draw into and stays off (it would draw on the
  // screen otherwise).
  EXPECT_FALSE(cam->enabled());
  EXPECT_EQ(preview->Texture, nullptr);
  ExpectLayerEverywhere(preview->gameObject(), StorePreview3D::PreviewLayer());
  EXPECT_EQ(cam->cullingMask, RenderLayers::Bit(StorePreview3D::PreviewLayer()));

  struct Case {
    int screenW, screenH, size;
  } cases[] = {{1280, 720, 512}, {400, 300, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
    Screen::SetSize(c.screenW, c.screenH);
    preview->Init();
    rt->Frame();
    EXPECT_EQ(preview->transform()->position(), preview->spawnPosition);
    EXPECT_GT(Vector3::Distance(preview->spawnPosition, Vector3{}), 300.0f) << "far from the level";
    ASSERT_NE(preview->Texture, nullptr);
    EXPECT_TRUE(preview->Texture->isRenderTarget());
    EXPECT_EQ(preview->Texture->width(), c.size);
    EXPECT_EQ(preview->Texture->height(), c.size);
    EXPECT_EQ(preview->Texture->depthBits(), 16);
    EXPECT_EQ(cam->targetTexture, preview->Texture);
    EXPECT_TRUE(cam->isActiveAndEnabled());
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    // A target camera never passes for the screen's camera.
    EXPECT_NE(Camera::main(), cam);
  }
}

TEST_F(TurntableTest, SpawnProductReplacesTheShownObjectAndPutsItOnTheTurntable) {
  preview->Init();
  ProductData ember = Product("skin_ember", TestGraphics("Ember"));
  ProductData frost = Product("skin_frost", TestGraphics("Frost"));
  Transform* table = preview->prefabParent;

  preview->SpawnProduct(&ember);
  GameObject* first = preview->Prefab.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name.view(), "Ember");
  EXPECT_EQ(first->transform()->parent(), table);
  EXPECT_EQ(first->transform()->localPosition(), Vector3{});
  EXPECT_EQ(first->transform()->localScale(), (Vector3{1, 1, 1}));
  EXPECT_EQ(first->transform()->localRotation(), Quaternion::identity());
  ExpectLayerEverywhere(first, StorePreview3D::PreviewLayer());
  rt->Frame();

  preview->SpawnProduct(&frost);
  // The old one is gone from this very frame's picture, and destroyed at its end.
  EXPECT_FALSE(first->activeSelf());
  Handle<GameObject> firstHandle = first;
  rt->Frame();
  EXPECT_FALSE(firstHandle);
  ASSERT_NE(preview->Prefab.Get(), nullptr);
  EXPECT_EQ(preview->Prefab->name.view(), "Frost");
  EXPECT_EQ(table->childCount(), 1);

  // Nothing to show: the previous product goes and nothing takes its place.
  ProductData bare;
  bare.uniqueId = "skin_bare";
  {
    LogCapture log;
    preview->SpawnProduct(&bare);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "skin_bare has no preview template"));
  }
  preview->SpawnProduct(nullptr);
  rt->Frame();
  EXPECT_FALSE(preview->Prefab);
  EXPECT_EQ(table->childCount(), 0);
}

TEST_F(TurntableTest, DestroyingThePreviewFreesItsTarget) {
  preview->Init();
  ProductData ember = Product("skin_ember", TestGraphics("Ember"));
  preview->SpawnProduct(&ember);
  rt->Frame();
  std::weak_ptr<Texture> target = preview->Texture;
  ASSERT_FALSE(target.expired());
  GameObject::Destroy(preview->gameObject());
  rt->Frame();
  EXPECT_TRUE(target.expired());
  EXPECT_TRUE(RenderWorld::Get().cameras().empty());
}

// The page makes a new preview for every redraw and destroys the old one, which lasts to
// the end of the frame: the new camera must not see two stages and two products.
TEST_F(TurntableTest, ANewPreviewHidesTheOneBeingReplacedAtOnce) {
  ProductData ember = Product("skin_ember", TestGraphics("Ember"));
  preview->Init();
  preview->SpawnProduct(&ember);
  const uint32_t alone = DrawnInstances(*preview->previewCamera);
  rt->Frame();
  GameObject::Destroy(preview->gameObject());
  auto* next = Instantiate(Templates::Get("StorePreview.Turntable"))->GetComponent<StorePreview3D>();
  next->Init();
  next->SpawnProduct(&ember);
  EXPECT_FALSE(preview->gameObject()->activeInHierarchy());
  EXPECT_EQ(DrawnInstances(*next->previewCamera), alone);
  rt->Frame();
  EXPECT_TRUE(next->previewCamera->isActiveAndEnabled());
  EXPECT_EQ(RenderWorld::Get().cameras().size(), 1u);
}

TEST(StorePreviewWithoutCameraTest, InitAndSpawnStillWork) {
  Runtime rt(testutil::Stepped());
  GameObject* go = GameObject::Create("Preview");
  auto* preview = go->AddComponent<DummyStorePreview3D>();
  preview->spawnPosition = {10, 20, 30};
  LogCapture log;
  preview->Init();
  EXPECT_EQ(go->transform()->position(), (Vector3{10, 20, 30}));
  EXPECT_EQ(preview->Texture, nullptr);
  ProductData ember = Product("skin_ember", TestGraphics("Ember"));
  preview->SpawnProduct(&ember);  // under its own transform, layer left as the template's
  ASSERT_NE(preview->Prefab.Get(), nullptr);
  EXPECT_EQ(preview->Prefab->transform()->parent(), go->transform());
  EXPECT_EQ(preview->Prefab->layer, RenderLayers::kPlayer);
  rt.Frame();
}

// The real game scene, settled in its menu.
struct StorePreviewOnGameTest : ::testing::Test {
  LogCapture quiet;
  std::filesystem::path dir = testutil::StartOnFreshData("pogo_store_preview_");
  std::unique_ptr<Runtime> rt = std::make_unique<Runtime>(testutil::Stepped());

  void SetUp() override {
    game::RegisterScenes();
    SceneManager::LoadScene("Game");
    rt->RunFrames(90);
    ASSERT_NE(CameraController::instance, nullptr);
    ASSERT_NE(PlayerController::instance, nullptr);
    ASSERT_NE(Camera::main(), nullptr);
  }
  void TearDown() override {
    rt.reset();
    SaveController::Reset();
    std::filesystem::remove_all(dir);
  }
};

TEST_F(StorePreviewOnGameTest, TheTurntableAndTheLevelNeverShowInEachOthersCamera) {
  Camera* main = Camera::main();
  const uint32_t levelOnly = DrawnInstances(*main);
  ASSERT_GT(levelOnly, 0u);

  GameObject* root = Instantiate(Templates::Get("StorePreview.Turntable"));
  auto* preview = root->GetComponent<StorePreview3D>();
  ProductData ember = Product("skin_ember", TestGraphics("Ember"));
  // Right in front of the game camera: only the layers keep it out of the picture.
  preview->spawnPosition = main->transform()->position() + Vector3{0, 0, 6};
  preview->Init();
  preview->SpawnProduct(&ember);
  EXPECT_EQ(DrawnInstances(*main), levelOnly);
  const uint32_t stageAndProduct = DrawnInstances(*preview->previewCamera);
  ASSERT_GT(stageAndProduct, 2u);

  // On the ball, in the middle of the level: the preview camera still sees only its stage.
  preview->spawnPosition = PlayerController::instance->transform()->position();
  preview->Init();
  EXPECT_EQ(DrawnInstances(*preview->previewCamera), stageAndProduct);
  preview->previewCamera->cullingMask = RenderLayers::kEverything;  // what the mask keeps out
  EXPECT_GT(DrawnInstances(*preview->previewCamera), stageAndProduct);
}

TEST_F(StorePreviewOnGameTest, BallPreviewFramesTheBallForTheStoreUntilTheMenuTakesItBack) {
  CameraController* cc = CameraController::instance;
  EXPECT_EQ(cc->currentAdditionalOffset, cc->menuAdditionaOffset);
  GameObject* root = Instantiate(Templates::Get("StorePreview.Ball"));
  auto* preview = root->GetComponent<StorePreview3D>();
  ASSERT_NE(dynamic_cast<HLStorePreview3D*>(preview), nullptr);
  const Vector3 placed = root->transform()->position();

  preview->Init();
  EXPECT_FALSE(cc->isGameMode);
  EXPECT_EQ(preview->Texture, nullptr);  // the ball is shown in the game view itself
  ProductData ember = Product("skin_ember", TestGraphics("Ember"));
  preview->SpawnProduct(&ember);
  EXPECT_FALSE(preview->Prefab);
  EXPECT_EQ(root->transform()->childCount(), 0);
  EXPECT_EQ(root->transform()->position(), placed);

  // At every shape of the camera's table (and a window resized while the store is open),
  // the ball and its whole bounce sit in the left half, clear of the store's panel on
  // the right, big enough to show the skin.
  struct Shape {
    int w, h;
  } shapes[] = {{1280, 720}, {960, 720}, {1080, 720}, {1440, 720}, {1680, 720}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Screen::SetSize(s.w, s.h);
    rt->RunFrames(240);  // the camera glides to the store framing
    const Vector3 offset = cc->storeAdditionaOffset + Vector3{cc->appliedAspectSettings.storeOffsetX, 0, 0};
    EXPECT_EQ(cc->currentAdditionalOffset, offset);
    const Vector3 ball = PlayerController::instance->transform()->position();
    const Vector3 cam = cc->transform()->position();
    EXPECT_NEAR(cam.x, ball.x + cc->normalOffsetX + offset.x, 0.05f);
    EXPECT_NEAR(cam.z, cc->normalOffsetZ + offset.z, 0.05f);
    const Camera* view = Camera::main();
    for (float y : {0.0f, 1.0f, 2.45f}) {  // the platform top, rest and the bounce's top
      const Vector3 left = view->WorldToViewportPoint({ball.x - 0.5f, y, 0});
      const Vector3 right = view->WorldToViewportPoint({ball.x + 0.5f, y, 0});
      EXPECT_GT(left.x, 0.05f) << y;
      EXPECT_LT(right.x, 0.45f) << y;
      EXPECT_GT(left.y, 0.1f) << y;
      EXPECT_LT(left.y, 0.9f) << y;
    }
    const float across = view->WorldToViewportPoint({ball.x + 0.5f, 1, 0}).x -
                         view->WorldToViewportPoint({ball.x - 0.5f, 1, 0}).x;
    EXPECT_GT(across * float(s.w) / float(s.h), 0.12f) << "the ball's width over the screen's height";
  }
  Screen::SetSize(1280, 720);

  CameraController::OnMenuOpened();
  EXPECT_EQ(cc->currentAdditionalOffset, cc->menuAdditionaOffset);
  rt->RunFrames(240);
  EXPECT_NEAR(cc->transform()->position().x,
              PlayerController::instance->transform()->position().x + cc->normalOffsetX + cc->menuAdditionaOffset.x,
              0.05f);
}

// The store page on the game scene with the shipped store: the classic tab shows the ball
// itself in the store framing, in the page's preview area with the raw image off; the
// legends tab shows the turntable's target on the raw image, one turntable whatever the
// taps; closing frees the target and gives the camera back to the menu.
TEST_F(StorePreviewOnGameTest, ThePageShowsTheBallOrTheTurntableInItsPreviewArea) {
  testutil::InstallShippedStore();
  if (HasFatalFailure()) return;
  UIStorePage* page = UIController::GetPage<UIStorePage>();
  ASSERT_NE(page, nullptr);
  StoreController::OpenStore();
  rt->RunFrames(50);
  ASSERT_TRUE(page->IsPageDisplayed());

  // Classic: the ball, framed for the store, inside the preview rectangle.
  ASSERT_EQ(StoreController::SelectedTabData, StoreController::GetTab(0));
  ASSERT_NE(dynamic_cast<HLStorePreview3D*>(page->storePreview3D.Get()), nullptr);
  RawImage* raw = page->previewRawImage.Get();
  ASSERT_NE(raw, nullptr);
  EXPECT_FALSE(raw->gameObject()->activeInHierarchy());
  rt->RunFrames(180);
  const Rect area = RectOf(raw->gameObject())->worldRect();
  for (int i = 0; i < 12; ++i) {  // over a couple of bounces
    rt->RunFrames(10);
    const Vector3 ball = Camera::main()->WorldToScreenPoint(PlayerController::instance->transform()->position());
    EXPECT_TRUE(area.Contains({ball.x, ball.y})) << ball.x << "," << ball.y << " outside " << area.x << ","
                                                 << area.y << " " << area.width << "x" << area.height;
  }

  // Legends: the turntable, shown on the raw image in the rectangle's shape.
  StoreController::OnTabClicked(StoreController::GetTab(1));
  rt->RunFrames(2);
  StorePreview3D* turntable = page->storePreview3D.Get();
  ASSERT_NE(dynamic_cast<DummyStorePreview3D*>(turntable), nullptr);
  EXPECT_TRUE(raw->gameObject()->activeInHierarchy());
  ASSERT_NE(turntable->Texture, nullptr);
  EXPECT_EQ(raw->texture, turntable->Texture);
  EXPECT_NEAR(float(turntable->Texture->width()) / float(turntable->Texture->height()),
              area.width / area.height, 0.01f);
  EXPECT_TRUE(turntable->Prefab);

  // Tapping cells makes a new preview each time: one stage stays, the old targets go.
  std::weak_ptr<Texture> firstTarget = turntable->Texture;
  for (int tap = 0; tap < 3; ++tap) {
    const auto& cells = page->storeGrid->StoreItemsList();
    ASSERT_GT(cells.size(), size_t(tap + 1));
    cells[size_t(tap + 1)]->OnButtonClicked();
    rt->RunFrames(1);
    StorePreview3D* now = page->storePreview3D.Get();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(raw->texture, now->Texture);
    int targetCameras = 0;
    for (Camera* c : RenderWorld::Get().cameras()) targetCameras += c->targetTexture != nullptr;
    EXPECT_EQ(targetCameras, 1);
    ASSERT_NE(StoreController::GetSelectedProductData(TabType::Skin), nullptr);
    EXPECT_EQ(StoreController::GetSelectedProductData(TabType::Skin)->tabId, 1);
  }
  EXPECT_TRUE(firstTarget.expired());

  // Back to classic: the ball preview switches the raw image off again and frames the ball.
  std::weak_ptr<Texture> turntableTarget = page->storePreview3D->Texture;
  CameraController::OnMenuOpened();
  StoreController::OnTabClicked(StoreController::GetTab(0));
  rt->RunFrames(1);
  ASSERT_NE(dynamic_cast<HLStorePreview3D*>(page->storePreview3D.Get()), nullptr);
  EXPECT_FALSE(raw->gameObject()->activeInHierarchy());
  EXPECT_EQ(raw->texture, nullptr);
  EXPECT_TRUE(turntableTarget.expired());
  EXPECT_EQ(CameraController::instance->currentAdditionalOffset.z, CameraController::instance->storeAdditionaOffset.z);
  StoreController::OnTabClicked(StoreController::GetTab(1));
  rt->RunFrames(1);

  // Closing: the preview and its target go, the camera returns to the menu framing.
  std::weak_ptr<Texture> lastTarget = page->storePreview3D->Texture;
  page->CloseButton();
  rt->RunFrames(60);
  EXPECT_FALSE(page->storePreview3D);
  EXPECT_EQ(raw->texture, nullptr);
  EXPECT_TRUE(lastTarget.expired());
  EXPECT_EQ(CameraController::instance->currentAdditionalOffset, CameraController::instance->menuAdditionaOffset);
  AdsManager::ResetForTests();
}

}  // namespace
