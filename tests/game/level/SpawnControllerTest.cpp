// The spawn controller: the start strip, columns with their shared boxes, items, the
// background, combo placement, the revive strip and the generation routine.
#include <algorithm>

#include "engine/core/Random.h"
#include "game/level/BackgroundPlatformData.h"
#include "game/level/ColumnItem.h"
#include "game/run/MobBehaviour.h"
#include "tests/game/level/LevelScene.h"

using namespace engine;

namespace {

TEST_F(LevelScene, AFlatRunOfFiveSharesOneBoxOnItsFirstColumn) {
  BeginLaying(10);
  Lay({A(), N(), N(), N(), N(), N(), A()});
  BoxCollider2D* first = BoxAt(11);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->enabled());
  EXPECT_EQ(first->size().x, 5.0f);
  EXPECT_EQ(first->size().y, 2.0f);
  EXPECT_EQ(first->offset().x, 2.0f);
  EXPECT_EQ(first->offset().y, -1.0f);
  for (int x = 12; x <= 15; ++x) EXPECT_FALSE(BoxAt(x)->enabled()) << x;
  // The box covers the run with its top at the run's top.
  Bounds2D b = first->bounds();
  EXPECT_NEAR(b.min.x, 10.5f, 1e-4f);
  EXPECT_NEAR(b.max.x, 15.5f, 1e-4f);
  EXPECT_NEAR(b.max.y, 0.0f, 1e-4f);
  Platform* opener = ColumnAt(11)->GetComponent<Platform>();
  EXPECT_EQ(opener->platformParts.size(), 5u);
  EXPECT_EQ(ColumnAt(10)->tag, "ShieldPlatform");  // gaps hold shield pads
}

TEST_F(LevelScene, SpikesHaveTheirOwnBoxAndTheColumnAfterThemOpensANewOne) {
  BeginLaying(0);
  Lay({A(), N(), S(), N(), N(1), A()});
  EXPECT_EQ(BoxAt(1)->size().x, 1.0f);
  EXPECT_TRUE(BoxAt(2)->enabled());
  EXPECT_EQ(BoxAt(2)->size().x, 1.0f);
  EXPECT_EQ(BoxAt(2)->offset().x, 0.0f);
  EXPECT_TRUE(BoxAt(3)->enabled());
  EXPECT_EQ(BoxAt(3)->size().x, 1.0f);  // a new height opens a new box after it
  EXPECT_TRUE(BoxAt(4)->enabled());
  // The run stays one: its opener keeps every column, the ones from the spikes on point back.
  Platform* opener = ColumnAt(1)->GetComponent<Platform>();
  EXPECT_EQ(opener->platformParts.size(), 3u);
  EXPECT_EQ(ColumnAt(2)->GetComponent<Platform>()->startColumnRef, opener);
  EXPECT_EQ(ColumnAt(3)->GetComponent<Platform>()->startColumnRef, opener);
}

TEST_F(LevelScene, TheStartStripAndTheFirstScreenAreLaidAtOnce) {
  rt.Frame();
  origin->SetPosition({10, 0, 0});
  settings.spawnStartPointX = -8;
  spawn->LaunchSpawnController(&settings);
  // The start fills while origin + 1 > next column; the routine, started right after,
  // lays one more (it waits only while origin + 1 < next column).
  EXPECT_EQ(spawn->nextLinePositionX, 12);
  std::string strip;
  for (int x = -8; x < 7; ++x) strip += spawn->PlacedColumnAt(x)->platformID == int(PlatformType::Shield) ? 'A' : 'N';
  EXPECT_EQ(strip, "AANNNAANNNAANNN");
  // The routine follows the origin, a column at a time.
  origin->SetPosition({20.5f, 0, 0});
  rt.RunFrames(3);
  EXPECT_EQ(spawn->nextLinePositionX, 22);
  EXPECT_GT(spawn->spawnQueue.size(), 0u);
  spawn->SetActive(false);
  origin->SetPosition({40, 0, 0});
  rt.RunFrames(3);
  EXPECT_LE(spawn->nextLinePositionX, 23);  // the routine has ended
}

TEST_F(LevelScene, AViewAbsurdlyFarAheadStopsTheStartFillAndIsCaughtUpOverFrames) {
  rt.Frame();
  origin->SetPosition({1e9f, 0, 0});  // once hung the start: a billion columns at once
  settings.spawnStartPointX = -8;
  spawn->LaunchSpawnController(&settings);
  EXPECT_LE(spawn->nextLinePositionX, -8 + 4096 + 65);  // and one frame of the routine
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GenerateStartPlatforms - the view reaches past 4096 columns"));
  int before = spawn->nextLinePositionX;
  rt.Frame();
  EXPECT_GT(spawn->nextLinePositionX, before);  // the routine goes on, a bounded number a frame
  EXPECT_LE(spawn->nextLinePositionX, before + 70);
  spawn->SetActive(false);
}

