// Object pools: hand-outs and growth, destroyed-copy replacement, weighted draws, copy
// set-up, resets, the scene registry with its log lines, and the typed pools.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolGeneric.h"
#include "game/framework/PoolManager.h"
#include "game/framework/RuntimeGenericPool.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Template;
using engine::Transform;
using engine::Vector3;

namespace {

// Drives the pools with live scene objects: a test builds a template with MakeTemplate, passes it
// to a pool through PoolSettings, and then checks the names, active flags, parents and list slots
// of the copies. An ordinary request treats a copy as taken while its own active flag is on, so a
// test frees one just by deactivating it. Destroying an object only marks it, so tests run a frame
// before expecting a handle to read empty. The registry tests add a scene PoolManager through a
// derived fixture, while the others use pools directly. Log lines are checked by opening a
// LogCapture before the call that should write them.
struct Coin : engine::Component {
  int value = 1;
};

// The returned factory runs later, once for each copy, so it captures the name and the flag by
// value. Passing false for withCoin gives copies that lack the component, which the typed pool
// must report.
Template MakeTemplate(const std::string& name, bool withCoin = true) {
  return Template{name, [name, withCoin](Transform* parent) {
                    GameObject* go = GameObject::Create(name, parent);
                    if (withCoin) go->AddComponent<Coin>();
                    return go;
                  }};
}

class PoolTest : public ::testing::Test {
 protected:
  // A fixture member outlives the test body, so pools declared inside a test are destroyed while
  // the runtime still exists.
  engine::Runtime rt;
};

TEST_F(PoolTest, FullPoolGivesNothingOrGrowsByOneNamedCopy) {
  Pool fixed(PoolSettings("Coins", MakeTemplate("Coin"), 2, false));
  // Read after the pool is built but before its first request, because the copies are made by that
  // request. If the counter stands at 5 here, the two copies are "Coin 6" and "Coin 7".
  int base = PoolManager::SpawnedObjectsAmount();
  GameObject* a = fixed.GetPooledObject(true);
  GameObject* b = fixed.GetPooledObject(true);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->name, "Coin " + std::to_string(base + 1));
  EXPECT_EQ(b->name, "Coin " + std::to_string(base + 2));
  // Both copies are active and growth is off, so the request gives null and the list stays at two.
  EXPECT_EQ(fixed.GetPooledObject(true), nullptr);
  EXPECT_EQ(fixed.pooledObjects.size(), 2u);

  // Deactivating is giving back.
  a->SetActive(false);
  EXPECT_EQ(fixed.GetPooledObject(true), a);

  Pool growing(PoolSettings(MakeTemplate("Gem"), 1, true));
  EXPECT_EQ(growing.Name(), "Gem");  // named after its template
  growing.GetPooledObject(true);
  // The single starting copy is already numbered and taken, so the next number goes to the grown
  // one. With the counter at 3 its name is "Gem e4", where the "e" marks a copy added by growth.
  int before = PoolManager::SpawnedObjectsAmount();
  GameObject* extra = growing.GetPooledObject(true);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(growing.pooledObjects.size(), 2u);
  EXPECT_EQ(extra->name, "Gem e" + std::to_string(before + 1));
  EXPECT_TRUE(extra->activeSelf());

  // A template whose root is made from a long literal name: its copies are named the same way.
  Pool longNamed(PoolSettings(Template{"LongNamedBackgroundPiece", [](Transform* parent) {
                                         return GameObject::Create("LongNamedBackgroundPiece", parent);
                                       }},
                              1, true));
  before = PoolManager::SpawnedObjectsAmount();
  GameObject* first = longNamed.GetPooledObject(true);
  GameObject* grown = longNamed.GetPooledObject(true);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(first->name, "LongNamedBackgroundPiece " + std::to_string(before + 1));
  EXPECT_EQ(grown->name, "LongNamedBackgroundPiece e" + std::to_string(before + 2));
}

