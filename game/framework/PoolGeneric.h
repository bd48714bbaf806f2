// PoolGeneric<T>: a pool whose copies each carry a component T, kept in lists parallel
// to the copies so requests can hand out the component directly.
#pragma once

#include <functional>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/framework/Pool.h"
#include "game/framework/TypeName.h"

template <class T>
class PoolGeneric : public Pool {
 public:
  using Pool::Pool;

  /// Parallel to pooledObjects; an entry is empty when its copy lacks a T.
  using ComponentList = std::vector<engine::Handle<T>, engine::RecyclingAllocator<engine::Handle<T>>>;
  ComponentList pooledComponents;
  /// Parallel to multiPooledObjects.
  std::vector<ComponentList> multiPooledComponents;

  T* GetPooledComponent(bool activateObject = true) {
    return GetPooledComponent(PooledObjectSettings(activateObject, false));
  }
  T* GetPooledComponent(engine::Vector3 position, bool activateObject = true) {
    return GetPooledComponent(PooledObjectSettings(activateObject, false).SetPosition(position));
  }
  T* GetHierarchyPooledComponent(bool activateObject = true) {
    return GetPooledComponent(PooledObjectSettings(activateObject, true));
  }
  T* GetHierarchyPooledComponent(engine::Vector3 position, bool activateObject = true) {
    return GetPooledComponent(PooledObjectSettings(activateObject, true).SetPosition(position));
  }
  /// The T of a copy set up as the settings say; null when none can be had.
  T* GetPooledComponent(const PooledObjectSettings& settings) {
    if (type == PoolType::Single) return GetPooledComponentSingleType(settings);
    return GetPooledComponentMultiType(settings);
  }

  /// `amount` components of free copies, activated, in order; copies are added (with
  /// " e") for any shortfall. Other settings are not applied.
  std::vector<T*> GetPooledComponents(int amount, bool useActiveOnHierarchy = false) {
    std::vector<T*> result;
    if (!inited) Initialize();
    for (size_t i = 0; i < pooledObjects.size() && static_cast<int>(result.size()) < amount; ++i) {
      if (IsGone(pooledObjects[i])) continue;
      if (InUse(pooledObjects[i].Get(), useActiveOnHierarchy)) continue;
      pooledObjects[i]->SetActive(true);
      result.push_back(ComponentAt(i));
    }
    while (static_cast<int>(result.size()) < amount) {
      engine::GameObject* copy = AddObjectToPoolSingleType(" e");
      if (!copy) break;
      copy->SetActive(true);
      result.push_back(ComponentAt(pooledObjects.size() - 1));
    }
    return result;
  }

  /// Calls callback with every T of the single-type copies.
  void ForEach(const std::function<void(T*)>& callback) {
    for (auto& c : pooledComponents)
      if (c) callback(c.Get());
  }

 protected:
  void InitGenericSingleObject(engine::GameObject* copy) override {
    size_t index = IndexOf(pooledObjects, copy);
    if (pooledComponents.size() <= index) pooledComponents.resize(index + 1);
    pooledComponents[index] = Fetch(copy);
  }
  void InitGenericMultiObject(int poolIndex, engine::GameObject* copy) override {
    auto p = static_cast<size_t>(poolIndex);
    if (multiPooledComponents.size() <= p) multiPooledComponents.resize(p + 1);
    size_t index = IndexOf(multiPooledObjects[p], copy);
    if (multiPooledComponents[p].size() <= index) multiPooledComponents[p].resize(index + 1);
    multiPooledComponents[p][index] = Fetch(copy);
  }
  void OnPoolCleared() override {
    pooledComponents.clear();
    for (auto& list : multiPooledComponents) list.clear();
  }

 private:
  T* GetPooledComponentSingleType(const PooledObjectSettings& settings) {
    if (!inited) Initialize();
    for (size_t i = 0; i < pooledObjects.size(); ++i) {
      if (IsGone(pooledObjects[i])) {
        engine::Log::Warning("Destroyed pool object located: " + singlePoolPrefab.name);
        if (!ReplaceSingleObject(static_cast<int>(i))) continue;
      }
      if (!InUse(pooledObjects[i].Get(), settings.useActiveOnHierarchy)) {
        SetupPooledObject(pooledObjects[i].Get(), settings);
        return ComponentAt(i);
      }
    }
    if (!autoSizeIncrement) return nullptr;
    engine::GameObject* copy = AddObjectToPoolSingleType(" e");
    if (!copy) return nullptr;
    SetupPooledObject(copy, settings);
    return ComponentAt(pooledObjects.size() - 1);
  }

  T* GetPooledComponentMultiType(const PooledObjectSettings& settings) {
    if (!inited) Initialize();
    // Weights of a typed pool total 100: r is drawn from 1 to 100 inclusive.
    int poolIndex = DrawMultiIndex(101);
    if (poolIndex < 0 || poolIndex >= static_cast<int>(multiPooledObjects.size())) return nullptr;
    auto p = static_cast<size_t>(poolIndex);
    auto& list = multiPooledObjects[p];
    for (size_t i = 0; i < list.size(); ++i) {
      if (IsGone(list[i]) || InUse(list[i].Get(), settings.useActiveOnHierarchy)) continue;
      SetupPooledObject(list[i].Get(), settings);
      return MultiComponentAt(p, i);
    }
    if (!autoSizeIncrement) return nullptr;
    engine::GameObject* copy = AddObjectToPoolMultiType(poolIndex, " e");
    if (!copy) return nullptr;
    SetupPooledObject(copy, settings);
    return MultiComponentAt(p, list.size() - 1);
  }

  T* ComponentAt(size_t i) const {
    return i < pooledComponents.size() ? pooledComponents[i].Get() : nullptr;
  }
  T* MultiComponentAt(size_t p, size_t i) const {
    if (p >= multiPooledComponents.size() || i >= multiPooledComponents[p].size()) return nullptr;
    return multiPooledComponents[p][i].Get();
  }

  T* Fetch(engine::GameObject* copy) {
    T* component = copy->GetComponent<T>();
    if (!component)
      engine::Log::Error(fmt::format(
          "There's no attached component of type: {} on prefab at pool called: {}",
          TypeName<T>(), name));
    return component;
  }

  static size_t IndexOf(const CopyList& list,
                        const engine::GameObject* copy) {
    // New copies are usually last; replacements sit where the destroyed copy was.
    for (size_t i = list.size(); i-- > 0;)
      if (list[i].Get() == copy) return i;
    return list.size();
  }
};
