// PoolSettings: constructors, chained setters and the weight rule.
#include "game/framework/PoolSettings.h"

// Splits 100 percent among templates and builds the settings record that describes a pool. The
// weight rule takes two passes: one totals the locked weights and counts the rest, the other hands
// out what remains. Each setter changes the object it is called on and returns a copy, so later
// calls in a chain act on copies and the final result is the one to keep.
void RecalculateWeights(std::vector<MultiPoolPrefab>& list) {
  int locked = 0, unlocked = 0;
  for (const auto& p : list) {
    if (p.isWeightLocked)
      locked += p.weight;
    else
      ++unlocked;
  }
  // With every entry locked, or an empty list, there is nothing to share out, and the division
  // below would be by zero.
  if (unlocked == 0) return;
  int share = 100 - locked;
  int each = share / unlocked;
  int remainder = share % unlocked;
  for (auto& p : list) {
    if (p.isWeightLocked) continue;
    // With 30 locked and three unlocked entries, the share is 70, each is 23 and the remainder 1,
    // giving 24, 23 and 23.
    p.weight = each + (remainder > 0 ? 1 : 0);
    if (remainder > 0) --remainder;
  }
}

PoolSettings::PoolSettings(std::string_view name, engine::Template singlePoolPrefab, int size,
                           bool willGrow, engine::Transform* objectsContainer)
    : name(name),
      type(PoolType::Single),
      singlePoolPrefab(std::move(singlePoolPrefab)),
      size(size),
      autoSizeIncrement(willGrow),
      objectsContainer(objectsContainer) {}

// The template is copied rather than moved into the other constructor, because its name is read in
// the same call.
PoolSettings::PoolSettings(engine::Template singlePoolPrefab, int size, bool willGrow,
                           engine::Transform* objectsContainer)
    : PoolSettings(singlePoolPrefab.name, singlePoolPrefab, size, willGrow, objectsContainer) {}

PoolSettings::PoolSettings(std::string_view name, std::vector<MultiPoolPrefab> multiPoolPrefabs,
                           int size, bool willGrow, engine::Transform* objectsContainer)
    : name(name),
      type(PoolType::Multi),
      multiPoolPrefabsList(std::move(multiPoolPrefabs)),
      size(size),
      autoSizeIncrement(willGrow),
      objectsContainer(objectsContainer) {}

PoolSettings PoolSettings::Reset() {
  *this = PoolSettings();
  return *this;
}

PoolSettings PoolSettings::SetName(std::string value) {
  name = std::move(value);
  return *this;
}

PoolSettings PoolSettings::SetType(PoolType value) {
  type = value;
  return *this;
}

PoolSettings PoolSettings::SetSinglePrefab(engine::Template value) {
  singlePoolPrefab = std::move(value);
  return *this;
}

PoolSettings PoolSettings::SetMultiPrefabsList(std::vector<MultiPoolPrefab> value) {
  multiPoolPrefabsList = std::move(value);
  return *this;
}

PoolSettings PoolSettings::SetSize(int value) {
  size = value;
  return *this;
}

PoolSettings PoolSettings::SetAutoSizeIncrement(bool value) {
  autoSizeIncrement = value;
  return *this;
}

PoolSettings PoolSettings::SetObjectsContainer(engine::Transform* value) {
  objectsContainer = value;
  return *this;
}

// The leading `::` picks the free function; otherwise this method's own name would hide it.
PoolSettings PoolSettings::RecalculateWeights() {
  ::RecalculateWeights(multiPoolPrefabsList);
  return *this;
}
