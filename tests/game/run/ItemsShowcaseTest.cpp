// A picture of every item and power-up look: platforms with a combo pillar, the three
// power-ups, both portals, a mob, coins, the magnet pick-up and the disabler gate, and
// balls wearing the shield bubble, the booster flame (with the speed lines) and the
// ultra combo glow. Drawn in a window (or offscreen) and saved as items_showcase.png
// beside the test binary; skipped where nothing can be drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/support/PictureWindow.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolManager.h"
#include "game/framework/Tween.h"
#include "game/run/BoosterFloatLightBehaviour.h"
#include "game/run/ComboVisualizer.h"
#include "game/run/ItemTemplates.h"
#include "game/run/PlayerController.h"
#include "game/run/PowerUpVisualiser.h"
#include "game/shell/SaveController.h"

using namespace engine;

namespace {

constexpr int kW = 1280, kH = 720;

std::shared_ptr<Material> PlatformLook(Color high, Color low) {
  auto m = Material::Create(Shader::Find("Pogo/PlatformGradient"), "ShowcasePlatform");
  m->SetColor("_ColorHigh", high);
  m->SetColor("_ColorLow", low);
  m->SetColor("_ColorX", Color(high.r * 0.75f, high.g * 0.75f, high.b * 0.8f, 1));
  m->SetColor("_ColorY", Color(std::min(1.0f, high.r * 1.25f), std::min(1.0f, high.g * 1.25f), std::min(1.0f, high.b * 1.25f), 1));
  m->SetFloat("_yPosLow", -8);
  m->SetFloat("_yPosHigh", 0.5f);
  m->SetFloat("_GradientStrength", 1);
  return m;
}

void Column(float x, float top, const std::shared_ptr<Material>& mat) {
  GameObject* c = GameObject::Create("Column");
  c->AddComponent<MeshRenderer>(Mesh::Column(), mat);
  c->transform()->SetPosition({x, top - 0.5f, 0});
}

// A ball like the default skin's, with the given visualiser following it.
GameObject* Ball(Vector3 at) {
  GameObject* b = GameObject::Create("Ball");
  b->layer = RenderLayers::kPlayer;
  b->AddComponent<MeshRenderer>(Mesh::Sphere(), [] {
    auto m = Material::Create(Shader::UnlitColor(), "Ball");
    m->SetMainColor(Color::FromRGBA8(255, 196, 64));
    return m;
  }());
  b->transform()->SetPosition(at);
  return b;
}

TEST(ItemsShowcaseTest, EveryItemLookInOnePicture) {
  testutil::PictureRun pic;
  if (!pic.Open("Items showcase", kW, kH)) GTEST_SKIP() << "no display to draw on: " << pic.error;
  const std::string path = testutil::PathBesideTestBinary("items_showcase.png");
  Renderer& renderer = Renderer::Install(pic.window, path);
  ASSERT_TRUE(renderer.ready());
  SaveController::InitClear();
  {
    Physics2D::SetGravity({0, 0});
    GameObject::Create("tween")->AddComponent<Tween>();
    Tween::Init(100, 50, 50, false);
    game::RegisterItemTemplates();
    testutil::FoggedMainCamera({8, 3.2f, -11}, 45);

    PlayerController* player = nullptr;
    PoolManager* pools = nullptr;
    {
      BuildScope scope;
      pools = GameObject::Create("pools")->AddComponent<PoolManager>();
      // The ball the run's visuals follow: wearing the shield.
      GameObject* ballGo = Ball({3, 2.2f, 0});
      ballGo->tag = "Player";
      player = ballGo->AddComponent<PlayerController>();
      player->powerUpVisualiser = GameObject::Create("PowerUpVisualiser")->AddComponent<PowerUpVisualiser>();
      player->comboVisualiser = GameObject::Create("ComboVisualizer")->AddComponent<ComboVisualizer>();
      player->comboPlatformHihlightMaterial = Material::Create(Shader::Find("Pogo/AdditiveTint"), "ComboHighlight");
      game::SetUpRunItems(player, pools, nullptr);
    }
    pic.rt->Frame();

    const auto normal = PlatformLook(Color::FromRGBA8(96, 132, 255), Color::FromRGBA8(20, 24, 60));
    const auto combo = PlatformLook(Color::FromRGBA8(255, 120, 200), Color::FromRGBA8(40, 16, 50));
    for (int x = -3; x <= 19; ++x)
      if (x != 6 && x != 7) Column(float(x), x >= 8 && x <= 12 ? 0.5f : 0.0f, x == 15 ? combo : normal);
    auto spawn = [](const char* pool, Vector3 at) { return PoolManager::GetPoolByName(pool)->GetPooledObject(at); };
    // The combo column's pillar, tinted for the middle tier.
    player->comboPlatformHihlightMaterial->SetColor("_TintColor", ComboVisualizer::GetStateColor(ComboState::Middle).WithAlpha(0.1f));
    spawn("ComboTrigger", {15, 0, 0});
    spawn("ShieldPowerUp", {-1, 0.1f, 0});
    spawn("BoosterPowerUp", {0.5f, 0.1f, 0});
    spawn("EnergyFieldPowerUp", {6.5f, 2.0f, 0});
    spawn("PortalIn", {9, 1.0f, 0});    // an entry 0.5 above its platform
    spawn("PortalOut", {11.5f, 0.5f, 0});  // an exit on its platform's top
    spawn("PlatformMob", {13, 0, 0});
    spawn("CoinsMagnetPowerUp", {17, 0.1f, 0});
    spawn("PowerUpDisabler", {18.5f, 0, 0});
    for (int i = 0; i < 5; ++i) spawn("Coin", {12.0f + 0.8f * float(i), 4.6f + 0.25f * float(i % 2), 0});
    spawn("CoinPickUpParticle", {16.4f, 5.0f, 0});

    // Indicators: the shield bubble on the first ball, then a booster ball with its flame and
    // an ultra-glow ball, each with a copy of the visuals.
    player->powerUpVisualiser->StartVisualisation(PowerUpType::Shield, 30);
    GameObject* boosterBall = Ball({4.5f, 5.2f, 0});
    PowerUpVisualiser* shieldVisuals = player->powerUpVisualiser;
    ComboVisualizer* comboVisuals = player->comboVisualiser;
    {
      BuildScope scope;
      player->powerUpVisualiser = GameObject::Create("BoosterVisualiser")->AddComponent<PowerUpVisualiser>();
      player->comboVisualiser = GameObject::Create("UltraGlow")->AddComponent<ComboVisualizer>();
      game::SetUpRunItems(player, nullptr, nullptr);
      player->powerUpVisualiser->playerTransform = boosterBall->transform();
      player->comboVisualiser->playerTransform = Ball({10.2f, 4.2f, 0})->transform();
    }
    pic.rt->Frame();
    player->powerUpVisualiser->StartVisualisation(PowerUpType::Booster, 30);
    player->comboVisualiser->OnNewState(ComboState::Ultra);
    player->powerUpVisualiser = shieldVisuals;
    player->comboVisualiser = comboVisuals;
    BoosterFloatLightBehaviour* lines = BoosterFloatLightBehaviour::instance;
    if (lines) {  // the lines show while a ball flies fast
      GameObject* fast = GameObject::Create("FastBody");
      fast->transform()->SetPosition({500, 500, 0});
      auto* fastBody = fast->AddComponent<Rigidbody2D>();
      fastBody->SetVelocity({20, 0});
      lines->playerRigidbody = fastBody;
    }
    for (int i = 0; i < 40; ++i) {
      // The booster ball flies; its flame streams behind it.
      boosterBall->transform()->SetPosition({4.5f + 0.12f * float(i % 20), 5.2f, 0});
      if (lines) {
        lines->gameObject()->SetActive(true);
        lines->transform()->SetPosition({8, 3.2f, 2});
      }
      pic.Draw();
    }
  }
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer.ReadPixels(px, w, h));
  ASSERT_TRUE(Renderer::WriteScreenshot()) << path;
  EXPECT_GT(testutil::CoarseColourCount(px), 150u) << "a picture with many colours, not a blank screen";
  SaveController::Reset();
}

}  // namespace