TEST_F(PoolTest, ADestroyedCopyIsReplacedInPlaceOnTheNextRequest) {
  Pool pool(PoolSettings("Coins", MakeTemplate("Coin"), 3, false));
  GameObject* first = pool.GetPooledObject(true);
  // This copy was not handed out. It exists because the first request filled all three slots, not
  // just the one it returned.
  GameObject* doomed = pool.pooledObjects[1].Get();
  GameObject::Destroy(doomed);
  rt.Frame();
  ASSERT_FALSE(pool.pooledObjects[1]);
  GameObject* fresh = pool.GetPooledObject(true);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, first);
  EXPECT_EQ(pool.pooledObjects.size(), 3u);
  // Slot 0 is still active, so the search reaches the emptied slot 1 and puts the new copy there.
  // Replacing is not growing: it works with growth off and the size stays 3.
  EXPECT_EQ(pool.pooledObjects[1].Get(), fresh);
  EXPECT_EQ(fresh->name.rfind("Coin ", 0), 0u);

  // A copy marked for destruction this frame is not handed out either.
  GameObject* dying = pool.pooledObjects[2].Get();
  // No frame runs after this, so the object still exists but is marked. Slots 0 and 1 are active,
  // which leaves slot 2 as the only one the next request can use.
  GameObject::Destroy(dying);
  GameObject* other = pool.GetPooledObject(true);
  EXPECT_NE(other, dying);
  EXPECT_EQ(pool.pooledObjects[2].Get(), other);
}

TEST_F(PoolTest, WeightedDrawTakesTheFirstTemplateWhoseRunningSumReachesTheDraw) {
  Pool pool(PoolSettings("Mix", {{MakeTemplate("A"), 50}, {MakeTemplate("B"), 50}}, 1, true));
  pool.Initialize();
  engine::Random::InitState(7);
  int seenA = 0, seenB = 0;
  for (int i = 0; i < 200; ++i) {
    // Replay the pool's draw: r from 1 to 99, A for 1..50 and B for 51..99.
    engine::Random::State s = engine::Random::GetState();
    // The state is saved before this draw and restored after it, so the pool's own draw gives the
    // same number. Without the restore the pool would use the next number and the check below
    // would compare unrelated draws.
    int r = engine::Random::Range(1, 100);
    engine::Random::SetState(s);
    GameObject* go = pool.GetPooledObject(true);
    ASSERT_NE(go, nullptr);
    // The running sums are 50 and 100. A draw of 50 is reached by the first sum and gives A; 51
    // passes it and is reached by the second, giving B.
    EXPECT_EQ(go->name[0], r <= 50 ? 'A' : 'B') << "r = " << r;
    (r <= 50 ? seenA : seenB)++;
    // Frees the copy, so the one starting copy of each template can serve all 200 rounds.
    go->SetActive(false);
  }
  EXPECT_GT(seenA, 0);
  EXPECT_GT(seenB, 0);

  // A destroyed copy of a template is passed over on this path (not replaced).
  engine::Handle<GameObject> firstA = pool.multiPooledObjects[0][0];
  GameObject::Destroy(firstA.Get());
  rt.Frame();
  // The list of template 0 now holds just the emptied slot, so this request succeeds only because
  // growth is on. The new A is added after the empty handle, which stays in slot 0.
  GameObject* a = pool.GetMultiPooledObjectByIndex(0, PooledObjectSettings(true));
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(pool.multiPooledObjects[0][0]);
  EXPECT_EQ(a->name[0], 'A');

  // By index, no draw.
  GameObject* b = pool.GetMultiPooledObjectByIndex(1, PooledObjectSettings(true));
  EXPECT_EQ(b->name[0], 'B');

  // Weights that sum to nothing: the error names the draw, template 0 is used.
  Pool broken(PoolSettings("Zero", {{MakeTemplate("A"), 0}, {MakeTemplate("B"), 0}}, 1, true));
  LogCapture log;
  // Both running sums stay at 0, so neither reaches the reported draw of 1. The pool logs that and
  // falls back to the first template instead of returning null.
  GameObject* fallback = broken.GetPooledObject(true);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->name[0], 'A');
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "[Pool Manager] Random value(1) is out of weights sum range at pool: \"Zero\""));
}

