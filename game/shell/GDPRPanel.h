// GDPRPanel: the consent panel shown once during loading. Its terms-of-use and privacy
// links open in the browser; the accept button stores the answer (personalised ads
// accepted), hides the panel and finishes the loading task that showed it.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine { class Button; }
class GDPRLoadingTask;

class GDPRPanel : public engine::Component {
 public:
  engine::Handle<engine::Button> termsOfUseObject, privacyPolicyObject, acceptButton;
  std::weak_ptr<GDPRLoadingTask> gdprLoadingTask;

  /// Binds the links and the accept button; the task is completed on the answer.
  void Initialise(const std::shared_ptr<GDPRLoadingTask>& task);
  /// Stores the answer (true: non-personalised ads only), hides the panel, ends the task.
  void SetGDPRStateButton(bool state);
  bool IsShown() const;

  /// Registers the template "GDPRPanel" (the consent canvas and this component).
  static void RegisterTemplate();
};
