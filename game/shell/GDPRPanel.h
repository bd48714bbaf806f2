// GDPRPanel: the consent panel shown once during loading. Its terms-of-use and privacy
// links open in the browser; the accept button stores the answer (personalised ads
// accepted), hides the panel and finishes the loading task that showed it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine
class GDPRLoadingTask;

class GDPRPanel : public engine::Component {
 public:
  engine::Handle<engine::Button> termsOfUseObject, privacyPolicyObject, acceptButton;
  std::weak_ptr<GDPRLoadingTask> gdprLoadingTask;

  /// The addresses the two links open and the tracking note shown under the explanation
  /// (from the ads settings).
  std::string termsOfUseLink, privacyLink, trackingDescription;
  /// The label that shows trackingDescription, and the window around the texts and
  /// buttons (filled by the template).
  engine::Handle<engine::Text> trackingText;
  engine::Handle<engine::RectTransform> window;

  /// Binds the links and the accept button; the task is completed on the answer.
  void Initialise(const std::shared_ptr<GDPRLoadingTask>& task);
  /// Stores the answer (true: non-personalised ads only), hides the panel, ends the task.
  void SetGDPRStateButton(bool state);
  bool IsShown() const;

  /// The two links, as a tap on them (also for tests).
  void OpenTermsOfUse();
  void OpenPrivacyPolicy();

  /// Registers the template "GDPRPanel" (the consent canvas and this component).
  static void RegisterTemplate();

  void Update() override;

 private:
  void FitToScreen();
  bool bound_ = false;
  bool answered_ = false;
};
