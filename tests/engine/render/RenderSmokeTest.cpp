// Render smoke tests: real GL under Xvfb or SDL's offscreen (EGL) driver. Each test draws a
// small scene and checks pixels of the frame. Without any display the tests are skipped
// with the reason.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"

using namespace engine;

namespace {

constexpr int kW = 320, kH = 180;

struct Pixel {
  int r, g, b;
};

struct RenderSmokeTest : ::testing::Test {
  void SetUp() override {
    // With no X server, SDL's offscreen driver still gives a GL context through EGL.
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RuntimeOptions o;
    o.headless = false;
    rt = std::make_unique<Runtime>(std::move(o));
    WindowOptions wo;
    wo.width = kW;
    wo.height = kH;
    wo.vsync = false;
    wo.title = "render smoke test";
    wo.preferGLES = preferGLES();
    std::string error;
    if (!window.Open(wo, error)) GTEST_SKIP() << "no display to draw on: " << error;
    renderer = &Renderer::Install(window, screenshotPath());
    ASSERT_TRUE(renderer->ready()) << "the renderer did not set up";
  }
  void TearDown() override {
    rt.reset();  // GL objects go while the context is alive
    window.Close();
  }
  virtual std::string screenshotPath() const { return ""; }
  virtual bool preferGLES() const { return true; }

