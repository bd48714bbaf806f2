// PoolManager: registry set-up, lookups and the pool operations across the registry.
#include "game/framework/PoolManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using engine::GameObject;

// Keeps one static registry, filled either by the manager's Awake or by the first lookup or add
// that needs it, whichever runs first. The manager's list owns the pools, while the dictionary
// maps names to raw pointers into that list, so the two must change together. Lookups go through
// the dictionary; sweeps and index-based calls walk the list. Once a manager is registered, later
// set-up calls do nothing until it is destroyed.
PoolManager* PoolManager::instance = nullptr;
engine::Handle<engine::Transform> PoolManager::objectsContainer;
int PoolManager::spawnedObjectAmount = 0;

void PoolManager::Awake() { InitSingletone(this); }

void PoolManager::OnDestroy() {
  // A manager that never became the registered one must not wipe the registry or its count when it
  // goes.
  if (instance != this) return;
  instance = nullptr;
  spawnedObjectAmount = 0;
}

PoolManager* PoolManager::FindInScene() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (!scene) return nullptr;
  for (GameObject* root : scene->rootObjects())
    if (auto* m = root->GetComponentInChildren<PoolManager>()) return m;
  return nullptr;
}

void PoolManager::InitSingletone(PoolManager* manager) {
  // Makes repeated calls cheap and harmless: Awake after an earlier lazy set-up, or a second
  // manager, stops here.
  if (instance) return;
  if (!manager) manager = FindInScene();
  if (!manager) {
    engine::Log::Error("[PoolManager]: Please, add PoolManager behaviour at scene.");
    return;
  }
  // Set before the pools are filled, so any call back into the registry during filling returns at
  // the check above instead of starting set-up again.
  instance = manager;
  manager->poolsDictionary.clear();
  for (auto& pool : manager->poolsList) {
    if (!pool) continue;
    // emplace leaves an existing entry untouched. A later pool with the same name stays in the
    // list but is neither registered nor filled here.
    if (!manager->poolsDictionary.emplace(pool->name, pool.get()).second) {
      engine::Log::Error(fmt::format(
          "[PoolManager] Pool name \"{}\" is used twice; the first pool keeps it.", pool->name));
      continue;
    }
    pool->Initialize();
  }
}

// Lookups build a recycled key, so asking for a pool by a long name needs no heap.
Pool* PoolManager::GetPoolByName(std::string_view poolName) {
  InitSingletone();
  if (instance) {
    auto it = instance->poolsDictionary.find(engine::ObjectName(poolName));
    if (it != instance->poolsDictionary.end()) return it->second;
  }
  engine::Log::Error("[PoolManager] Not found pool with name: '" + std::string(poolName) + "'");
  return nullptr;
}

// Unlike GetPoolByName, this does not trigger set-up, so before set-up even a listed pool reads as
// absent.
bool PoolManager::PoolExists(std::string_view name) {
  return instance && instance->poolsDictionary.count(engine::ObjectName(name)) > 0;
}

Pool* PoolManager::AddPool(const PoolSettings& settings) {
  InitSingletone();
  if (!instance) return nullptr;
  auto it = instance->poolsDictionary.find(settings.name);
  if (it != instance->poolsDictionary.end()) {
    engine::Log::Error("[Pool manager] Adding a new pool failed. Name \"" + settings.name +
                       "\" already exists.");
    return it->second;
  }
  return AddPool(std::make_unique<Pool>(settings));
}

Pool* PoolManager::AddPool(std::unique_ptr<Pool> pool) {
  InitSingletone();
  if (!instance || !pool) return nullptr;
  if (instance->poolsDictionary.count(pool->name)) {
    engine::Log::Error("[Pool manager] Adding a new pool failed. Name \"" + pool->name +
                       "\" already exists.");
    return nullptr;
  }
  // Taken before the move below, which leaves `pool` null.
  Pool* raw = pool.get();
  instance->poolsDictionary.emplace(raw->name, raw);
  instance->poolsList.push_back(std::move(pool));
  raw->Initialize();
  return raw;
}

void PoolManager::DestroyPool(Pool* pool) {
  if (!pool) return;
  // Runs even without a registry, so the copies are destroyed either way.
  pool->Clear();
  if (!instance) return;
  auto it = instance->poolsDictionary.find(pool->name);
  // The entry goes only if it points to this pool, since a same-named pool may hold it. This must
  // precede the list erase, which frees the pool and the name used for the lookup.
  if (it != instance->poolsDictionary.end() && it->second == pool) instance->poolsDictionary.erase(it);
  auto& list = instance->poolsList;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [pool](const std::unique_ptr<Pool>& p) { return p.get() == pool; }),
             list.end());
}

GameObject* PoolManager::SpawnObject(const engine::Template& prefab, engine::Transform* parrent) {
  GameObject* copy = engine::Instantiate(prefab, parrent);
  // Counts successful copies only and is not lowered when a copy is destroyed.
  if (copy) ++spawnedObjectAmount;
  return copy;
}

void PoolManager::RemoveAllNullObjects() {
  if (!instance) return;
  for (auto& pool : instance->poolsList)
    if (pool) pool->DeleteAllNullRefsInSpawnedObjects();
}

void PoolManager::Unload() {
  if (!instance) return;
  for (auto& pool : instance->poolsList)
    if (pool) pool->ReturnToPoolEverything(true);
}

// The index is a position in the list, and an index out of range counts as assigned.
bool PoolManager::IsAllPrefabsAssignedAtPool(int poolIndex) {
  if (!instance || poolIndex < 0 || poolIndex >= static_cast<int>(instance->poolsList.size()))
    return true;
  return instance->poolsList[static_cast<size_t>(poolIndex)]->IsAllPrefabsAssigned();
}

void PoolManager::RecalculateWeightsAtPool(int poolIndex) {
  if (!instance || poolIndex < 0 || poolIndex >= static_cast<int>(instance->poolsList.size()))
    return;
  instance->poolsList[static_cast<size_t>(poolIndex)]->RecalculateWeights();
}
