// UISystemPopup: the page that asks the player a question with one button (confirm) or
// two (confirm and cancel). Texts are string-table keys; the pressed button's callback
// runs first, then the pop-up closes (its canvas goes off at once while its button row
// shrinks away).
#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UIPage.h"
#include "game/ui/UIScalableObject.h"

enum class PopupType : int { CONFIRM_ONLY = 0, CONFIRM_CANCEL = 1 };
enum class PopupButtonType : int { CONFIRM = 0, CANCEL = 1 };

class UISystemPopup : public UIPage {
 public:
  using Callback = std::function<void()>;

  UIScalableObject okButtonScalable;
  engine::Handle<engine::Text> contentText;
  engine::Handle<engine::Button> confirmButton;
  engine::Handle<engine::Button> cancelButton;
  engine::Handle<engine::Text> confirmButtonText;  // found by Initialise
  engine::Handle<engine::Text> cancelButtonText;   // found by Initialise
  Callback callbackConfirm;
  Callback callbackCancel;
  /// With two buttons, the confirm button's x in its row (0: where it was placed).
  float confirmOffset = 0;

  /// Wires the buttons to ClosePopup and finds the label inside each.
  void Initialise() override;
  /// Fills the pop-up with the texts of the keys and shows it; the cancel button only for
  /// CONFIRM_CANCEL. Shown again while displayed, it takes the new texts and callbacks.
  static void ShowPopup(PopupType type, const std::string& content, const std::string& confirmText,
                        const std::string& cancelText, Callback confirmAction = nullptr,
                        Callback cancelAction = nullptr);
  /// Runs the button's callback (if any), then hides the pop-up.
  void ClosePopup(PopupButtonType buttonType);

  void PlayShowAnimation() override;
  void PlayHideAnimation() override;

  /// Builds the pop-up on its own canvas above the pages: a dimmed screen that takes
  /// every press, a panel with the message and the button row.
  static UISystemPopup* Build();

 private:
  void Fill(PopupType type, const std::string& content, const std::string& confirmText,
            const std::string& cancelText, Callback confirmAction, Callback cancelAction);
};
