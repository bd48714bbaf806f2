// InitModule: one step of application start-up. The start-up settings list modules in
// the order they are created (CreateComponent, when the Initialiser is first made) and
// started (StartInit, when the start-up flow hands over to the game).
//
// Each module class names its place in the module menu with a RegisterModuleAttribute
// and is known by its class name to the start-up settings asset, which creates it and
// lets it read its fields from its entry.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"

class Initialiser;

/// A module's place in the module menu ("Core/Tween").
struct RegisterModuleAttribute {
  std::string_view path;
};

class InitModule {
 public:
  virtual ~InitModule() = default;

  std::string moduleName = "Default Module";

  /// Creates the module's service (called once, in list order, by the first Initialiser).
  virtual void CreateComponent(Initialiser* initialiser) = 0;
  /// Runs when start-up hands over to the game; does nothing unless a module needs it.
  virtual void StartInit(Initialiser*) {}

  /// Reads the module's fields from its entry of the start-up settings asset (the reader
  /// stands at the entry). Fields the entry leaves out keep their defaults; a wrong one
  /// fails the reader with its place and reason.
  virtual bool LoadFields(const nlohmann::json& entry, engine::JsonReader& reader) {
    (void)entry;
    return !reader.failed();
  }
};

/// The module classes by class name: how the start-up settings asset creates them.
class InitModuleRegistry {
 public:
  using Factory = std::function<std::unique_ptr<InitModule>()>;
  struct Entry {
    std::string_view className;
    RegisterModuleAttribute attribute;
    Factory create;
  };

  /// The module class of that name, or null.
  static const Entry* Find(std::string_view className);
  /// Every known module class, in menu order.
  static const std::vector<Entry>& All();
};
