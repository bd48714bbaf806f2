// PoolSettings: everything needed to make a pool at run time, as a value record whose
// setters update it and hand back a copy, so calls chain. MultiPoolPrefab is one template
// of a pool that picks among several templates by weight.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

enum class PoolType : int {
  Single = 0,  // one template
  Multi = 1,   // several templates chosen by weight
};

struct MultiPoolPrefab {
  engine::Template prefab;
  int weight = 0;               // a percentage
  bool isWeightLocked = false;  // kept as it is when weights are recalculated

  MultiPoolPrefab() = default;
  MultiPoolPrefab(engine::Template prefab, int weight, bool isWeightLocked = false)
      : prefab(std::move(prefab)), weight(weight), isWeightLocked(isWeightLocked) {}
};

/// Locked entries keep their weight; the others share 100 minus the locked total equally
/// (integer division), the first ones in order taking one more for the remainder.
void RecalculateWeights(std::vector<MultiPoolPrefab>& list);

struct PoolSettings {
  engine::ObjectName name;  // recycled: every scene build describes its pools again
  PoolType type = PoolType::Single;
  engine::Template singlePoolPrefab;
  std::vector<MultiPoolPrefab> multiPoolPrefabsList;
  int size = 10;                  // copies made when the pool is first filled
  bool autoSizeIncrement = true;  // make a new copy when every copy is in use
  engine::Handle<engine::Transform> objectsContainer;  // parent of the copies; none: root

  /// Empty name, single type, no template, size 10, growing, no container.
  PoolSettings() = default;
  PoolSettings(std::string_view name, engine::Template singlePoolPrefab, int size, bool willGrow,
               engine::Transform* objectsContainer = nullptr);
  /// Named after the template.
  PoolSettings(engine::Template singlePoolPrefab, int size, bool willGrow,
               engine::Transform* objectsContainer = nullptr);
  PoolSettings(std::string_view name, std::vector<MultiPoolPrefab> multiPoolPrefabs, int size,
               bool willGrow, engine::Transform* objectsContainer = nullptr);
  PoolSettings(const PoolSettings& origin) = default;
  PoolSettings& operator=(const PoolSettings&) = default;

  /// Back to the defaults above.
  PoolSettings Reset();
  PoolSettings SetName(std::string value);
  PoolSettings SetType(PoolType value);
  PoolSettings SetSinglePrefab(engine::Template value);
  PoolSettings SetMultiPrefabsList(std::vector<MultiPoolPrefab> value);
  PoolSettings SetSize(int value);
  PoolSettings SetAutoSizeIncrement(bool value);
  PoolSettings SetObjectsContainer(engine::Transform* value);
  /// Runs the weight rule on the template list.
  PoolSettings RecalculateWeights();
};
