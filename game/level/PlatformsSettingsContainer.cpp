// PlatformsSettingsContainer: drawing an entry of the mix and the four group builders.
#include "game/level/PlatformsSettingsContainer.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/level/SpawnSettingsHandler.h"

using engine::Random;

namespace {

// Both getters and setters below go through this one handler, so the order of the calls in a
// builder decides what each of them sees.
SpawnSettingsHandler& Handler() { return *SpawnSettingsHandler::instance; }

engine::Vector3 PowerUpOffset(PowerUpType type) {
  return type == PowerUpType::EnergyField ? engine::Vector3{0, 2.0f, 0} : engine::Vector3{0, 0.1f, 0};
}

// Gap columns stand at the group's height too (their shield pads do).
void AddGaps(std::vector<QueueElement>& queue, int count, float h) {
  for (int i = 0; i < count; ++i) queue.emplace_back(PlatformType::Shield, h);
}

// A Normal column that may carry a power-up of a uniformly drawn kind.
void AddNormalWithChance(std::vector<QueueElement>& queue, float h) {
  SpecialSpawnItem* item = nullptr;
  if (Handler().SpawnPowerUp()) {
    // The upper bound of the integer Range is left out, so this draws 0, 1 or 2.
    auto type = PowerUpType(Random::Range(0, 3));
    item = Handler().NewPowerUp(type, PowerUpOffset(type));
  }
  queue.emplace_back(PlatformType::Normal, h, item);
}

// A group between plain Normal columns: the gap, a random share of the extra Normals, the
// group's own columns (`addBasic(i, basic)` adds column i of `basic`), then the rest of
// the extras. Nothing of the group is owed to the next one's gap.
template <class AddBasic>
void AddFramedGroup(const PlatformSpawnSettings& settings, int gap, float h, std::vector<QueueElement>& queue,
                    AddBasic addBasic) {
  // The gap was worked out by the caller before this reset, so it has already taken the old owed
  // space into account.
  Handler().SetAdditionalSpaceBeforePlatform(0);
  int basic = settings.GetRandomBasicPlatformsAmount();
  int extra = settings.GetRandomExtraPlatformsAmount();
  // With 3 extras the draw is 0 to 3; a draw of 1 puts one Normal before the group's columns and
  // two after.
  int before = Random::Range(0, extra + 1);
  AddGaps(queue, gap, h);
  for (int i = 0; i < before; ++i) queue.emplace_back(PlatformType::Normal, h);
  for (int i = 0; i < basic; ++i) addBasic(i, basic);
  for (int i = before; i < extra; ++i) queue.emplace_back(PlatformType::Normal, h);
}

}  // namespace

// Walks the running total of the weights until it reaches a roll of 1 to 100. With weights 50, 30
// and 20 a roll of 65 passes 50 and stops at 80, the second entry. An entry of weight 0 adds
// nothing to the total and is not drawn.
const PlatformSpawnSettings* PlatformsSettingsContainer::GetRandomPlatformSettings() const {
  if (platfromsSpawnSettings.empty()) return nullptr;
  int r = Random::Range(1, 101);
  int sum = 0;
  for (const PlatformSpawnSettings& s : platfromsSpawnSettings) {
    sum += s.platformSpawnPercentage;
    if (sum >= r) return &s;
  }
  // Reached only when the weights total less than the roll, such as a total of 90 and a roll of
  // 95.
  engine::Log::Error(fmt::format(
      "Random percentage is out of bounds. Fix platforms spawn percentages. Outdone percentage : {}.", r));
  return &platfromsSpawnSettings[0];
}

float PlatformsSettingsContainer::GetRandomDistanceRatio() {
  // The raised maximum is stored in the member, so it holds for later draws too.
  if (minDistanceRatio > maxDistanceRatio) maxDistanceRatio = minDistanceRatio;
  return Random::Range(minDistanceRatio, maxDistanceRatio);
}

int PlatformsSettingsContainer::GapWidth(bool capWithOwedSpace) {
  int maxOffset = Handler().MaxAllowedPlatformsOffset();
  // The cast drops the fraction: a ratio of 0.5 with a maximum of 5 gives a gap of 2.
  int gap = int(GetRandomDistanceRatio() * float(maxOffset));
  int owed = Handler().AdditionalSpaceBeforePlatform();
  // With a maximum of 5 and 3 columns owed, a gap of 4 is cut to 2. If more than the maximum is
  // owed the result is negative, and AddGaps then adds nothing.
  if (capWithOwedSpace && gap + owed > maxOffset) gap = maxOffset - owed;
  return gap;
}

void PlatformsSettingsContainer::GetRandomPlatformSpawnQueue(float platformHeight,
                                                             std::vector<QueueElement>& queue) {
  queue.clear();
  const PlatformSpawnSettings* settings = GetRandomPlatformSettings();
  // An empty mix leaves the queue cleared, so the caller gets no columns.
  if (!settings) return;
  switch (settings->basicPlatformType) {
    case PlatformType::Spiked: GetSpikedPlatformSpawnQueue(*settings, platformHeight, queue); break;
    case PlatformType::Moving: GetMovingPlatformSpawnQueue(*settings, platformHeight, queue); break;
    case PlatformType::Mob: GetMobPlatformSpawnQueue(*settings, platformHeight, queue); break;
    default: GetStandartPlatformSpawnQueue(*settings, platformHeight, queue); break;
  }
}

