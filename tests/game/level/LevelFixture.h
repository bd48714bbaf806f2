// Test helpers for the level: spawn settings built in code (one level preset per tier
// unless a test adds more) and a fixed random seed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/level/SpawnSettingsHandler.h"

namespace leveltest {

/// A mix with one entry of the given kind and amounts.
inline PlatformsSettingsContainer Mix(PlatformType type, int minB, int maxB, int minE = 0, int maxE = 0,
                                      float minRatio = 0.4f, float maxRatio = 0.4f) {
  PlatformsSettingsContainer mix;
  mix.minDistanceRatio = minRatio;
  mix.maxDistanceRatio = maxRatio;
  PlatformSpawnSettings e;
  e.basicPlatformType = type;
  e.platformSpawnPercentage = 100;
  e.minPlatformsAmount = minB;
  e.maxPlatformsAmount = maxB;
  e.minExtraPlatformsAmount = minE;
  e.maxExtraPlatformsAmount = maxE;
  mix.platfromsSpawnSettings.push_back(e);
  return mix;
}

/// Adds a preset to the handler (owned by it) and returns it.
inline LevelPreset* AddPreset(SpawnSettingsHandler& h, const std::string& name, int platformsAmount,
                              PlatformsSettingsContainer mix, float speedCoef = 1.0f) {
  auto p = std::make_unique<LevelPreset>();
  p->name = name;
  p->platformsAmount = platformsAmount;
  p->speedCoef = speedCoef;
  p->platformsSpawnSettings = std::move(mix);
  h.presets.push_back(std::move(p));
  return h.presets.back().get();
}

/// A handler with one tier holding one Normal-runs preset, Init-ed.
struct HandlerTest : ::testing::Test {
  engine::LogCapture log;
  engine::Runtime rt;
  SpawnSettingsHandler h;
  LevelPreset* level = nullptr;

  HandlerTest() {
    engine::Random::InitState(7);
    level = AddPreset(h, "Plain", 1000, Mix(PlatformType::Normal, 3, 3));
    h.levels.push_back({1000, {level}});
    h.Init();
  }
};

}  // namespace leveltest
