// Pool: filling, requests of both pool types, set-up of handed-out copies, and resets.
#include "game/framework/Pool.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/framework/PoolManager.h"

using engine::GameObject;
using engine::Handle;
using engine::Transform;

// Copies the settings without creating objects; Initialize does that, at the latest on the first
// request. The pool counts as created at runtime when PoolManager has no pool of this name yet.
Pool::Pool(const PoolSettings& settings)
    : name(settings.name),
      type(settings.type),
      singlePoolPrefab(settings.singlePoolPrefab),
      multiPoolPrefabsList(settings.multiPoolPrefabsList),
      size(settings.size),
      autoSizeIncrement(settings.autoSizeIncrement),
      objectsContainer(settings.objectsContainer),
      isRuntimeCreated(!PoolManager::PoolExists(settings.name)) {}

// The null test has to come first, since the second test goes through the handle.
bool Pool::IsGone(const Handle<GameObject>& object) {
  return !object || object->IsDestroying();
}

// Activity is the only mark of use: a caller gives a copy back by deactivating it. With the
// hierarchy check, a copy that is switched on under an inactive parent counts as free too.
bool Pool::InUse(const GameObject* object, bool useActiveOnHierarchy) {
  return useActiveOnHierarchy ? object->activeInHierarchy() : object->activeSelf();
}

Transform* Pool::ContainerOrFallback() const {
  if (Transform* own = objectsContainer.Get()) return own;
  return PoolManager::ObjectsContainerTransform();
}

// Makes one inactive copy, named after the prefab plus the addition and the manager's spawn count.
// It does not store the copy; the callers put it in their list.
GameObject* Pool::MakeCopy(const engine::Template& prefab, std::string_view nameAddition) {
  if (!prefab) return nullptr;  // already reported when the pool was filled
  GameObject* copy = PoolManager::SpawnObject(prefab, ContainerOrFallback());
  if (!copy) return nullptr;
  // Appended in place: a template's long root name has room kept for this suffix.
  copy->name.append(nameAddition);
  // An integer of up to 64 bits takes at most 20 characters, so the number fits without being cut.
  // No terminator is written, hence the length from `end`.
  char number[24];
  const auto end = fmt::format_to_n(number, sizeof number, "{}", PoolManager::SpawnedObjectsAmount()).out;
  copy->name.append(std::string_view(number, static_cast<size_t>(end - number)));
  // A new copy has to be inactive, or the search would take it for one in use.
  copy->SetActive(false);
  return copy;
}

GameObject* Pool::AddObjectToPoolSingleType(std::string_view nameAddition) {
  GameObject* copy = MakeCopy(singlePoolPrefab, nameAddition);
  if (!copy) return nullptr;
  pooledObjects.emplace_back(copy);
  InitGenericSingleObject(copy);
  return copy;
}

GameObject* Pool::AddObjectToPoolMultiType(int poolIndex, std::string_view nameAddition) {
  if (poolIndex < 0 || poolIndex >= MultiPoolPrefabsAmount()) return nullptr;
  // Makes room for a prefab that has no list yet: index 2 with one list present grows the outer
  // vector to three.
  if (static_cast<int>(multiPooledObjects.size()) <= poolIndex)
    multiPooledObjects.resize(static_cast<size_t>(poolIndex) + 1);
  GameObject* copy = MakeCopy(multiPoolPrefabsList[static_cast<size_t>(poolIndex)].prefab, nameAddition);
  if (!copy) return nullptr;
  multiPooledObjects[static_cast<size_t>(poolIndex)].emplace_back(copy);
  InitGenericMultiObject(poolIndex, copy);
  return copy;
}

// Puts a fresh copy in the slot of a destroyed one, so the list neither grows nor shifts. The
// index is not checked; when no copy can be made, the old handle stays.
GameObject* Pool::ReplaceSingleObject(int index) {
  GameObject* copy = MakeCopy(singlePoolPrefab, " ");
  if (!copy) return nullptr;
  pooledObjects[static_cast<size_t>(index)] = copy;
  InitGenericSingleObject(copy);
  return copy;
}

void Pool::Initialize() {
  if (inited) return;
  if (type == PoolType::Single) {
    pooledObjects.clear();
    if (singlePoolPrefab) {
      // One block of the pool's size rather than a doubling series: every scene build asks
      // the recycler for the same blocks, which the last scene's pools gave back.
      pooledObjects.reserve(size_t(std::max(size, 0)));
      for (int i = 0; i < size; ++i) AddObjectToPoolSingleType(" ");
      // Set only when there is a prefab. Without one the pool stays uninitialised, so each later
      // request tries again and logs the error again.
      inited = true;
    } else {
      engine::Log::Error(fmt::format("[PoolManager] There's no attached prefab at pool: \"{}\"", name));
    }
    return;
  }
  multiPooledObjects.clear();
  for (int t = 0; t < MultiPoolPrefabsAmount(); ++t) {
    // A prefab that is missing still gets an empty list, because position t here has to match
    // position t in multiPoolPrefabsList.
    multiPooledObjects.emplace_back();
    multiPooledObjects.back().reserve(size_t(std::max(size, 0)));
    if (multiPoolPrefabsList[static_cast<size_t>(t)].prefab) {
      for (int i = 0; i < size; ++i) AddObjectToPoolMultiType(t, " ");
      inited = true;
    } else {
      engine::Log::Error(fmt::format("[PoolManager] There's not attached prefab at pool: \"{}\"", name));
    }
  }
}