TEST_F(PoolTest, AMultiPoolWithoutTemplatesReportsAndGivesNothing) {
  LogCapture log;
  Pool none(PoolSettings("None", std::vector<MultiPoolPrefab>{}, 2, true));
  EXPECT_EQ(none.GetPooledObject(true), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[PoolManager] There's not attached prefab at pool: \"None\""));
  // An empty template list counts as not assigned, even though it has no entry that lacks a
  // template.
  EXPECT_FALSE(none.IsAllPrefabsAssigned());
}

TEST_F(PoolTest, HierarchyRequestsLookPastInactiveParents) {
  GameObject* shelf = GameObject::Create("shelf");
  // Switched off before the pool fills, so a copy beneath it can have its own flag on and still be
  // inactive in the scene. That is where the two kinds of request disagree.
  shelf->SetActive(false);
  Pool pool(PoolSettings("Cells", MakeTemplate("Cell"), 2, true, shelf->transform()));
  GameObject* a = pool.GetPooledObject(true);
  GameObject* b = pool.GetPooledObject(true);
  EXPECT_NE(a, b);  // own flags: a is taken
  EXPECT_FALSE(a->activeInHierarchy());
  // Under an inactive parent nothing is active in the hierarchy, so a is free again.
  EXPECT_EQ(pool.GetHierarchyPooledObject(true), a);
}

TEST_F(PoolTest, SettingsApplyParentThenPlacementThenActivation) {
  GameObject* holder = GameObject::Create("holder");
  holder->transform()->SetPosition(Vector3(10, 0, 0));
  Pool pool(PoolSettings("Cells", MakeTemplate("Cell"), 1, true));
  PooledObjectSettings s(false);
  s.SetParrent(holder->transform()).SetPosition(Vector3(3, 4, 0)).SetLocalScale(2.0f);
  GameObject* go = pool.GetPooledObject(s);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->transform()->parent(), holder->transform());
  EXPECT_EQ(go->transform()->position(), Vector3(3, 4, 0));
  // The requested position is in world space: under a holder at x = 10, world x = 3 becomes local
  // 3 - 10 = -7.
  EXPECT_EQ(go->transform()->localPosition(), Vector3(-7, 4, 0));
  EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_FALSE(go->activeSelf());  // activate = false

  PooledObjectSettings local(true);
  local.SetPosition(Vector3(1, 1, 1)).SetLocalPosition(Vector3(0, 9, 0));  // local comes after
  // The first request left its copy inactive, so that copy still counts as free although it was
  // handed out.
  GameObject* other = pool.GetPooledObject(local);
  EXPECT_EQ(other->transform()->localPosition(), Vector3(0, 9, 0));
  EXPECT_TRUE(other->activeSelf());
}

TEST_F(PoolTest, ReturnToPoolEverythingDeactivatesAndOptionallyReparents) {
  GameObject* container = GameObject::Create("container");
  GameObject* elsewhere = GameObject::Create("elsewhere");
  Pool pool(PoolSettings("Cells", MakeTemplate("Cell"), 2, true, container->transform()));
  PooledObjectSettings s(true);
  s.SetParrent(elsewhere->transform());
  GameObject* a = pool.GetPooledObject(s);
  GameObject* b = pool.GetPooledObject(s);

  pool.ReturnToPoolEverything(false);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(a->transform()->parent(), elsewhere->transform());  // left where it was

  // Both copies are already inactive from the call above, so reparenting must not be limited to
  // active ones.
  pool.ReturnToPoolEverything(true);
  EXPECT_EQ(a->transform()->parent(), container->transform());
  EXPECT_EQ(b->transform()->parent(), container->transform());
}

