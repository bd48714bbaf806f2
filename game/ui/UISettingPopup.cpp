// UISettingPopup: the notice's text, entrance, exit and widgets.
#include "game/ui/UISettingPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/AudioController.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/PopupPanel.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIController.h"

using namespace engine;

void UISettingPopup::SetNotifyText(std::string_view text) {
  // The text stays until the next call, so a caller sets it for each showing; otherwise the
  // earlier message appears again.
  if (Text* t = notifyMessage.Get()) t->SetText(text);
}

void UISettingPopup::PlayShowAnimation() {
  // Hidden at once first, so the pop-in starts from nothing even if the shrink of the last closing
  // had not finished.
  okButtonScalable.Hide(true);
  okButtonScalable.Show(false, 1.1f, 0.5f);
  UIController::OnPageOpened(this);
}

void UISettingPopup::PlayHideAnimation() {
  okButtonScalable.Hide(false, 1.1f, 0.5f);
  // Raised without waiting for the shrink started above.
  UIController::OnPageClosed(this);
}

void UISettingPopup::OkButton() { UIController::HidePage<UISettingPopup>(); }

void UISettingPopup::Update() {
  if (!isPageDisplayed) return;
  const GraphicRaycaster* touch = graphicRaycaster.Get();
  // With touches disabled the key is ignored as well, and it is left unconsumed.
  if (!Input::GetBackKeyDown() || (touch && !touch->enabled())) return;
  Input::ConsumeKeys();  // the settings page and the menu beneath leave the key alone
  OkButton();
}

UISettingPopup* UISettingPopup::Build() {
  constexpr Vector2 kPanel{720, 400};
  PopupPanel frame = PopupPanel::Build("SettingPopup", kSortingOrder, kPanel,
                                       TextUtils::LocalizeTextView("Setting_NoticeTitle"), Icon::Bell);
  auto* page = frame.canvas->gameObject()->AddComponent<UISettingPopup>();
  LocalizedText::Bind(frame.title, "Setting_NoticeTitle");
  // One way out: the OK button (and the back key).
  frame.closeButton->gameObject()->SetActive(false);

  Text* message = PanelLabel(frame.content, "Message", "", 32, {0, 20}, {640, 170}, Color::white(),
                             int(TextAnchor::MiddleCenter), false);
  // Messages are of any length, so they wrap within the 640 width instead of running past the
  // panel's sides.
  message->SetHorizontalOverflow(Text::Overflow::Wrap);
  page->notifyMessage = message;

  Button* ok = UIFactory::CreateButton(frame.content, "OkButton", "", {290, 80}, Color::FromRGBA8(64, 190, 110));
  ok->isDefault = true;  // Enter closes the notice
  // -200 + 70 = -130, so the button spans -170 to -90: 30 above the panel's lower edge and 25
  // below the message box, which ends at -65.
  static_cast<RectTransform*>(ok->transform())->SetAnchoredPosition({0, -kPanel.y * 0.5f + 70});
  if (Text* label = PanelLabel(ok->transform(), "Label", "", 32, {0, 0}, {270, 80}, Color::white(),
                               int(TextAnchor::MiddleCenter)))
    LocalizedText::Bind(label, "PopupButton_OK");
  // The button's own rect is scaled, so its label grows and shrinks with it.
  page->okButtonScalable.rect = static_cast<RectTransform*>(ok->transform());
  page->okButton = ok;
  Handle<UISettingPopup> self(page);
  ok->onClick.AddListener([self] {
    // Played before closing, and only if the audio is set up; closing does not depend on it.
    if (AudioController::IsInitialised()) AudioController::PlaySound(AudioController::GetSounds().buttonSound, 1, 1);
    if (UISettingPopup* p = self.Get()) p->OkButton();
  });
  return page;
}
