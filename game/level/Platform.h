// Platform: one platform of the level (a column of a run). Knows its kind and whether it
// is a combo platform; the combo look, dip waves, spikes and recycling come with the level.
#pragma once

#include "engine/core/Component.h"
#include "game/level/PlatformType.h"
#include "game/run/RunTypes.h"

class Platform : public engine::Component {
 public:
  PlatformType type = PlatformType::Normal;
  bool isComboPlatform = false;
  bool hasSpikes = false;

  /// The combo wave through the platforms after a landing in a high combo tier.
  void RunComboAnimation(ComboState comboState);
  /// Breaks the spikes off a spiked platform.
  void DestroySpikes();
  /// Clears the combo flag; with manualDisable its combo trigger goes too.
  void DisableComboLook(bool manualDisable);
  int comboAnimationsRun = 0;
};