TEST_F(PoolTest, RecalculateWeightsSharesWhatTheLockedEntriesLeave) {
  struct Row {
    std::vector<std::pair<int, bool>> in;  // weight, locked
    std::vector<int> out;
  };
  // The locked weights are taken from 100 and the rest is split evenly in whole numbers, with the
  // remainder going to the first unlocked entry. In the second row 100 - 30 = 70, and 70 / 3 is 23
  // with 1 left over, which gives 24, 23, 23.
  const std::vector<Row> rows = {
      {{{0, false}, {0, false}, {0, false}}, {34, 33, 33}},
      {{{30, true}, {0, false}, {0, false}, {0, false}}, {30, 24, 23, 23}},
      {{{10, false}, {90, true}}, {10, 90}},
      {{{40, true}, {60, true}}, {40, 60}},  // nothing unlocked: unchanged
  };
  for (const Row& row : rows) {
    std::vector<MultiPoolPrefab> list;
    for (auto [w, locked] : row.in) list.emplace_back(MakeTemplate("X"), w, locked);
    PoolSettings settings("W", list, 1, true);
    settings.RecalculateWeights();
    for (size_t i = 0; i < row.out.size(); ++i)
      EXPECT_EQ(settings.multiPoolPrefabsList[i].weight, row.out[i]) << "entry " << i;
  }
}

TEST_F(PoolTest, MissingTemplateLeavesThePoolUnfilledAndRetries) {
  LogCapture log;
  Pool empty(PoolSettings("Empty", Template{}, 3, true));
  EXPECT_EQ(empty.GetPooledObject(true), nullptr);
  EXPECT_FALSE(empty.inited);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[PoolManager] There's no attached prefab at pool: \"Empty\""));
  // The failed fill left inited false, so this request tries to fill again and logs the error a
  // second time.
  empty.GetPooledObject(true);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_FALSE(empty.IsAllPrefabsAssigned());

  Pool mixed(PoolSettings("Half", {{MakeTemplate("A"), 50}, {Template{}, 50}}, 2, true));
  mixed.Initialize();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[PoolManager] There's not attached prefab at pool: \"Half\""));
  EXPECT_TRUE(mixed.inited);
  // The entry without a template keeps an empty list, so list indexes still match template
  // indexes. Unlike a single pool without its template, this pool counts as initialised.
  EXPECT_EQ(mixed.multiPooledObjects.size(), 2u);
  EXPECT_EQ(mixed.multiPooledObjects[0].size(), 2u);
  EXPECT_TRUE(mixed.multiPooledObjects[1].empty());
}

TEST_F(PoolTest, ClearDestroysCopiesAndNullRefsAreDropped) {
  Pool pool(PoolSettings("Coins", MakeTemplate("Coin"), 3, true));
  pool.Initialize();
  // A handle of the test's own is needed because Clear empties the pool's list, and it must show
  // later that the copy itself is gone.
  engine::Handle<GameObject> first = pool.pooledObjects[0];
  GameObject::Destroy(pool.pooledObjects[1].Get());
  rt.Frame();
  LogCapture log;
  pool.DeleteAllNullRefsInSpawnedObjects();
  EXPECT_EQ(pool.pooledObjects.size(), 2u);
  EXPECT_TRUE(log.Contains("Found null ref in pool: Coins"));

  // The argument is the total to reach, not the number to add: two copies remain, so two more are
  // made.
  pool.CreatePoolObjects(4);
  EXPECT_EQ(pool.pooledObjects.size(), 4u);
  pool.Clear();
  EXPECT_TRUE(pool.pooledObjects.empty());
  EXPECT_TRUE(pool.inited);
  rt.Frame();
  EXPECT_FALSE(first);
}

class PoolManagerTest : public PoolTest {
 protected:
  // The build scope ends when this returns, so the caller gets a manager that is already awake:
  // the static instance is set and "NormalPlatform" holds its four copies, with no frame run.
  PoolManager* MakeManager() {
    GameObject* go = GameObject::Create("Pools");
    engine::BuildScope scope;  // the builder lists the pools before the manager wakes
    auto* m = go->AddComponent<PoolManager>();
    auto platforms = std::make_unique<Pool>();
    platforms->name = "NormalPlatform";
    platforms->singlePoolPrefab = MakeTemplate("Platform");
    platforms->size = 4;
    m->poolsList.push_back(std::move(platforms));
    return m;
  }
};

