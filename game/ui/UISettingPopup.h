// UISettingPopup: a small notice over the settings page: a title, a message given as text
// (already in the player's language) and an OK button that closes it. The OK row pops in
// as the notice shows; the notice goes at once when closed. The back key (Escape) closes
// it too.
#pragma once

#include <string_view>

#include "engine/core/Object.h"
#include "game/ui/UIPage.h"
#include "game/ui/UIScalableObject.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class UISettingPopup : public UIPage {
 public:
  /// Above the settings page, below the system pop-up.
  static constexpr int kSortingOrder = 80;

  engine::Handle<engine::Text> notifyMessage;
  UIScalableObject okButtonScalable;
  engine::Handle<engine::Button> okButton;

  void Initialise() override {}
  /// Puts the text in the message label as it is.
  void SetNotifyText(std::string_view text);
  /// The OK row is hidden at once and pops in; raises the page-opened event.
  void PlayShowAnimation() override;
  /// The OK row starts to shrink away and the notice closes at once.
  void PlayHideAnimation() override;
  /// Closes the notice.
  void OkButton();
  void Update() override;

  /// Builds the notice on its own canvas, its OK button bound to OkButton.
  static UISettingPopup* Build();
};
