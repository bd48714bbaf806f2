// Test helper: the shipped store database installed in the live game scene's store, its
// pictures left out (tests of the previews don't need them), and the store set up.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Assets.h"
#include "engine/core/JsonRead.h"
#include "game/store/StoreController.h"
#include "game/store/StoreDatabase.h"

namespace testutil {

inline void InstallShippedStore() {
  nlohmann::json asset = engine::Assets::RequireJson("store_database");
  for (nlohmann::json& p : asset["products"])
    for (const char* key : {"openedSprite", "lockedSprite", "preview2DSprite"}) p.erase(key);
  auto db = std::make_shared<StoreDatabase>();
  engine::JsonReader reader = engine::Assets::ReaderFor("store_database");
  ASSERT_TRUE(StoreDatabase::FromJson(asset, *db, reader)) << reader.error();
  ASSERT_NE(StoreController::instance, nullptr);
  StoreController::instance->database = db;
  StoreController::Init();
}

}  // namespace testutil
