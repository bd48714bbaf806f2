// GDPRLoadingTask: the consent step of the loading flow. When its turn comes it shows the
// consent panel (the ads layer's template) and finishes when the player has answered; the
// ads layer then starts its providers.
#pragma once

#include <memory>

#include "game/ui/LoadingTask.h"

class GDPRPanel;

class GDPRLoadingTask : public LoadingTask, public std::enable_shared_from_this<GDPRLoadingTask> {
 public:
  /// Makes the panel from the ads layer's consent template, keeps it across scene changes
  /// and shows it.
  void Activate() override;

  /// The panel shown by Activate, once it exists.
  GDPRPanel* gdprPanel = nullptr;
};
