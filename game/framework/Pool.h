// Pool: copies of a template (or of several templates picked by weight) made once and
// reused. A copy is handed out by activating it and is free again as soon as it is
// inactive: nothing is returned explicitly.
//
// Requests walk the copies from the start and take the first inactive one; a pool that
// may grow adds one copy (named with " e") when all are in use. A copy destroyed by other
// code is replaced in place on the next single-type request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RecyclingAllocator.h"
#include "engine/core/Transform.h"
#include "game/framework/PoolSettings.h"
#include "game/framework/PooledObjectSettings.h"

class Pool {
 public:
  /// An empty single-type record (scene builders fill its fields).
  Pool() = default;
  /// A pool made at run time from settings; not filled until first used.
  explicit Pool(const PoolSettings& settings);
  virtual ~Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  // Every scene build makes its pools again: their memory is recycled by size.
  static void* operator new(std::size_t size) { return engine::BlockRecycler::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { engine::BlockRecycler::Free(p, size); }

  engine::ObjectName name;  // recycled: every scene build names its pools again
  PoolType type = PoolType::Single;
  engine::Template singlePoolPrefab;
  std::vector<MultiPoolPrefab> multiPoolPrefabsList;
  int size = 10;
  bool autoSizeIncrement = true;
  engine::Handle<engine::Transform> objectsContainer;
  /// True when no pool of this name was registered with the manager at construction.
  bool isRuntimeCreated = false;
  bool inited = false;
  // Every scene build fills its pools again: the copy lists take recycled memory.
  using CopyList = std::vector<engine::Handle<engine::GameObject>,
                               engine::RecyclingAllocator<engine::Handle<engine::GameObject>>>;
  CopyList pooledObjects;
  std::vector<CopyList> multiPooledObjects;

  const engine::ObjectName& Name() const { return name; }
  PoolType Type() const { return type; }
  const engine::Template& SinglePoolPrefab() const { return singlePoolPrefab; }
  int MultiPoolPrefabsAmount() const { return static_cast<int>(multiPoolPrefabsList.size()); }
  int Size() const { return size; }
  bool AutoSizeIncrement() const { return autoSizeIncrement; }
  engine::Transform* ObjectsContainer() const { return objectsContainer.Get(); }

  /// A free copy (own active flag clear), activated if asked; null when none can be had.
  engine::GameObject* GetPooledObject(bool activateObject = true);
  /// As above, placed at a world position.
  engine::GameObject* GetPooledObject(engine::Vector3 position, bool activateObject = true);
  /// A copy that is not active in the hierarchy (it or a parent is inactive).
  engine::GameObject* GetHierarchyPooledObject(bool activateObject = true);
  engine::GameObject* GetHierarchyPooledObject(engine::Vector3 position,
                                               bool activateObject = true);
  /// A copy set up as the settings say.
  engine::GameObject* GetPooledObject(const PooledObjectSettings& settings);
  /// A copy of the template at `index` of a multi-type pool.
  engine::GameObject* GetMultiPooledObjectByIndex(int index, const PooledObjectSettings& settings);
  const MultiPoolPrefab& MultiPoolPrefabByIndex(int index) const;

  /// Deactivates every copy; with resetParrent first puts each back under the container.
  void ReturnToPoolEverything(bool resetParrent = false);
  /// Puts every copy back under the pool's container (or the manager's).
  void ResetParrents();
  /// Destroys every copy and empties the lists; `inited` is left as it was.
  void Clear();
  /// Adds copies until the pool holds `count`.
  void CreatePoolObjects(int count);
  bool IsAllPrefabsAssigned() const;
  void RecalculateWeights();
  /// Drops entries whose copy was destroyed, logging each.
  void DeleteAllNullRefsInSpawnedObjects();
  /// Fills the pool with `size` copies (of each template) unless already filled.
  void Initialize();

 protected:
  /// Called with every new copy of a single-type pool (after it is in pooledObjects).
  virtual void InitGenericSingleObject(engine::GameObject* copy) { (void)copy; }
  /// Called with every new copy of template `poolIndex` (after it is in its list).
  virtual void InitGenericMultiObject(int poolIndex, engine::GameObject* copy) {
    (void)poolIndex;
    (void)copy;
  }
  /// Called after Clear.
  virtual void OnPoolCleared() {}

  engine::GameObject* GetPooledObject(bool checkTypeActiveSelf, bool activateObject,
                                      bool setPosition, engine::Vector3 position);
  engine::GameObject* GetPooledObjectSingleType(const PooledObjectSettings& settings);
  engine::GameObject* GetPooledObjectMultiType(const PooledObjectSettings& settings,
                                               int poolIndex);
  engine::GameObject* AddObjectToPoolSingleType(std::string_view nameAddition);
  engine::GameObject* AddObjectToPoolMultiType(int poolIndex, std::string_view nameAddition);
  /// Replaces the destroyed copy at `index` by a fresh one (named with " ").
  engine::GameObject* ReplaceSingleObject(int index);
  void SetupPooledObject(engine::GameObject* object, const PooledObjectSettings& settings);

  /// Sum of the template weights.
  int TotalWeight() const;
  /// A template index drawn by weight: r is drawn from 1 up to rangeEnd (excluded) and the
  /// first template whose running weight sum is at least r is taken (template 0, with an
  /// error logged, when none is). -1 when the pool has no templates.
  int DrawMultiIndex(int rangeEnd);
  /// The container copies live under: the pool's own, else the manager's, else none.
  engine::Transform* ContainerOrFallback() const;
  /// Whether a copy counts as in use for the request.
  static bool InUse(const engine::GameObject* object, bool useActiveOnHierarchy);
  /// Destroyed, or marked for destruction at the end of the frame.
  static bool IsGone(const engine::Handle<engine::GameObject>& object);

 private:
  engine::GameObject* MakeCopy(const engine::Template& prefab, std::string_view nameAddition);
};
