// A picture of the level's looks, laid by the generator's own column step: a run with
// combo columns, a jump pad, spikes inside a run, a moving pair over its guideline, a
// see-through run lit by a touch, a mob run, a lit shield pad in a gap, a level border
// and the background layers behind. Drawn in a window (or offscreen) and saved as
// level_showcase.png beside the test binary; skipped where nothing can be drawn.
#include <SDL.h>

#include "tests/support/PictureWindow.h"

#include <cstdlib>

#include "engine/physics/Collision2D.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Renderer.h"
#include "game/level/InvisiblePlatformBehaviour.h"
#include "game/level/ShieldPlaformBehaviour.h"
#include "game/run/ItemTemplates.h"
#include "tests/game/level/LevelScene.h"

using namespace engine;

namespace {

constexpr int kW = 1280, kH = 720;

TEST(LevelShowcaseTest, EveryPlatformKindInOnePicture) {
  LogCapture quiet;
  testutil::PictureRun pic;
  if (!pic.Open("Level showcase", kW, kH)) GTEST_SKIP() << "no display to draw on: " << pic.error;
  const std::string path = testutil::PathBesideTestBinary("level_showcase.png");
  Renderer& renderer = Renderer::Install(pic.window, path);
  ASSERT_TRUE(renderer.ready());
  SaveController::InitClear();
  {
    GameObject::Create("tween")->AddComponent<Tween>();
    Tween::Init(200, 50, 50, false);
    game::RegisterItemTemplates();
    game::RegisterLevelTemplates();
    testutil::FoggedMainCamera({10, 2.6f, -16.5f}, 40);
    SpawnSettingsHandler& settings = SpawnSettingsHandler::Endless();
    SpawnController* spawn = nullptr;
    PlayerController* player = nullptr;
    {
      BuildScope scope;
      auto* refs = GameObject::Create("refs")->AddComponent<ReferenceController>();
      // The combo look as the game scene sets it: pink columns.
      refs->comboPlatformMaterial = Material::Create(Shader::PlatformGradient(), "ComboPlatform");
      refs->comboPlatformMaterial->SetColor("_ColorHigh", Color::FromRGBA8(255, 120, 200));
      refs->comboPlatformMaterial->SetColor("_ColorLow", Color::FromRGBA8(40, 16, 50));
      refs->comboPlatformMaterial->SetColor("_ColorX", Color(0.75f, 0.7f, 0.75f, 1));
      refs->comboPlatformMaterial->SetFloat("_yPosLow", -8);
      refs->comboPlatformMaterial->SetFloat("_yPosHigh", 0.5f);
      refs->comboPlatformMaterial->SetFloat("_GradientStrength", 1);
      auto* pools = GameObject::Create("pools")->AddComponent<PoolManager>();
      game::AddLevelPools(pools);
      GameObject::Create("bg")->AddComponent<BGPlatformsController>();
      spawn = GameObject::Create("level")->AddComponent<SpawnController>();
      spawn->disablerTransform = GameObject::Create("disabler")->transform();
      spawn->disablerTransform->SetPosition({-1000, 0, 0});
      GameObject* ball = GameObject::Create("Player");
      ball->tag = "Player";
      ball->transform()->SetPosition({0, 50, 0});
      player = ball->AddComponent<PlayerController>();
    }
    pic.rt->Frame();
    settings.Init();
    spawn->currentSpawnSettings = &settings;
    spawn->isActive = true;
    spawn->nextLinePositionX = -6;
    spawn->currentLineHeights.assign(size_t(settings.backgroundDepth), 0.0f);
    spawn->needToGenerateCollider = true;
    spawn->distToNextComboPlatform = 1000;
    auto E = [](PlatformType t, float h, SpecialSpawnItem* item = nullptr, bool combo = false) {
      return QueueElement(t, h, item, combo);
    };
    using PT = PlatformType;
    MovingPlatformSpawnSettings moving(2, 2);
    MobSpawnSettings mob(3);
    LevelBorderSpawnSettings border(nullptr, {0, 0, 0});
    spawn->spawnQueue = {
        E(PT::Normal, 0), E(PT::Normal, 0, &border), E(PT::Normal, 0, nullptr, true), E(PT::Normal, 0),
        QueueElement::Air, E(PT::Jump, 0.5f), QueueElement::Air,
        E(PT::Normal, 0), E(PT::Spiked, 0), E(PT::Spiked, 0), E(PT::Normal, 0), QueueElement::Air,
        E(PT::Moving, 1.0f, &moving), E(PT::Moving, 1.0f, &moving), E(PT::Shield, 1.0f), E(PT::Shield, 1.0f),
        QueueElement::Air, E(PT::Invisible, 0.5f), E(PT::Invisible, 0.5f), E(PT::Invisible, 0.5f),
        E(PT::Invisible, 0.5f), QueueElement::Air, E(PT::Mob, 0, &mob), E(PT::Mob, 0, nullptr, true), E(PT::Mob, 0),
        QueueElement::Air, QueueElement::Air, E(PT::Normal, -0.5f), E(PT::Normal, -0.5f), E(PT::Normal, -0.5f),
        E(PT::Normal, -0.5f), E(PT::Normal, -0.5f), E(PT::Normal, -0.5f),
    };
    size_t n = spawn->spawnQueue.size();
    for (size_t i = 0; i < n; ++i) spawn->SpawnLine();
    // Light the see-through run from its second column and the second gap's shield pad.
    player->transform()->SetPosition({12.2f, 1, 0});
    spawn->PlacedColumnAt(11)->object->GetComponent<InvisiblePlatformBehaviour>()->OnCollisionEnter2D(Collision2D{});
    pic.Draw(12);
    spawn->PlacedColumnAt(15)->object->GetComponent<ShieldPlaformBehaviour>()->OnHit();
    pic.Draw(6);
  }
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer.ReadPixels(px, w, h));
  ASSERT_TRUE(Renderer::WriteScreenshot()) << path;
  EXPECT_GT(testutil::CoarseColourCount(px), 60u) << "a picture with many colours, not a blank screen";
  SaveController::Reset();
}

}  // namespace