void PlatformsSettingsContainer::GetStandartPlatformSpawnQueue(const PlatformSpawnSettings& settings,
                                                               float h, std::vector<QueueElement>& queue) {
  queue.clear();
  // The power-up kind comes from the handler here, unlike the uniform draw in AddNormalWithChance.
  AddFramedGroup(settings, GapWidth(true), h, queue, [&](int, int) {
    SpecialSpawnItem* item = nullptr;
    if (Handler().SpawnPowerUp()) {
      PowerUpType type = Handler().GetPowerupType();
      item = Handler().NewPowerUp(type, PowerUpOffset(type));
    }
    queue.emplace_back(settings.basicPlatformType, h, item);
  });
}

void PlatformsSettingsContainer::GetSpikedPlatformSpawnQueue(const PlatformSpawnSettings& settings,
                                                             float h, std::vector<QueueElement>& queue) {
  queue.clear();
  int gap = GapWidth(true);
  int maxOffset = Handler().MaxAllowedPlatformsOffset();
  int basic = settings.GetRandomBasicPlatformsAmount();
  int extra = settings.GetRandomExtraPlatformsAmount();
  int before = Random::Range(0, extra + 1);
  // Spikes right after a long gap would leave nowhere to land: one Normal goes first.
  if (before == 0 && basic + gap + Handler().AdditionalSpaceBeforePlatform() > maxOffset) {
    // With a gap of 3, two spikes and 1 column owed against a maximum of 5, the total of 6
    // triggers this. Raising extra along with before keeps before from exceeding extra.
    before = 1;
    if (extra == 0) extra = 1;
  }
  // Cleared only now, because both GapWidth and the check above need the old owed value.
  Handler().SetAdditionalSpaceBeforePlatform(0);
  AddGaps(queue, gap, h);
  for (int i = 0; i < before; ++i) AddNormalWithChance(queue, h);
  for (int i = 0; i < basic; ++i) queue.emplace_back(PlatformType::Spiked, h);
  for (int i = before; i < extra; ++i) AddNormalWithChance(queue, h);
  // Spikes that end the group count toward the next group's gap.
  if (extra == before) Handler().SetAdditionalSpaceBeforePlatform(basic);
}

void PlatformsSettingsContainer::GetMobPlatformSpawnQueue(const PlatformSpawnSettings& settings,
                                                          float h, std::vector<QueueElement>& queue) {
  queue.clear();
  AddFramedGroup(settings, GapWidth(true), h, queue, [&](int i, int basic) {
    bool combo = Random::Range(0, 2) == 0;
    // One mob serves the whole group: the first column carries it, and it is told the group's
    // width. The other columns have no item.
    SpecialSpawnItem* mob = i == 0 ? Handler().NewMob(basic) : nullptr;
    queue.emplace_back(PlatformType::Mob, h, mob, combo);
  });
}

void PlatformsSettingsContainer::GetMovingPlatformSpawnQueue(const PlatformSpawnSettings& settings,
                                                             float h, std::vector<QueueElement>& queue) {
  queue.clear();
  // Taken without the cap, because the travel space has to share the same limit and is fitted in
  // below.
  int gap = GapWidth(false);
  int maxOffset = Handler().MaxAllowedPlatformsOffset();
  int owed = Handler().AdditionalSpaceBeforePlatform();
  int basic = settings.GetRandomBasicPlatformsAmount();
  int travel = settings.GetRandomExtraPlatformsAmount();
  if (travel + gap + owed > maxOffset) {
    // The gap gives way first. When that is not enough, the gap becomes 1 and the travel shrinks,
    // so that travel, gap and owed space add up to the maximum. With a maximum of 5, travel 5 and
    // 1 owed, gap becomes -1, then travel 3 and gap 1.
    gap = maxOffset - travel - owed;
    if (gap <= 0) {
      travel = travel + gap - 1;
      gap = 1;
    }
    if (travel <= 0) {
      // No room to travel: the group becomes plain platforms.
      Handler().SetAdditionalSpaceBeforePlatform(0);
      for (int i = 0; i < basic; ++i) queue.emplace_back(PlatformType::Normal, h);
      return;
    }
  }
  // The travel columns laid at the end, plus one more, count toward the next group's gap.
  Handler().SetAdditionalSpaceBeforePlatform(travel + 1);
  // Every column of the group shares this one settings object.
  MovingPlatformSpawnSettings* group = Handler().NewMovingGroup(basic, travel);
  AddGaps(queue, gap, h);
  for (int i = 0; i < basic; ++i) queue.emplace_back(PlatformType::Moving, h, group);
  AddGaps(queue, travel, h);
}