  Camera* MakeCamera(Color clear) {
    auto* go = GameObject::Create("Camera");
    go->transform()->SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->backgroundColor = clear;
    return cam;
  }
  MeshRenderer* MakeBox(Vector3 at, const std::shared_ptr<Material>& mat, float size = 2) {
    auto* go = GameObject::Create("Box");
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale({size, size, size});
    return go->AddComponent<MeshRenderer>(Mesh::Box(), mat);
  }
  static std::shared_ptr<Material> Unlit(Color c) {
    auto m = Material::Create(Shader::UnlitColor());
    m->SetColor("_Color", c);
    return m;
  }
  // Draws one frame and keeps its pixels.
  void DrawFrame() {
    rt->Frame();
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    window.Present();
  }
  Pixel At(int x, int y) const {  // top-left origin
    const uint8_t* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  static void ExpectNear(Pixel p, int r, int g, int b, int tol = 6) {
    EXPECT_NEAR(p.r, r, tol);
    EXPECT_NEAR(p.g, g, tol);
    EXPECT_NEAR(p.b, b, tol);
  }

  Window window;
  std::unique_ptr<Runtime> rt;
  Renderer* renderer = nullptr;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
};

TEST_F(RenderSmokeTest, ClearColourInTheCornerAndTheBoxInTheMiddle) {
  MakeCamera(Color::FromRGBA8(20, 40, 200));
  MakeBox({0, 0, 0}, Unlit(Color::FromRGBA8(230, 30, 30)));
  DrawFrame();
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  ExpectNear(At(2, 2), 20, 40, 200);
  ExpectNear(At(kW - 3, kH - 3), 20, 40, 200);
  ExpectNear(At(kW / 2, kH / 2), 230, 30, 30);
  EXPECT_EQ(renderer->stats().drawCalls, 1);
}

TEST_F(RenderSmokeTest, FarObjectsFadeIntoTheFogColour) {
  MakeCamera(Color::black());
  auto red = Unlit(Color::red());
  MakeBox({-3, 0, 0}, red, 1.5f);   // 10 units away
  MakeBox({12, 0, 40}, red, 12.0f);  // about 50 units away
  RenderSettings& fog = RenderSettings::Get();
  fog.fog = true;
  fog.fogColor = Color::FromRGBA8(0, 200, 0);
  fog.fogStartDistance = 20;
  fog.fogEndDistance = 30;
  DrawFrame();
  const Vector3 nearS = Camera::main()->WorldToScreenPoint({-3, 0, 0});
  const Vector3 farS = Camera::main()->WorldToScreenPoint({12, 0, 34});
  ExpectNear(At(int(nearS.x), kH - 1 - int(nearS.y)), 255, 0, 0);
  ExpectNear(At(int(farS.x), kH - 1 - int(farS.y)), 0, 200, 0);
  // Switching fog off shows the far box's own colour in the next frame.
  fog.fog = false;
  DrawFrame();
  ExpectNear(At(int(farS.x), kH - 1 - int(farS.y)), 255, 0, 0);
}

TEST_F(RenderSmokeTest, HundredsOfBoxesWithOneMaterialAreOneDrawCallAndRecolourTogether) {
  MakeCamera(Color::black());
  auto mat = Unlit(Color::FromRGBA8(255, 255, 0));
  for (int i = 0; i < 300; ++i)
    MakeBox({float(i % 20) - 9.5f, float(i / 20) * 0.4f - 3.0f, 5.0f}, mat, 0.3f);
  DrawFrame();
  EXPECT_EQ(renderer->stats().drawCalls, 1);
  EXPECT_EQ(renderer->stats().meshInstances, 300);
  const Vector3 s = Camera::main()->WorldToScreenPoint({0.5f, -3.0f + 0.4f * 7, 5});
  ExpectNear(At(int(s.x), kH - 1 - int(s.y)), 255, 255, 0);
  mat->SetColor("_Color", Color::FromRGBA8(0, 255, 255));  // the shared material
  DrawFrame();
  ExpectNear(At(int(s.x), kH - 1 - int(s.y)), 0, 255, 255);
}

TEST_F(RenderSmokeTest, PropertyBlocksRecolourOneRendererOnly) {
  MakeCamera(Color::black());
  auto mat = Unlit(Color::white());
  MakeBox({-3, 0, 0}, mat);
  MeshRenderer* b = MakeBox({3, 0, 0}, mat);
  MaterialPropertyBlock block;
  block.SetColor("_Color", Color::FromRGBA8(0, 0, 255));
  b->SetPropertyBlock(block);
  DrawFrame();
  const Vector3 l = Camera::main()->WorldToScreenPoint({-3, 0, 0});
  const Vector3 r = Camera::main()->WorldToScreenPoint({3, 0, 0});
  ExpectNear(At(int(l.x), kH / 2), 255, 255, 255);
  ExpectNear(At(int(r.x), kH / 2), 0, 0, 255);
  EXPECT_EQ(renderer->stats().drawCalls, 2);
}

TEST_F(RenderSmokeTest, PlatformGradientFollowsWorldHeight) {
  MakeCamera(Color::black());
  auto mat = Material::Create(Shader::PlatformGradient());
  mat->SetColor("_ColorLow", Color::FromRGBA8(0, 0, 255));
  mat->SetColor("_ColorHigh", Color::FromRGBA8(255, 0, 0));
  mat->SetFloat("_yPosLow", -2);
  mat->SetFloat("_yPosHigh", 2);
  mat->SetFloat("_GradientStrength", 1);
  auto* go = GameObject::Create("Column");
  go->transform()->SetPosition({0, 3, 0});
  go->transform()->SetLocalScale({6, 1, 1});
  go->AddComponent<MeshRenderer>(Mesh::Column(), mat);
  DrawFrame();
  const Vector3 hi = Camera::main()->WorldToScreenPoint({0, 2.5f, -0.5f});
  const Vector3 lo = Camera::main()->WorldToScreenPoint({0, -2.5f, -0.5f});
  ExpectNear(At(int(hi.x), kH - 1 - int(hi.y)), 255, 0, 0, 10);
  ExpectNear(At(int(lo.x), kH - 1 - int(lo.y)), 0, 0, 255, 10);
  // The column reaches below the bottom edge of the screen.
  const Pixel bottom = At(kW / 2, kH - 1);
  EXPECT_GT(bottom.b, 200);
}

TEST_F(RenderSmokeTest, PlayerLayerDrawsOverTheSceneEvenWhenBehindIt) {
  MakeCamera(Color::black());
  MakeBox({0, 0, 0}, Unlit(Color::red()), 4);
  MeshRenderer* ball = MakeBox({0, 0, 5}, Unlit(Color::green()), 1);
  DrawFrame();
  ExpectNear(At(kW / 2, kH / 2), 255, 0, 0);
  ball->gameObject()->layer = RenderLayers::kPlayer;
  DrawFrame();
  ExpectNear(At(kW / 2, kH / 2), 0, 255, 0);
}

TEST_F(RenderSmokeTest, ParticlesAndTrailsShowInTheFrame) {
  MakeCamera(Color::black());
  auto* go = GameObject::Create("Sparks");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.startSpeed = 0;
  ps->main.startSize = 1.5f;
  ps->main.startLifetime = 5;
  ps->main.startColor = Color::FromRGBA8(255, 128, 0);
  ps->emission.rateOverTime = 0;
  ps->emission.SetBursts({{0, 20}});
  ps->shape.radius = 0.1f;
  ps->renderer.blendMode = BlendMode::Alpha;
  auto* trailGo = GameObject::Create("Trail");
  trailGo->transform()->SetPosition({-4, 2, 0});
  auto* trail = trailGo->AddComponent<TrailRenderer>();
  trail->time = 10;
  trail->widthMultiplier = 0.6f;
  trail->colorGradient.SetKeys({{Color::FromRGBA8(0, 255, 0), 0}}, {{1, 0}});
  for (int i = 0; i < 10; ++i) {
    trailGo->transform()->SetPosition({-4 + i * 0.3f, 2, 0});
    rt->Frame();
  }
  DrawFrame();
  EXPECT_EQ(ps->particleCount(), 20);
  const Pixel centre = At(kW / 2, kH / 2);
  EXPECT_GT(centre.r, 200);
  EXPECT_GT(centre.g, 90);
  const Vector3 t = Camera::main()->WorldToScreenPoint({-3, 2, 0});
  const Pixel onTrail = At(int(t.x), kH - 1 - int(t.y));
  EXPECT_GT(onTrail.g, 150);
  EXPECT_LT(onTrail.r, 60);
}

TEST_F(RenderSmokeTest, Batch2DDrawsOverTheSceneAndHonoursTheClip) {
  MakeCamera(Color::black());
  MakeBox({0, 0, 0}, Unlit(Color::red()), 4);
  struct Hud : Component {
    void LateUpdate() override {
      Batch2D& b = Batch2D::Get();
      b.DrawQuad(nullptr, {0, 0, 40, 40}, Batch2D::kFullUV, Color::FromRGBA8(255, 255, 255));
      b.PushClipRect({150, 80, 10, 10});
      b.DrawQuad(nullptr, {100, 50, 120, 80}, Batch2D::kFullUV, Color::FromRGBA8(0, 0, 255));
      b.PopClipRect();
    }
  };
  GameObject::Create("Hud")->AddComponent<Hud>();
  DrawFrame();
  ExpectNear(At(5, 5), 255, 255, 255);          // top-left origin, y down
  ExpectNear(At(5, kH - 5), 0, 0, 0);
  ExpectNear(At(155, 85), 0, 0, 255);           // inside the clip
  ExpectNear(At(140, 85), 255, 0, 0);           // quad clipped away: the box shows
}

TEST_F(RenderSmokeTest, CameraIntoARenderTargetShownThroughBatch2D) {
  MakeCamera(Color::black());
  // A second camera sees only the "UI" layer and draws into a texture.
  auto rtTex = Texture::CreateRenderTarget(64, 64);
  Camera* preview = MakeCamera(Color::FromRGBA8(0, 0, 255));
  preview->targetTexture = rtTex;
  preview->cullingMask = RenderLayers::Bit(RenderLayers::kUI);
  MeshRenderer* top = MakeBox({0, 3, 0}, Unlit(Color::green()), 4);  // upper half only
  top->gameObject()->layer = RenderLayers::kUI;
  struct Show : Component {
    std::shared_ptr<Texture> tex;
    void LateUpdate() override {
      Batch2D::Get().DrawQuad(tex.get(), {0, 0, 100, 100}, Batch2D::kFullUV, Color::white());
    }
  };
  GameObject::Create("Show")->AddComponent<Show>()->tex = rtTex;
  DrawFrame();
  // Upright: green at the top of the shown image, the preview's clear colour below.
  ExpectNear(At(50, 5), 0, 255, 0);
  ExpectNear(At(50, 95), 0, 0, 255);
}

// A target read back gives the picture top row first, whatever its depth buffer, and the
// depth buffer still sorts surfaces (the near box hides the far one); a target no camera
// drew into yet has nothing to read.
TEST_F(RenderSmokeTest, ARenderTargetReadsBackUprightWithEachDepthBuffer) {
  MakeCamera(Color::black());
  for (int depthBits : {16, 24}) {
    SCOPED_TRACE(depthBits);
    auto target = Texture::CreateRenderTarget(48, 32, depthBits);
    EXPECT_EQ(target->depthBits(), depthBits);
    std::vector<uint8_t> px;
    EXPECT_FALSE(target->ReadPixels(px));
    Camera* preview = MakeCamera(Color::FromRGBA8(0, 0, 255));
    preview->targetTexture = target;
    preview->cullingMask = RenderLayers::Bit(RenderLayers::kUI);
    MeshRenderer* top = MakeBox({0, 3, 0}, Unlit(Color::green()), 4);  // upper half only
    MeshRenderer* near = MakeBox({0, -3, -1}, Unlit(Color::red()), 4);  // lower half, in front
    MeshRenderer* far = MakeBox({0, -3, 2}, Unlit(Color::white()), 6);  // behind it, drawn after it
    for (MeshRenderer* r : {top, near, far}) r->gameObject()->layer = RenderLayers::kUI;
    DrawFrame();
    ASSERT_TRUE(target->ReadPixels(px));
    ASSERT_EQ(px.size(), size_t(48 * 32 * 4));
    auto at = [&](int x, int y) {
      const uint8_t* p = &px[(size_t(y) * 48 + size_t(x)) * 4];
      return Pixel{p[0], p[1], p[2]};
    };
    ExpectNear(at(24, 2), 0, 255, 0);
    ExpectNear(at(24, 29), 255, 0, 0);
    for (MeshRenderer* r : {top, near, far}) GameObject::Destroy(r->gameObject());
    GameObject::Destroy(preview->gameObject());
    rt->Frame();
    window.Present();
  }
}

// A texture that keeps only its GL copy frees its pixels at the first draw; what is
// written into it later still reaches the screen, beside what was there before.
TEST_F(RenderSmokeTest, AGpuOnlyTextureDrawsLaterUpdatesBesideItsFirstContents) {
  Texture::AllowGpuOnly(true);
  struct Reset {
    ~Reset() { Texture::AllowGpuOnly(false); }
  } reset;
  MakeCamera(Color::black());
  struct Show : Component {
    std::shared_ptr<Texture> tex;
    void LateUpdate() override {
      Batch2D::Get().DrawQuad(tex.get(), {0, 0, 160, 80}, Batch2D::kFullUV, Color::white());
    }
  };
  Show* show = GameObject::Create("Show")->AddComponent<Show>();
  auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(2 * 2 * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
    return px;
  };
  // Each texture cell shows as a 40x40 square of the quad; an alpha texture draws white.
  for (TextureFormat format : {TextureFormat::Rgba8, TextureFormat::Alpha8}) {
    SCOPED_TRACE(format == TextureFormat::Rgba8 ? "rgba" : "alpha");
    const bool alpha = format == TextureFormat::Alpha8;
    show->tex = alpha ? Texture::CreateAlpha(4, 2, TextureFilter::Nearest)
                      : Texture::Create(4, 2, nullptr, TextureFilter::Nearest);
    show->tex->KeepOnlyOnGpu();
    show->tex->Update(0, 0, 2, 2, solid(255, 0, 0).data());
    DrawFrame();
    EXPECT_TRUE(show->tex->cpuCopyReleased());
    EXPECT_TRUE(show->tex->pixels().empty());
    show->tex->Update(2, 1, 2, 2, solid(0, 255, 0).data());  // clipped to the bottom row
    show->tex->Update(3, 0, 1, 1, solid(0, 0, 255).data());
    DrawFrame();
    ExpectNear(At(20, 20), 255, alpha ? 255 : 0, alpha ? 255 : 0);
    ExpectNear(At(100, 60), alpha ? 255 : 0, 255, alpha ? 255 : 0);
    ExpectNear(At(140, 20), alpha ? 255 : 0, alpha ? 255 : 0, 255);
    ExpectNear(At(100, 20), 0, 0, 0);  // never written
    EXPECT_TRUE(show->tex->pixels().empty());
  }
}

TEST_F(RenderSmokeTest, WorldTextIsDrawn) {
  // The fonts the build copies next to the game; when only this test binary was built,
  // a stand-in assets folder pointing at the system's copy of the same fonts.
  namespace fs = std::filesystem;
  const std::string previous = Paths::assetsPath();
  std::error_code ec;
  if (!fs::exists(previous + "fonts/NotoSans-Bold.ttf", ec)) {
    const fs::path dir = fs::temp_directory_path() / "pogo_render_text_assets";
    fs::create_directories(dir, ec);
    fs::create_directory_symlink("/usr/share/fonts/truetype/noto", dir / "fonts", ec);
    Paths::SetAssetsPath(dir.string());
  }
  MakeCamera(Color::black());
  auto* go = GameObject::Create("Label");
  auto* text = go->AddComponent<TextMesh>();
  text->text = "BEST";
  text->characterSize = 3;
  text->color = Color::FromRGBA8(255, 255, 255);
  DrawFrame();
  Paths::SetAssetsPath(previous);
  int lit = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) lit += At(x, y).r > 128;
  EXPECT_GT(lit, 300) << "the label left too few lit pixels";
  EXPECT_NEAR(text->worldSize().y, 3.0f, 0.01f);
}

// The same drawing through a desktop GL 3.3 core context ("#version 330 core" shaders).
struct DesktopGlTest : RenderSmokeTest {
  bool preferGLES() const override { return false; }
};

TEST_F(DesktopGlTest, ClearColourInTheCornerAndTheBoxInTheMiddle) {
  EXPECT_FALSE(window.isGLES());
  MakeCamera(Color::FromRGBA8(20, 40, 200));
  MakeBox({0, 0, 0}, Unlit(Color::FromRGBA8(230, 30, 30)));
  DrawFrame();
  ExpectNear(At(2, 2), 20, 40, 200);
  ExpectNear(At(kW / 2, kH / 2), 230, 30, 30);
}

struct ScreenshotTest : RenderSmokeTest {
  std::string screenshotPath() const override {
    return (std::filesystem::temp_directory_path() / "pogo_render_screenshot.png").string();
  }
};

TEST_F(ScreenshotTest, TheLastFrameIsWrittenAsPng) {
  std::filesystem::remove(screenshotPath());
  Camera* cam = MakeCamera(Color::FromRGBA8(200, 0, 0));
  rt->Frame();
  window.Present();
  cam->backgroundColor = Color::FromRGBA8(0, 0, 200);  // the last frame is the blue one
  MakeBox({0, 0, 0}, Unlit(Color::green()));
  rt->Frame();
  window.Present();
  ASSERT_TRUE(Renderer::WriteScreenshot());
  int iw = 0, ih = 0, n = 0;
  unsigned char* img = stbi_load(screenshotPath().c_str(), &iw, &ih, &n, 3);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(iw, kW);
  EXPECT_EQ(ih, kH);
  EXPECT_NEAR(img[0], 0, 4);
  EXPECT_NEAR(img[2], 200, 4);
  const unsigned char* mid = img + (size_t(kH / 2) * kW + kW / 2) * 3;
  EXPECT_NEAR(mid[1], 255, 4);
  stbi_image_free(img);
}

}  // namespace