TEST_F(PoolManagerTest, TheRegistryFillsListedPoolsAndFindsThemByName) {
  PoolManager* m = MakeManager();
  EXPECT_EQ(PoolManager::instance, m);
  Pool* pool = PoolManager::GetPoolByName("NormalPlatform");
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(pool->inited);
  EXPECT_EQ(pool->pooledObjects.size(), 4u);
  EXPECT_TRUE(PoolManager::PoolExists("NormalPlatform"));
  EXPECT_TRUE(PoolManager::IsAllPrefabsAssignedAtPool(0));
  // An index beyond the list also gives true, so a true result does not prove that a pool exists
  // there.
  EXPECT_TRUE(PoolManager::IsAllPrefabsAssignedAtPool(5));  // past the end

  LogCapture log;
  EXPECT_EQ(PoolManager::GetPoolByName("Nope"), nullptr);
  // The repeated lookup must log again, since a miss is reported on every call.
  EXPECT_EQ(PoolManager::GetPoolByName("Nope"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[PoolManager] Not found pool with name: 'Nope'"));
}

TEST_F(PoolManagerTest, AddingAndDestroyingPools) {
  MakeManager();
  Pool* coins = PoolManager::AddPool(PoolSettings("Coins", MakeTemplate("Coin"), 2, true));
  ASSERT_NE(coins, nullptr);
  EXPECT_TRUE(coins->inited);
  EXPECT_EQ(PoolManager::GetPoolByName("Coins"), coins);
  // A pool made by code with a registered name knows it is not a run-time one.
  EXPECT_FALSE(Pool(PoolSettings("Coins", MakeTemplate("Coin"), 1, true)).isRuntimeCreated);
  // The flag is settled while the Pool is constructed, by whether its name is registered at that
  // moment, so "Coins" has to be added before these two checks.
  EXPECT_TRUE(Pool(PoolSettings("Private", MakeTemplate("Coin"), 1, true)).isRuntimeCreated);

  LogCapture log;
  EXPECT_EQ(PoolManager::AddPool(PoolSettings("Coins", MakeTemplate("Gem"), 2, true)), coins);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "[Pool manager] Adding a new pool failed. Name \"Coins\" already exists."));
  // The two overloads answer a duplicate name differently: the one taking settings returns the
  // registered pool, while this one returns null. Both log the error.
  EXPECT_EQ(PoolManager::AddPool(std::make_unique<Pool>(PoolSettings("Coins", MakeTemplate("Gem"), 1, true))),
            nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);

  // Taken before DestroyPool because coins is not to be used afterwards. The handle shows that the
  // copies go with their pool once the frame ends.
  engine::Handle<GameObject> copy = coins->pooledObjects[0];
  PoolManager::DestroyPool(coins);
  EXPECT_FALSE(PoolManager::PoolExists("Coins"));
  rt.Frame();
  EXPECT_FALSE(copy);
}

TEST_F(PoolManagerTest, UnloadPutsEveryCopyBackUnderItsContainer) {
  MakeManager();
  GameObject* shared = GameObject::Create("shared");
  // Set after the manager has filled the pool, so the copies were not created under it. Finding
  // them there after Unload shows that the container is looked up later than the fill.
  PoolManager::objectsContainer = shared->transform();
  GameObject* elsewhere = GameObject::Create("elsewhere");
  Pool* pool = PoolManager::GetPoolByName("NormalPlatform");
  PooledObjectSettings s(true);
  s.SetParrent(elsewhere->transform());
  GameObject* go = pool->GetPooledObject(s);
  PoolManager::Unload();
  EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(go->transform()->parent(), shared->transform());
  // The container is static and outlives this test, while the object it refers to belongs to this
  // test's runtime, so it is cleared for the tests that follow.
  PoolManager::objectsContainer = nullptr;
}