TEST_F(LevelScene, BackgroundColumnsStandInLayersBehindEachColumn) {
  BeginLaying(5);
  settings.backgroundOffset = 2;
  Lay({N()});
  std::vector<Vector3> layers;
  for (const auto& h : pools->poolsList)
    if (h->name == "BackgroundPlatform")
      for (const auto& go : h->pooledObjects)
        if (go && go->activeSelf()) layers.push_back(go->transform()->position());
  ASSERT_EQ(layers.size(), 3u);
  std::sort(layers.begin(), layers.end(), [](Vector3 a, Vector3 b) { return a.z < b.z; });
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(layers[size_t(i)].x, 5.0f + 0.1f * float(i % 2));
    EXPECT_FLOAT_EQ(layers[size_t(i)].z, float(i + 3));
    EXPECT_NEAR(layers[size_t(i)].y, 0.5f * float(i) + spawn->currentLineHeights[size_t(i)], 1e-5f);
  }
}

TEST_F(LevelScene, LayerHeightsStayNearTheirRangeWithTheShippedSmoothing) {
  BeginLaying(0);
  // Each layer follows a random height by landSmooth and is pushed away from its
  // neighbours by the rest; at 0.75 the layers stay within half a range of it.
  settings.landSmooth = SpawnSettingsHandler::Endless().landSmooth;
  ASSERT_GE(settings.landSmooth, 0.7f);
  std::vector<float> H(3, 0.0f);
  float span = settings.maxBgHeight - settings.minBgHeight;
  float lo = 0, hi = 0;
  for (int i = 0; i < 5000; ++i) {
    spawn->UpdateHeightArray(H);
    for (float h : H) {
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
  }
  EXPECT_GE(lo, settings.minBgHeight - 0.5f * span);
  EXPECT_LE(hi, settings.maxBgHeight + 0.5f * span);
  EXPECT_LT(lo, 0.0f);
  EXPECT_GT(hi, 1.0f);
}

// Draws from the random stream until the next combo spacing drawn will be `d`.
void ForceComboSpacing(SpawnSettingsHandler& s, int d) {
  for (;;) {
    Random::State state = Random::GetState();
    int next = s.GetNextComboSpacing();
    Random::SetState(state);
    if (next == d) return;
    Random::value();
  }
}

TEST_F(LevelScene, AComboTargetOnAWrongColumnMovesToTheNearestAllowedOneForwardFirst) {
  BeginLaying(0);
  QueueElement J{PlatformType::Jump, 0}, M{PlatformType::Mob, 0}, I{PlatformType::Invisible, 0};
  // With spacing 6 and the maximum offset 7 the search may look 1 ahead and 2 back.
  struct Case {
    std::vector<QueueElement> around;  // elements 4 .. 8
    int marked;                        // offset from 6 of the marked element, or 99: none
  };
  const Case cases[] = {
      {{N(), N(), A(), N(), N()}, +1},  // a gap: forward first
      {{N(), N(), M, N(), N()}, +1},    // a mob platform
      {{N(), N(), J, A(), N()}, -1},    // nothing allowed ahead: back
      {{I, A(), S(), A(), N()}, -2},    // the invisible column two back; 8 is out of bounds
      {{N(), N(), N(), N(), N()}, 0},   // allowed as it is
      {{A(), A(), A(), A(), N()}, 99},  // none within the bounds: no combo platform this time
  };
  for (const Case& c : cases) {
    ForceComboSpacing(settings, 6);
    std::vector<QueueElement> q(12, N());
    for (int k = 0; k < 5; ++k) q[size_t(4 + k)] = c.around[size_t(k)];
    spawn->spawnQueue.assign(q.begin(), q.end());
    spawn->InsertNextComboPlatformAtQueue();
    int marked = 99, count = 0;
    for (int i = 0; i < 12; ++i)
      if (spawn->spawnQueue[size_t(i)].isComboPlatform != q[size_t(i)].isComboPlatform) {
        marked = i - 6;
        ++count;
      }
    EXPECT_LE(count, 1);
    EXPECT_EQ(marked, c.marked);
    EXPECT_EQ(spawn->distToNextComboPlatform, 6 + (c.marked == 99 ? 0 : c.marked));
  }
}

TEST_F(LevelScene, ComboElementsBecomeComboPlatforms) {
  BeginLaying(0);
  QueueElement combo = N();
  combo.isComboPlatform = true;
  Lay({A(), N(), combo, N(), A()});
  Platform* p = ColumnAt(2)->GetComponent<Platform>();
  EXPECT_TRUE(p->isComboPlatform);
  EXPECT_FALSE(ColumnAt(1)->GetComponent<Platform>()->isComboPlatform);
}

TEST_F(LevelScene, TheReviveStripStartsTwoColumnsAhead) {
  BeginLaying(120);
  EXPECT_EQ(SpawnController::SpawnRevivePlatform(), 123.0f);
  ASSERT_EQ(spawn->spawnQueue.size(), 15u);
  for (int i = 0; i < 4; ++i) spawn->SpawnLine();
  EXPECT_EQ(spawn->PlacedColumnAt(120)->platformID, int(PlatformType::Shield));
  EXPECT_EQ(spawn->PlacedColumnAt(121)->platformID, int(PlatformType::Shield));
  EXPECT_EQ(spawn->PlacedColumnAt(122)->platformID, int(PlatformType::Normal));
  EXPECT_EQ(BoxAt(122)->size().x, 7.0f);  // one box over the seven columns
}

TEST_F(LevelScene, PowerUpsUnderTheBoosterAreSkippedNotDelayed) {
  Templates::Register("ShieldPowerUp", [](Transform* parent) { return GameObject::Create("ShieldPowerUp", parent); });
  PoolSettings ps("ShieldPowerUp", Templates::Get("ShieldPowerUp"), 2, true);
  Pool* shieldPool = PoolManager::AddPool(ps);
  BeginLaying(0);
  spawn->powerUpsPools[size_t(PowerUpType::Shield)] = shieldPool;
  PowerUpSpawnSettings item(PowerUpType::Shield, {0, 0.1f, 0});
  auto handedOut = [&] {
    int n = 0;
    for (const auto& go : shieldPool->pooledObjects) n += go && go->activeSelf();
    return n;
  };
  player->isBoosterActive = true;
  Lay({A(), QueueElement(PlatformType::Normal, 0, &item), N()});
  EXPECT_EQ(handedOut(), 0);
  player->isBoosterActive = false;
  rt.Frame();
  EXPECT_EQ(handedOut(), 0);  // nothing was held back
  Lay({QueueElement(PlatformType::Normal, 1.0f, &item)});
  ASSERT_EQ(handedOut(), 1);
  for (const auto& go : shieldPool->pooledObjects)
    if (go && go->activeSelf()) {
      EXPECT_FLOAT_EQ(go->transform()->position().x, 3.0f);
      EXPECT_FLOAT_EQ(go->transform()->position().y, 1.1f);
    }
}

TEST_F(LevelScene, ObjectsRidingOnAJumpPadSitALittleHigher) {
  Pool* signs = PoolManager::GetPoolByName("WarningSign");
  ASSERT_NE(signs, nullptr);
  BeginLaying(0);
  ObjectSpawnSettings sign(ObjectSpawnSettings::ObjectType::WarningSign, {0.5f, 0, 0.5f});
  Lay({QueueElement(PlatformType::Jump, 1.0f, &sign)});
  GameObject* placed = nullptr;
  for (const auto& go : signs->pooledObjects)
    if (go && go->activeSelf()) placed = go.Get();
  ASSERT_NE(placed, nullptr);
  Vector3 p = placed->transform()->position();
  EXPECT_FLOAT_EQ(p.x, 0.5f);
  EXPECT_FLOAT_EQ(p.y, 1.2f);
  EXPECT_FLOAT_EQ(p.z, 0.5f);
}

}  // namespace

