// PoolManager: the scene's registry of named pools. The pools listed on the manager are
// registered and filled when it is created; other code finds them by name, adds pools at
// run time or removes them. One manager per scene; `instance` is cleared with it.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolSettings.h"

class PoolManager : public engine::Component {
 public:
  static PoolManager* instance;
  /// Parent for copies of pools that have no container of their own (none: scene root).
  static engine::Handle<engine::Transform> objectsContainer;
  static engine::Transform* ObjectsContainerTransform() { return objectsContainer.Get(); }

  /// The scene's pools, set by the scene builder; names must be unique.
  // Both are refilled with every scene build: their memory is recycled.
  std::vector<std::unique_ptr<Pool>, engine::RecyclingAllocator<std::unique_ptr<Pool>>> poolsList;
  std::unordered_map<engine::ObjectName, Pool*, std::hash<engine::ObjectName>, std::equal_to<engine::ObjectName>,
                     engine::RecyclingAllocator<std::pair<const engine::ObjectName, Pool*>>>
      poolsDictionary;

  /// Copies ever made through SpawnObject (since the last manager was destroyed).
  static int SpawnedObjectsAmount() { return spawnedObjectAmount; }

  void Awake() override;
  void OnDestroy() override;

  /// Sets up the registry once: with the given manager or the first one in the scene.
  static void InitSingletone(PoolManager* manager = nullptr);
  /// The pool with that name, or null (and an error logged).
  static Pool* GetPoolByName(std::string_view poolName);
  /// Whether a pool of that name is registered; false when there is no registry.
  static bool PoolExists(std::string_view name);
  /// Builds, registers and fills a pool; on a taken name logs and gives the existing pool.
  static Pool* AddPool(const PoolSettings& settings);
  /// Registers and fills a ready pool; on a taken name logs and gives null (the pool given
  /// is dropped, its copies stay in the scene).
  static Pool* AddPool(std::unique_ptr<Pool> pool);
  /// Clears the pool and removes it from the registry (the pool object is freed).
  static void DestroyPool(Pool* pool);
  /// A new copy of the template under parent.
  static engine::GameObject* SpawnObject(const engine::Template& prefab, engine::Transform* parrent);
  static void RemoveAllNullObjects();
  /// Deactivates every copy of every listed pool and puts it back under its container.
  static void Unload();
  static bool IsAllPrefabsAssignedAtPool(int poolIndex);
  static void RecalculateWeightsAtPool(int poolIndex);

 private:
  static int spawnedObjectAmount;
  static PoolManager* FindInScene();
};