TEST_F(PoolManagerTest, NoManagerInTheSceneIsReportedAndNothingIsFound) {
  LogCapture log;
  EXPECT_EQ(PoolManager::GetPoolByName("NormalPlatform"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[PoolManager]: Please, add PoolManager behaviour at scene."));
  EXPECT_FALSE(PoolManager::PoolExists("NormalPlatform"));
}

TEST_F(PoolManagerTest, InstanceIsClearedWithItsObject) {
  PoolManager* m = MakeManager();
  GameObject::Destroy(m->gameObject());
  rt.Frame();
  EXPECT_EQ(PoolManager::instance, nullptr);
  // Four platforms were spawned when the manager woke, so 0 shows that the count does not outlast
  // the manager.
  EXPECT_EQ(PoolManager::SpawnedObjectsAmount(), 0);
}

TEST_F(PoolTest, GenericPoolHandsOutComponentsAndKeepsThemParallel) {
  PoolGeneric<Coin> pool(PoolSettings("Coins", MakeTemplate("Coin"), 2, false));
  Coin* a = pool.GetPooledComponent(Vector3(1, 2, 0), true);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 0));
  EXPECT_EQ(pool.pooledComponents.size(), pool.pooledObjects.size());

  // A destroyed copy is replaced with a warning and its component slot refilled.
  GameObject::Destroy(pool.pooledObjects[1].Get());
  rt.Frame();
  LogCapture log;
  Coin* b = pool.GetPooledComponent(true);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pool.pooledComponents[1].Get(), b);
  // The component and object lists are matched by slot, so replacing an object must also refresh
  // the component at the same index.
  EXPECT_EQ(b->gameObject(), pool.pooledObjects[1].Get());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Destroyed pool object located: Coin"));

  // Collecting more than the pool holds adds (activated) copies for the shortfall.
  a->gameObject()->SetActive(false);
  // Only a is free, since b is still active. It fills one of the three places and two copies are
  // added, taking the pool from 2 to 4 even though growth is off.
  std::vector<Coin*> some = pool.GetPooledComponents(3);
  ASSERT_EQ(some.size(), 3u);
  EXPECT_EQ(some[0], a);
  for (Coin* c : some) EXPECT_TRUE(c->gameObject()->activeSelf());
  EXPECT_EQ(pool.pooledComponents.size(), 4u);
  int visited = 0;
  pool.ForEach([&](Coin*) { ++visited; });
  EXPECT_EQ(visited, 4);

  pool.Clear();
  EXPECT_TRUE(pool.pooledComponents.empty());
}

TEST_F(PoolTest, GenericPoolReportsCopiesWithoutTheComponent) {
  LogCapture log;
  PoolGeneric<Coin> pool(PoolSettings("Rocks", MakeTemplate("Rock", false), 1, true));
  // The copy is still made and its component slot is kept without a component, which is why the
  // two lists have equal sizes below.
  EXPECT_EQ(pool.GetPooledComponent(true), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "There's no attached component of type: "));
  // Matched separately from the start of the message, so the test relies only on how the printed
  // type name ends.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Coin on prefab at pool called: Rocks"));
  EXPECT_EQ(pool.pooledComponents.size(), pool.pooledObjects.size());
}

TEST_F(PoolTest, RuntimeGenericPoolReusesInactiveCopiesWithoutBound) {
  GameObject* parent = GameObject::Create("parent");
  // This pool fills in its constructor: the two inactive copies are there before any request.
  RuntimeGenericPool<Coin> pool(MakeTemplate("Coin"), 2, parent->transform());
  ASSERT_EQ(pool.pooledComponents.size(), 2u);
  for (auto& c : pool.pooledComponents) {
    EXPECT_FALSE(c->gameObject()->activeSelf());
    EXPECT_EQ(c->transform()->parent(), parent->transform());
  }
  Coin* a = pool.GetComponent();
  Coin* b = pool.GetComponent();
  Coin* c = pool.GetComponent();  // one more, beyond the starting count
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_TRUE(c->gameObject()->activeSelf());
  EXPECT_EQ(pool.pooledComponents.size(), 3u);
  b->gameObject()->SetActive(false);
  // The other two copies are active, so b is the only one free and is returned instead of a fourth
  // being made.
  EXPECT_EQ(pool.GetComponent(), b);
}

}  // namespace
