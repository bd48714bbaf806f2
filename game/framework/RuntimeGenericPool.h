// RuntimeGenericPool<T>: a small stand-alone pool of copies of one template, handing out
// their component T. Not registered anywhere; it has no upper bound.
#pragma once

#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/framework/TypeName.h"

template <class T>
class RuntimeGenericPool {
 public:
  /// Makes maxCount copies under parent, each deactivated.
  RuntimeGenericPool(engine::Template prefab, int maxCount, engine::Transform* parent)
      : prefab(std::move(prefab)), parent(parent) {
    for (int i = 0; i < maxCount; ++i)
      if (T* c = MakeCopy()) c->gameObject()->SetActive(false);
  }

  engine::Template prefab;
  engine::Handle<engine::Transform> parent;
  std::vector<engine::Handle<T>> pooledComponents;

  /// Activates and gives the first T whose object is inactive; else makes one more copy
  /// (left active). Null when the template has no T.
  T* GetComponent() {
    for (auto& c : pooledComponents) {
      if (!c || c->gameObject()->IsDestroying()) continue;
      if (!c->gameObject()->activeSelf()) {
        c->gameObject()->SetActive(true);
        return c.Get();
      }
    }
    return MakeCopy();
  }

 private:
  T* MakeCopy() {
    engine::GameObject* copy = engine::Instantiate(prefab, parent.Get());
    if (!copy) return nullptr;
    T* component = copy->GetComponent<T>();
    if (!component) {
      engine::Log::Error(fmt::format("There's no attached component of type: {} on prefab: {}",
                                     TypeName<T>(), prefab.name));
      return nullptr;
    }
    pooledComponents.emplace_back(component);
    return component;
  }
};