namespace {

TEST_F(LevelScene, TheChallengeModeEndsInFlatColumnsFromItsFinishPoint) {
  rt.Frame();
  origin->SetPosition({0, 0, 0});
  settings.spawnStartPointX = -8;
  settings.maxPlatformsHeightOffset = 1.0f;
  spawn->LaunchOnChalangeMode(&settings, 20);
  EXPECT_TRUE(spawn->isChalangeMode);
  origin->SetPosition({60, 0, 0});
  rt.RunFrames(3);
  ASSERT_GE(spawn->nextLinePositionX, 60);
  for (int x = 21; x < 55; ++x) {
    ASSERT_NE(spawn->PlacedColumnAt(x), nullptr) << x;
    EXPECT_EQ(spawn->PlacedColumnAt(x)->platformID, int(PlatformType::Normal)) << x;
    EXPECT_EQ(spawn->PlacedColumnAt(x)->height, 0.0f) << x;
  }
}

TEST_F(LevelScene, AMobStandsOnItsRunAndAnUltraWaveKnocksItOff) {
  Templates::Register("TestMob", [](Transform* parent) {
    GameObject* go = GameObject::Create("PlatformMob", parent);
    go->AddComponent<MobBehaviour>();
    return go;
  });
  PoolSettings ps("PlatformMob", Templates::Get("TestMob"), 2, true);
  BeginLaying(0);
  spawn->platformMobsPool = PoolManager::AddPool(ps);
  MobSpawnSettings mob(3);
  QueueElement first(PlatformType::Mob, 0, &mob), rest(PlatformType::Mob, 0);
  Lay({A(), first, rest, rest, A()});
  Platform* opener = ColumnAt(1)->GetComponent<Platform>();
  ASSERT_NE(opener->mobRef, nullptr);
  MobBehaviour* m = opener->mobRef;
  EXPECT_TRUE(m->active);
  EXPECT_EQ(m->minPositionX, 1.0f);
  EXPECT_EQ(m->maxPositionX, 3.0f);
  // The wave reaches the mob's column within 0.12 s and takes it off.
  m->active = false;  // hold it still
  m->transform()->SetPosition({3.0f, 0, 0});
  player->transform()->SetPosition({1.2f, 0.5f, 0});
  opener->RunComboAnimation(ComboState::Ultra);
  rt.RunFrames(20);
  EXPECT_FALSE(m->gameObject()->activeSelf());
  EXPECT_EQ(opener->mobRef, nullptr);
}

}  // namespace