GameObject* Pool::GetPooledObject(bool activateObject) {
  return GetPooledObject(true, activateObject, false, engine::Vector3::zero());
}

GameObject* Pool::GetPooledObject(engine::Vector3 position, bool activateObject) {
  return GetPooledObject(true, activateObject, true, position);
}

GameObject* Pool::GetHierarchyPooledObject(bool activateObject) {
  return GetPooledObject(false, activateObject, false, engine::Vector3::zero());
}

GameObject* Pool::GetHierarchyPooledObject(engine::Vector3 position, bool activateObject) {
  return GetPooledObject(false, activateObject, true, position);
}

GameObject* Pool::GetPooledObject(bool checkTypeActiveSelf, bool activateObject, bool setPosition,
                                  engine::Vector3 position) {
  // The flag is negated: this overload asks for a check of the copy's own state, the settings for
  // a check through the hierarchy.
  PooledObjectSettings settings(activateObject, !checkTypeActiveSelf);
  // Overloads without a position pass zero, which is not applied.
  if (setPosition) settings.SetPosition(position);
  return GetPooledObject(settings);
}

GameObject* Pool::GetPooledObject(const PooledObjectSettings& settings) {
  if (type == PoolType::Single) return GetPooledObjectSingleType(settings);
  // -1 asks for a prefab drawn by weight.
  return GetPooledObjectMultiType(settings, -1);
}

GameObject* Pool::GetMultiPooledObjectByIndex(int index, const PooledObjectSettings& settings) {
  return GetPooledObjectMultiType(settings, index);
}

const MultiPoolPrefab& Pool::MultiPoolPrefabByIndex(int index) const {
  // A shared empty entry, so that a bad index can still return a valid reference; its prefab is
  // unset.
  static const MultiPoolPrefab none;
  if (index < 0 || index >= MultiPoolPrefabsAmount()) return none;
  return multiPoolPrefabsList[static_cast<size_t>(index)];
}

// Hands out the first free copy in list order, refilling destroyed slots on the way. Null means
// that the copies are all taken and the pool may not grow, or that no copy could be made, so
// callers have to check.
GameObject* Pool::GetPooledObjectSingleType(const PooledObjectSettings& settings) {
  if (!inited) Initialize();
  for (size_t i = 0; i < pooledObjects.size(); ++i) {
    GameObject* object = pooledObjects[i].Get();
    // Tested before InUse, which dereferences the object.
    if (IsGone(pooledObjects[i])) {
      object = ReplaceSingleObject(static_cast<int>(i));
      if (!object) continue;
    }
    if (!InUse(object, settings.useActiveOnHierarchy)) {
      SetupPooledObject(object, settings);
      return object;
    }
  }
  if (!autoSizeIncrement) return nullptr;
  // The " e" in the name tells copies added on demand from those made when filling.
  GameObject* object = AddObjectToPoolSingleType(" e");
  if (object) SetupPooledObject(object, settings);
  return object;
}

int Pool::TotalWeight() const {
  int total = 0;
  for (const auto& p : multiPoolPrefabsList) total += p.weight;
  return total;
}

// Walks the running sum of weights until it reaches the drawn number. With weights 20, 30, 50 and
// a draw of 45, the sums are 20 and then 50, so index 1 is chosen. A prefab of weight 0 does not
// raise the sum and so is not picked by the walk.
int Pool::DrawMultiIndex(int rangeEnd) {
  if (multiPoolPrefabsList.empty()) {
    engine::Log::Error(fmt::format("[PoolManager] There's not attached prefab at pool: \"{}\"", name));
    // The caller's range check turns this into a null result.
    return -1;
  }
  int r = engine::Random::Range(1, rangeEnd);
  int sum = 0;
  for (int i = 0; i < MultiPoolPrefabsAmount(); ++i) {
    sum += multiPoolPrefabsList[static_cast<size_t>(i)].weight;
    if (sum >= r) return i;
  }
  engine::Log::Error(fmt::format(
      "[Pool Manager] Random value({}) is out of weights sum range at pool: \"{}\"", r, name));
  // When the weights do not reach the drawn number, the first prefab is used so that the request
  // can still be served.
  return 0;
}

