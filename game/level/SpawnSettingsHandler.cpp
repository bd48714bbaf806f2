// SpawnSettingsHandler: level progression, the location schedule, the queue step and the
// power-up and height rules.
#include "game/level/SpawnSettingsHandler.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Random.h"
#include "game/level/ColorsPreset.h"

using engine::Random;

namespace {
std::vector<QueueElement> Strip(const char* pattern) {
  std::vector<QueueElement> q;
  for (const char* c = pattern; *c; ++c)
    q.push_back(*c == 'N' ? QueueElement(PlatformType::Normal, 0) : QueueElement::Air);
  return q;
}
}  // namespace

const std::vector<QueueElement>& SpawnSettingsHandler::revivePlatformQueue() {
  static const std::vector<QueueElement> q = Strip("AANNNNNNNAANNNN");
  return q;
}

const std::vector<QueueElement>& SpawnSettingsHandler::chalangeFinishQueue() {
  static const std::vector<QueueElement> q = Strip("NNNNNNNNNNNNNNNNNNNNN");
  return q;
}

SpawnSettingsHandler& SpawnSettingsHandler::Endless() {
  static SpawnSettingsHandler* handler = [] {
    auto* h = new SpawnSettingsHandler();  // lives for the whole program, as an asset does
    std::string error;
    std::vector<JsonPathPart> where;
    const nlohmann::json& asset = engine::Assets::RequireJson("spawn_settings");
    if (!FromJson(asset, *h, error, &ColorsPresets::Get(), &where)) {
      // A broken asset is a build fault: name the file and line of the rejected value.
      std::string path = engine::Assets::PathOf("spawn_settings");
      std::string text;
      int line = engine::ReadFile(path, text, engine::JsonLimits::kMaxBytes) ? JsonLineOf(text, where) : 0;
      engine::Assets::Fatal(path + ":" + std::to_string(line) + ": " + error);
    }
    return h;
  }();
  return *handler;
}

void SpawnSettingsHandler::Shuffle(std::vector<LevelPreset*>& list) {
  for (int n = int(list.size()); n >= 2; --n) {
    int k = Random::Range(0, n);
    std::swap(list[size_t(n - 1)], list[size_t(k)]);
  }
}

void SpawnSettingsHandler::RestoreDesignOrder(LevelsHolder& tier) {
  // Remembered at a tier's first shuffle; every later shuffle starts from it, so a seed
  // gives the same levels however many runs the program has played before.
  auto it = std::find_if(designOrders_.begin(), designOrders_.end(),
                         [&](const auto& d) { return d.first == &tier; });
  if (it == designOrders_.end()) designOrders_.emplace_back(&tier, tier.levelPresets);
  else tier.levelPresets = it->second;
}

void SpawnSettingsHandler::Init() {
  instance = this;
  currentLevelNumber = 1;
  currentLevelHolderIndex = 0;
  currentLevel = nullptr;
  // Made now rather than at the first location of some later run: the location templates
  // and room in the queue for the longest of them, so generation never allocates in play.
  size_t longest = 0;
  for (const auto& t : LevelPreset::locationsSpawnQueues()) longest = std::max(longest, t.size());
  queue_.reserve(std::max(longest, queue_.capacity()));
  // Every tier's order is remembered now, as it stands (nothing reorders a tier before the
  // run first reaches it), and the location slots get room for the busiest level: reaching
  // a new tier or level in play then copies into storage that is already there.
  designOrders_.reserve(levels.size());
  size_t mostLocations = 0;
  for (LevelsHolder& tier : levels) {
    if (std::none_of(designOrders_.begin(), designOrders_.end(), [&](const auto& d) { return d.first == &tier; }))
      designOrders_.emplace_back(&tier, tier.levelPresets);
    for (const LevelPreset* level : tier.levelPresets)
      if (level) mostLocations = std::max(mostLocations, level->locationsSpawnSettings.size());
  }
  currentLevelLocationsAppearingIndexes.reserve(mostLocations);
  if (!levels.empty()) {
    RestoreDesignOrder(levels[0]);
    Shuffle(levels[0].levelPresets);
    currentLevelIndex = 0;
    if (!levels[0].levelPresets.empty()) currentLevel = levels[0].levelPresets[0];
  }
  if (!currentLevel) engine::Log::Error("Init - the spawn settings have no level preset in tier 0");
  currentLevelPlatformsSpawned = 0;
  InitializeLevelLocationSpawnData();
  additionalSpaceBeforePlatform = 0;
  platformsSpawnedAfterLastPowerUp = 0;
  lastSpawnedLocation = Location::None;
  currentZone = Zone::None;
}

int SpawnSettingsHandler::MaxAllowedPlatformsOffset() const {
  float speed = currentLevel ? currentLevel->speedCoef : 1.0f;
  return int(float(maxAllowedPlatformsOffset) * ((speed - 1.0f) * 0.7f + 1.0f));
}

