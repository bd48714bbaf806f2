// UISystemPopup: filling, button handling and the pop-up's entrance and exit.
#include "game/ui/UISystemPopup.h"

#include "engine/core/Log.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIController.h"

void UISystemPopup::Initialise() {
  if (confirmButton) {
    confirmButton->onClick.AddListener([this] { ClosePopup(PopupButtonType::CONFIRM); });
    confirmButtonText = confirmButton->gameObject()->GetComponentInChildren<engine::Text>(true);
  }
  if (cancelButton) {
    cancelButton->onClick.AddListener([this] { ClosePopup(PopupButtonType::CANCEL); });
    cancelButtonText = cancelButton->gameObject()->GetComponentInChildren<engine::Text>(true);
  }
}

void UISystemPopup::ShowPopup(PopupType type, const std::string& content,
                              const std::string& confirmText, const std::string& cancelText,
                              Callback confirmAction, Callback cancelAction) {
  UISystemPopup* popup = UIController::GetPage<UISystemPopup>();
  if (!popup) {
    engine::Log::Error("[UISystemPopup]: ShowPopup is called, but no pop-up page is registered.");
    return;
  }
  popup->Fill(type, content, confirmText, cancelText, std::move(confirmAction),
              std::move(cancelAction));
  UIController::ShowPage<UISystemPopup>();
}

void UISystemPopup::Fill(PopupType type, const std::string& content,
                         const std::string& confirmText, const std::string& cancelText,
                         Callback confirmAction, Callback cancelAction) {
  if (cancelButton) cancelButton->gameObject()->SetActive(type == PopupType::CONFIRM_CANCEL);
  if (contentText) contentText->SetText(TextUtils::GetLocalizeText(content));
  if (confirmButtonText) confirmButtonText->SetText(TextUtils::GetLocalizeText(confirmText));
  if (cancelButtonText) cancelButtonText->SetText(TextUtils::GetLocalizeText(cancelText));
  callbackConfirm = std::move(confirmAction);
  callbackCancel = std::move(cancelAction);
}

void UISystemPopup::ClosePopup(PopupButtonType buttonType) {
  // A copy runs: the callback may show the pop-up again, which replaces the stored ones.
  Callback callback = buttonType == PopupButtonType::CANCEL ? callbackCancel : callbackConfirm;
  if (callback) callback();
  UIController::HidePage<UISystemPopup>();
}

void UISystemPopup::PlayShowAnimation() {
  okButtonScalable.Hide(true);
  okButtonScalable.Show(false, 1.1f, 0.5f);
  UIController::OnPageOpened(this);
}

void UISystemPopup::PlayHideAnimation() {
  okButtonScalable.Hide(false, 1.1f, 0.5f);
  UIController::OnPageClosed(this);
}
