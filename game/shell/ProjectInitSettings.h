// ProjectInitSettings: the start-up settings: the modules, in the order they are created
// and started. Read from the "init_settings" asset:
//   {"initModules": [{"module": "TweenInitModule", "tweensUpdateCount": 300, ...}, ...],
//    "screenSettings": {...}, "operatingSystem": "..."}
// Each entry names a module class and may set its fields; fields left out keep their
// defaults.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/shell/InitModule.h"

class ProjectInitSettings {
 public:
  /// In creation order; an entry may be null (a missing module), which is logged and skipped.
  std::vector<std::unique_ptr<InitModule>> initModules;
  const std::vector<std::unique_ptr<InitModule>>& InitModules() const { return initModules; }

  /// Every module's CreateComponent, in list order.
  void Init(Initialiser* initialiser);
  /// Every module's StartInit, in list order.
  void StartInit(Initialiser* initialiser);

  /// Builds the module list from the asset's "initModules". A null entry is kept as a
  /// missing module; an entry naming no module class logs an error and is left out. False,
  /// with the reader failed at the rejected value, for anything else that is malformed
  /// (the asset is then a build fault). Warns when the order breaks what later modules
  /// rely on.
  static bool FromJson(const nlohmann::json& asset, ProjectInitSettings& out, engine::JsonReader& reader);
};
