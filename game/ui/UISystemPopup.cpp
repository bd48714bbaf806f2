// UISystemPopup: filling, button handling and the pop-up's entrance and exit.
#include "game/ui/UISystemPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIController.h"

// Fills, shows and closes one question page that is used again for every question. Build creates
// the widgets and stores them in the page's handles; Initialise depends on those handles, because
// it wires only the buttons it finds and takes the labels from inside them. ShowPopup gets the
// registered page, passes the texts and callbacks to Fill and then has UIController show it. A
// button press ends in ClosePopup, which picks one of the two stored callbacks, runs it and hides
// the page.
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

// Without a registered page this logs an error and returns: neither callback runs, so the caller
// gets no answer.
void UISystemPopup::ShowPopup(PopupType type, const std::string& content,
                              const std::string& confirmText, const std::string& cancelText,
                              Callback confirmAction, Callback cancelAction) {
  UISystemPopup* popup = UIController::GetPage<UISystemPopup>();
  if (!popup) {
    engine::Log::Error("[UISystemPopup]: ShowPopup is called, but no pop-up page is registered.");
    return;
  }
  // Filling comes before showing, so the page never opens with the previous question's texts.
  popup->Fill(type, content, confirmText, cancelText, std::move(confirmAction),
              std::move(cancelAction));
  UIController::ShowPage<UISystemPopup>();
}

void UISystemPopup::Fill(PopupType type, const std::string& content,
                         const std::string& confirmText, const std::string& cancelText,
                         Callback confirmAction, Callback cancelAction) {
  // Set both ways on every fill, since an earlier CONFIRM_ONLY question may have left the button
  // inactive.
  if (cancelButton) cancelButton->gameObject()->SetActive(type == PopupType::CONFIRM_CANCEL);
  // A lone confirm button stands in the middle of the row.
  if (confirmOffset != 0 && confirmButton)
    static_cast<engine::RectTransform*>(confirmButton->transform())
        ->SetAnchoredPosition({type == PopupType::CONFIRM_CANCEL ? confirmOffset : 0.0f, 0});
  // The labels keep their keys, so a pop-up that is up when the language changes reads
  // the new language at once.
  if (LocalizedText* message = LocalizedText::Bind(contentText.Get(), content)) message->ShrinkToFit();
  LocalizedText::Bind(confirmButtonText.Get(), confirmText);
  LocalizedText::Bind(cancelButtonText.Get(), cancelText);
  if (cancelText.empty())
    if (engine::Text* t = cancelButtonText.Get()) t->SetText("");
  // Both are replaced even when the new ones are null, so an earlier question's callback can't
  // answer this one.
  callbackConfirm = std::move(confirmAction);
  callbackCancel = std::move(cancelAction);
}

// Anything other than CANCEL counts as confirm. A null callback is skipped and the page still
// hides.
void UISystemPopup::ClosePopup(PopupButtonType buttonType) {
  // A copy runs: the callback may show the pop-up again, which replaces the stored ones.
  Callback callback = buttonType == PopupButtonType::CANCEL ? callbackCancel : callbackConfirm;
  if (callback) callback();
  UIController::HidePage<UISystemPopup>();
}

void UISystemPopup::PlayShowAnimation() {
  // Puts the row in its hidden state first, so the entrance starts from there even if the row was
  // still showing.
  okButtonScalable.Hide(true);
  okButtonScalable.Show(false, 1.1f, 0.5f);
  UIController::OnPageOpened(this);
}

void UISystemPopup::PlayHideAnimation() {
  okButtonScalable.Hide(false, 1.1f, 0.5f);
  UIController::OnPageClosed(this);
}

UISystemPopup* UISystemPopup::Build() {
  using namespace engine;
  // Above every page, below the start-up's system canvas and the loading screen.
  Canvas* canvas = UIFactory::CreateCanvas("SystemPopupPage", 100);
  Transform* root = canvas->transform();
  auto* page = canvas->gameObject()->AddComponent<UISystemPopup>();
  auto rect = [](Component* c) { return static_cast<RectTransform*>(c->transform()); };

  // The dimmed screen catches presses, so nothing beneath reacts while the question is up.
  UIFactory::CreateImage(root, "Shade", Color(0.01f, 0.01f, 0.05f, 0.62f), {}, true);
  // The rim is 6 units larger than the panel each way, so a 3-unit border shows on every side; its
  // corner radius is larger by the same 3 (31 against 28).
  Image* rim = UIFactory::CreateImage(root, "Rim", Color::FromRGBA8(120, 140, 255, 150), Sprite::RoundedRect(31));
  rect(rim)->SetSizeDelta({726, 336});
  Image* panel = UIFactory::CreateImage(root, "Panel", Color::FromRGBA8(34, 40, 84, 255), Sprite::RoundedRect(28));
  rect(panel)->SetSizeDelta({720, 330});

  Text* message = UIFactory::CreateText(panel->transform(), "Message", "", 38, Color::white());
  message->SetFontStyle(FontStyle::Bold);
  message->raycastTarget = false;
  message->SetHorizontalOverflow(Text::Overflow::Wrap);
  rect(message)->SetAnchoredPosition({0, 62});
  rect(message)->SetSizeDelta({640, 150});
  page->contentText = message;

  GameObject* row = UIFactory::CreateObject("Buttons", panel->transform());
  static_cast<RectTransform*>(row->transform())->SetAnchoredPosition({0, -86});
  static_cast<RectTransform*>(row->transform())->SetSizeDelta({620, 96});
  // The whole row is scaled, not one button, so confirm and cancel grow and shrink together.
  page->okButtonScalable.rect = static_cast<RectTransform*>(row->transform());
  Button* confirm = UIFactory::CreateButton(row->transform(), "Confirm", TextUtils::LocalizeTextView("PopupButton_OK"), {290, 84}, Color::FromRGBA8(64, 190, 110));
  confirm->isDefault = true;  // Enter confirms
  // At x 165 and 290 wide, the button spans 20 to 310. Cancel mirrors it, which leaves a gap of 40
  // and exactly fills the row's 620.
  rect(confirm)->SetAnchoredPosition({165, 0});
  Button* cancel = UIFactory::CreateButton(row->transform(), "Cancel", TextUtils::LocalizeTextView("PopupButton_Cancel"), {290, 84}, Color::FromRGBA8(96, 104, 140));
  rect(cancel)->SetAnchoredPosition({-165, 0});
  LocalizedText::BindLabel(confirm, "PopupButton_OK");
  LocalizedText::BindLabel(cancel, "PopupButton_Cancel");
  // Room for the longer words of other languages.
  for (Button* b : {confirm, cancel})
    if (Text* label = b->gameObject()->GetComponentInChildren<Text>(true)) label->SetFontSize(28);
  page->confirmButton = confirm;
  page->cancelButton = cancel;
  // Must match the x given to the confirm button above: Fill returns the button to this offset for
  // two buttons, and to 0 when it stands alone.
  page->confirmOffset = 165;
  return page;
}