LevelPreset* SpawnSettingsHandler::GetCurrentLevel() {
  if (!currentLevel || currentLevelPlatformsSpawned < currentLevel->platformsAmount) return currentLevel;
  onLevelChanged = true;
  ++currentLevelNumber;
  LevelsHolder& tier = levels[size_t(currentLevelHolderIndex)];
  if (currentLevelNumber <= tier.maxLevel) {
    currentLevelIndex = (currentLevelIndex + 1) % int(tier.levelPresets.size());
  } else if (currentLevelHolderIndex + 1 < int(levels.size())) {
    ++currentLevelHolderIndex;
    RestoreDesignOrder(levels[size_t(currentLevelHolderIndex)]);
    Shuffle(levels[size_t(currentLevelHolderIndex)].levelPresets);
    currentLevelIndex = 0;
  } else {
    currentLevelIndex = (currentLevelIndex + 1) % int(tier.levelPresets.size());
  }
  currentLevel = levels[size_t(currentLevelHolderIndex)].levelPresets[size_t(currentLevelIndex)];
  InitializeLevelLocationSpawnData();
  currentLevelPlatformsSpawned = 0;
  return currentLevel;
}

void SpawnSettingsHandler::InitializeLevelLocationSpawnData() {
  locationsSpawned = 0;
  size_t count = currentLevel ? currentLevel->locationsSpawnSettings.size() : 0;
  currentLevelLocationsAppearingIndexes.assign(count, 0);
  if (count == 0 || currentLevel->locationsSpawnChance == 0) return;
  int step = int(float(currentLevel->platformsAmount / int(count)) * 0.9f);
  for (int i = 0; i < int(count); ++i) {
    if (Random::value() < currentLevel->locationsSpawnChance)
      currentLevelLocationsAppearingIndexes[size_t(i)] = Random::Range(step * i + 1, step * (i + 1));
    else
      currentLevelLocationsAppearingIndexes[size_t(i)] = -1;
  }
}

const std::vector<QueueElement>& SpawnSettingsHandler::GetNextSpawnQueue() {
  queue_.clear();
  LevelPreset* level = GetCurrentLevel();
  if (!level) {
    queue_.emplace_back(PlatformType::Normal, 0.0f);
    return queue_;
  }
  ++currentLevelPlatformsSpawned;
  int count = int(level->locationsSpawnSettings.size());
  if (count > 0 && locationsSpawned < count &&
      currentLevelLocationsAppearingIndexes[size_t(locationsSpawned)] == -1) {
    // A location whose chance failed is passed over here, so the ones after it keep their
    // turn: this queue is an ordinary one.
    ++locationsSpawned;
    level->GetRandomSpawnQueue(GetRandomPlatformHeightOffset(), queue_);
  } else if (count > 0 && locationsSpawned < count &&
             currentLevelLocationsAppearingIndexes[size_t(locationsSpawned)] == currentLevelPlatformsSpawned) {
    level->GetLocationSpawnQueue(locationsSpawned, GetRandomPlatformHeightOffset(), queue_);
    lastSpawnedLocation = level->locationsSpawnSettings[size_t(locationsSpawned)];
    ++locationsSpawned;
  } else if (currentLevelPlatformsSpawned == 1 && level->hasFirstGroup) {
    level->firstGroupSettings.GetRandomPlatformSpawnQueue(GetRandomPlatformHeightOffset(), queue_);
  } else {
    level->GetRandomSpawnQueue(GetRandomPlatformHeightOffset(), queue_);
  }
  if (queue_.empty()) {
    // Only a mix with no entries gives nothing; keep the level going on one column.
    engine::Log::Error("GetNextSpawnQueue - the level \"" + level->name +
                       "\" gave an empty queue; check its platform mix");
    queue_.emplace_back(PlatformType::Normal, previousPlatformAdditionalHeight);
  }
  if (onLevelChanged) {
    onLevelChanged = false;
    queue_[0].specialSpawnItem = borders_.Next(level->preferedPreset, engine::Vector3{0, 0, 0});
  }
  return queue_;
}

int SpawnSettingsHandler::GetNextComboSpacing() {
  return Random::Range(minDistToNextComboPlatform, MaxAllowedPlatformsOffset());
}

bool SpawnSettingsHandler::SpawnPowerUp() {
  ++platformsSpawnedAfterLastPowerUp;
  if (platformsSpawnedAfterLastPowerUp <= minPlatformsBeforeNextPowerUp) return false;
  if (Random::value() < powerUpsSpawnChance) {
    platformsSpawnedAfterLastPowerUp = 0;
    return true;
  }
  return false;
}

PowerUpType SpawnSettingsHandler::GetPowerupType() {
  if (!powerupsSpawnChanceOverride) return PowerUpType(Random::Range(0, 3));
  int r = Random::Range(1, 101);
  int sum = 0;
  for (const PowerupSpawnChance& c : powerupsSpawnChances) {
    sum += c.spawnChance;
    if (sum >= r) return c.type;
  }
  engine::Log::Error(fmt::format(
      "Random percentage is out of bounds. Fix powerups spawn percentages. Outdone percentage : {}.", r));
  return powerupsSpawnChances.empty() ? PowerUpType::EnergyField : powerupsSpawnChances[0].type;
}

float SpawnSettingsHandler::GetRandomPlatformHeightOffset() {
  float m = std::max(0.0f, maxPlatformsHeightOffset);
  float v = Random::Range(-m, m);
  // With no range to draw from there is no other value: a redraw would never end.
  if (m > 0) {
    while (v == previousPlatformAdditionalHeight) v = Random::Range(-m, m);
  }
  previousPlatformAdditionalHeight = v;
  return v;
}
