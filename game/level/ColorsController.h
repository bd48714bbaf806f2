// ColorsController: the environment colours of the level. Level changes and the ultra
// combo's colours come with the colour presets.
#pragma once

#include "engine/core/Component.h"

class ColorsController : public engine::Component {
 public:
  static inline ColorsController* instance = nullptr;
  static void SetNextLevelPreset(int preferedPreset);
  static void SetUltraPreset();
  static void OnUltraComboBroke();
  int levelChanges = 0;
  bool ultraActive = false;
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};