GameObject* Pool::GetPooledObjectMultiType(const PooledObjectSettings& settings, int poolIndex) {
  if (!inited) Initialize();
  if (poolIndex == -1) poolIndex = DrawMultiIndex(TotalWeight());
  // Checks both lists, since there may be prefabs without a list of copies yet.
  if (poolIndex < 0 || poolIndex >= MultiPoolPrefabsAmount() ||
      poolIndex >= static_cast<int>(multiPooledObjects.size()))
    return nullptr;
  // Destroyed copies are skipped here, not replaced.
  for (auto& entry : multiPooledObjects[static_cast<size_t>(poolIndex)]) {
    if (IsGone(entry)) continue;
    if (!InUse(entry.Get(), settings.useActiveOnHierarchy)) {
      SetupPooledObject(entry.Get(), settings);
      return entry.Get();
    }
  }
  if (!autoSizeIncrement) return nullptr;
  GameObject* object = AddObjectToPoolMultiType(poolIndex, " e");
  if (object) SetupPooledObject(object, settings);
  return object;
}

// Order matters. The parent comes first because local values are relative to it. Where several
// settings touch the same value the later one wins: a local position replaces a world position,
// and a rotation replaces Euler angles.
void Pool::SetupPooledObject(GameObject* object, const PooledObjectSettings& s) {
  Transform* t = object->transform();
  if (s.applyParrent) t->SetParent(s.parrent.Get(), true);
  if (s.applyPosition) t->SetPosition(s.position);
  if (s.applyLocalPosition) t->SetLocalPosition(s.localPosition);
  if (s.applyEulerRotation) t->SetEulerAngles(s.eulerRotation);
  if (s.applyLocalEulerRotation) t->SetLocalEulerAngles(s.localEulerRotation);
  if (s.applyRotation) t->SetRotation(s.rotation);
  if (s.applyLocalRotation) t->SetLocalRotation(s.localRotation);
  if (s.applyLocalScale) t->SetLocalScale(s.localScale);
  // Comes last, so components that react to being enabled find the copy already placed.
  object->SetActive(s.activate);
}

// Deactivates the living copies, which makes them free again. Both kinds of list are walked, so
// the pool type need not be checked.
void Pool::ReturnToPoolEverything(bool resetParrent) {
  Transform* container = resetParrent ? ContainerOrFallback() : nullptr;
  auto back = [&](Handle<GameObject>& entry) {
    if (IsGone(entry)) return;
    if (resetParrent) entry->transform()->SetParent(container, true);
    entry->SetActive(false);
  };
  for (auto& entry : pooledObjects) back(entry);
  for (auto& list : multiPooledObjects)
    for (auto& entry : list) back(entry);
}

// Moves the copies without changing their active state, so those in use stay in use.
void Pool::ResetParrents() {
  Transform* container = ContainerOrFallback();
  auto reset = [&](Handle<GameObject>& entry) {
    if (!IsGone(entry)) entry->transform()->SetParent(container, true);
  };
  for (auto& entry : pooledObjects) reset(entry);
  for (auto& list : multiPooledObjects)
    for (auto& entry : list) reset(entry);
}

void Pool::Clear() {
  for (auto& entry : pooledObjects)
    if (entry) GameObject::Destroy(entry.Get());
  pooledObjects.clear();
  for (auto& list : multiPooledObjects) {
    for (auto& entry : list)
      if (entry) GameObject::Destroy(entry.Get());
    // Only the inner lists are emptied; the outer one keeps its length, so its positions still
    // match the prefabs.
    list.clear();
  }
  OnPoolCleared();
}

// The count is a total, not an addition: 10 with 7 entries adds 3, while 5 with 7 gives -2 and
// adds nothing. Entries count whether free or in use.
void Pool::CreatePoolObjects(int count) {
  int missing = count - static_cast<int>(pooledObjects.size());
  for (int i = 0; i < missing; ++i) AddObjectToPoolSingleType(" ");
}

bool Pool::IsAllPrefabsAssigned() const {
  if (type == PoolType::Single) return static_cast<bool>(singlePoolPrefab);
  // Without this test an empty list would pass the loop and be reported as fully assigned.
  if (multiPoolPrefabsList.empty()) return false;
  for (const auto& p : multiPoolPrefabsList)
    if (!p.prefab) return false;
  return true;
}

// The leading :: is needed: inside the class the plain name finds this member, which takes no
// arguments, instead of the free function.
void Pool::RecalculateWeights() { ::RecalculateWeights(multiPoolPrefabsList); }

void Pool::DeleteAllNullRefsInSpawnedObjects() {
  // The index moves on only past a kept entry, because erasing shifts the next one into the same
  // position; stepping on anyway would skip it. Unlike a request, which refills such slots, this
  // shortens the list.
  for (size_t i = 0; i < pooledObjects.size();) {
    if (!pooledObjects[i]) {
      engine::Log::Info("Found null ref in pool: " + name);
      pooledObjects.erase(pooledObjects.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}
