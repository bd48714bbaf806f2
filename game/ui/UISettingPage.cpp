// UISettingPage: filling the page, the toggles, the language change, the notification
// permission, the customer-service sign-in and the widgets.
#include "game/ui/UISettingPage.h"

#include <cctype>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Localization.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/AudioController.h"
#include "game/shell/AppInfo.h"
#include "game/shell/CustomerServiceConfig.h"
#include "game/shell/Initialiser.h"
#include "game/shell/LocalNotifications.h"
#include "game/shell/SaveController.h"
#include "game/shell/SaveObjects.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/PopupPanel.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIBusyOverlay.h"
#include "game/ui/UIController.h"
#include "game/ui/UISettingPopup.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;

namespace {

RectTransform* RectOf(Component* c) { return static_cast<RectTransform*>(c->transform()); }

const Color kGold = Color::FromRGBA8(255, 206, 72);
const Color kRow = Color::FromRGBA8(48, 56, 112, 255);
const Color kSwitchOff = Color::FromRGBA8(86, 92, 124);
const Color kSwitchOn = Color::FromRGBA8(76, 196, 110);
const Color kSoftText = Color(0.78f, 0.82f, 0.96f, 1);

// Sizes of the panel and its rows, in canvas units (the panel fits a 1280 x 720 canvas,
// and the frame's canvas expands to keep it whole from 4:3 to 21:9).
constexpr Vector2 kPanel{900, 640};
constexpr float kRowWidth = 800;
constexpr float kRowHeight = 76;
constexpr float kRowStep = 88;
// Offsets are from the middle of the panel's content. Rows sit at 176 - 88 * i, so the four rows
// land at 176, 88, 0 and -88 with a gap of 12 between strips (88 - 76). The customer-service
// button is placed from the same constants, so changing the step moves it too.
constexpr float kFirstRowY = 176;
constexpr Vector2 kSwitchSize{132, 56};
constexpr Vector2 kDropdownSize{460, 60};
// The open list shows all nine names at once, above the row (below it the panel ends).
constexpr float kListItemHeight = 44;

// Which glyphs each language's name is drawn with (a name with Han characters takes its
// region's forms), in the order of the language list.
constexpr std::array<TextLanguage, 9> kLanguageGlyphs = {
    TextLanguage::Other,    TextLanguage::Korean, TextLanguage::ChineseSimplified,
    TextLanguage::ChineseTraditional, TextLanguage::Other, TextLanguage::Japanese,
    TextLanguage::Other,    TextLanguage::Other,  TextLanguage::Other};

// The stored settings, or null before a save record is in place (a page drawn without the
// start-up).
SimpleBoolSave* NotifySave() {
  // Callers must check for null: without a loaded save record the notification switch shows off
  // and a change to it is not stored.
  return SaveController::IsSaveLoaded() ? SaveController::GetSaveObject<SimpleBoolSave>(SaveController::notify_toggle)
                                        : nullptr;
}
SimpleStringSave* LocaleCodeSave() {
  return SaveController::IsSaveLoaded() ? SaveController::GetSaveObject<SimpleStringSave>(SaveController::locale_code)
                                        : nullptr;
}

void PlayButtonSound() {
  // The check comes first because the page can be drawn before the audio is set up; the press is
  // then simply silent.
  if (AudioController::IsInitialised()) AudioController::PlaySound(AudioController::GetSounds().buttonSound, 1, 1);
}

// A row of the page: a rounded strip with an icon and a label on its left.
Transform* BuildRow(Transform* parent, std::string_view name, float y, Icon icon, std::string_view labelKey) {
  Image* strip = UIFactory::CreateImage(parent, name, kRow, Sprite::RoundedRect(20));
  // The strip is decoration only. With its raycast target off, a press on the row is not caught by
  // the background.
  strip->raycastTarget = false;
  RectOf(strip)->SetSizeDelta({kRowWidth, kRowHeight});
  RectOf(strip)->SetAnchoredPosition({0, y});
  Transform* row = strip->transform();
  Image* glyph = UIFactory::CreateImage(row, "Icon", kGold, Sprite::FromIcon(icon));
  glyph->raycastTarget = false;
  glyph->preserveAspect = true;
  RectOf(glyph)->SetSizeDelta({46, 46});
  RectOf(glyph)->SetAnchoredPosition({-kRowWidth * 0.5f + 46, 0});
  // The label's box is 340 wide and centred at -400 + 90 + 170 = -140, so its text starts at -310,
  // which is 90 from the strip's left end and clear of the icon centred at -354.
  Text* label = PanelLabel(row, "Label", "", 32, {-kRowWidth * 0.5f + 90 + 170, 0}, {340, 60}, Color::white(),
                           int(TextAnchor::MiddleLeft));
  LocalizedText::Bind(label, labelKey);
  return row;
}

}  // namespace

// --- the page framework ------------------------------------------------------------------------

void UISettingPage::Initialise() {
  // The listeners hold a handle instead of the plain pointer. An event that arrives after the page
  // is destroyed gets null from Get and does nothing beyond the button sound.
  Handle<UISettingPage> self(this);
  if (Button* b = closeButton.Get())
    b->onClick.AddListener([self] {
      PlayButtonSound();
      if (UISettingPage* p = self.Get()) p->OnClickClose();
    });
  if (Button* b = customerButton.Get())
    b->onClick.AddListener([self] {
      PlayButtonSound();
      if (UISettingPage* p = self.Get()) p->OnClickCustomerService();
    });
  if (Toggle* t = soundToggle.Get())
    t->onValueChanged.AddListener([self](bool v) {
      // The handler sets the volume before the sound is played, so switching the sound on is heard
      // and switching it off is not.
      if (UISettingPage* p = self.Get()) p->OnSoundToggleValueChanged(v);
      PlayButtonSound();  // after the change: silent once the sound is off
    });
  if (Toggle* t = vibroToggle.Get())
    t->onValueChanged.AddListener([self](bool v) {
      if (UISettingPage* p = self.Get()) p->OnVibroToggleValueChanged(v);
      PlayButtonSound();  // after the change: silent once the sound is off
    });
  if (Toggle* t = notifyToggle.Get())
    t->onValueChanged.AddListener([self](bool v) {
      if (UISettingPage* p = self.Get()) p->OnNotifyToggleValueChanged(v);
      PlayButtonSound();  // after the change: silent once the sound is off
    });
  if (Dropdown* d = languageDropdown.Get())
    d->onValueChanged.AddListener([self](int index) {
      // This runs both for a pick by the player and for the SetValue inside LocaleChange; the busy
      // flag in OnLocaleValueChanged tells the two apart.
      if (UISettingPage* p = self.Get()) p->OnLocaleValueChanged(index);
    });
  // The version label is made of a key's text and the version: set again in each language.
  if (languageSubscription_ < 0)
    languageSubscription_ = TextUtils::SubscribeLanguageChanged([self] {
      // The label has a handle of its own and is checked separately from the page. The
      // subscription id, -1 while there is none, keeps a second Initialise from subscribing again.
      if (UISettingPage* p = self.Get())
        if (Text* t = p->versionText.Get()) t->SetText(VersionLabel());
    });
}

void UISettingPage::PlayShowAnimation() {
  // Hidden at once first, so the entrance starts from the same state even when the page was closed
  // halfway through an earlier one.
  panelScalable.Hide(true);
  panelScalable.Show(false, 1.06f, 0.35f);
  UIController::OnPageOpened(this);
  // The page is refilled at each show, because the volume, the vibration, the stored toggle and
  // the locale may have changed elsewhere while it was hidden.
  InitializeSettings();
}

void UISettingPage::PlayHideAnimation() {
  // An open language list is closed with the page, so the next opening does not start with the
  // list unfolded.
  if (Dropdown* d = languageDropdown.Get()) d->Hide();
  // What changed while the page was open is written now rather than at the next periodic
  // save (Save does nothing when nothing was marked).
  if (SaveController::IsSaveLoaded()) SaveController::Save();
  UIController::OnPageClosed(this);
}

void UISettingPage::OnDestroy() {
  // The subscription belongs to TextUtils and would outlive the page, so it is given back here.
  // Setting the id to -1 afterwards makes a second call harmless.
  if (languageSubscription_ >= 0) TextUtils::UnsubscribeLanguageChanged(languageSubscription_);
  languageSubscription_ = -1;
}

// --- filling the page ------------------------------------------------------------------------

void UISettingPage::InitializeSettings() {
  // The toggles are set without notifying. A notified change would run the handlers as if the
  // player had pressed: it would play the button sound, mark the save and could even ask for the
  // notification permission.
  if (Toggle* t = soundToggle.Get()) t->SetIsOnWithoutNotify(AudioController::GetVolume() > 0);
  if (Toggle* t = vibroToggle.Get()) t->SetIsOnWithoutNotify(AudioController::IsVibrationEnabled());
  if (Toggle* t = notifyToggle.Get()) {
    const SimpleBoolSave* save = NotifySave();
    t->SetIsOnWithoutNotify(save && save->Value());
  }
  // No change event was raised above, so the knobs and labels are brought in line here instead of
  // waiting for the next Update.
  RefreshSwitches();

  if (Dropdown* d = languageDropdown.Get()) {
    d->ClearOptions();
    d->AddOptions(std::vector<std::string>(kLanguageTexts.begin(), kLanguageTexts.end()));
  }
  // Index 0 is used when no locale is selected yet or when the selected code is not in the table.
  int current = 0;
  if (const Locale* selected = Localization::SelectedLocale()) {
    const std::vector<Locale>& locales = Localization::AvailableLocales();
    // The position in the locale table is used directly as the position in the drop-down, so
    // kLanguageTexts has to keep the table's order. Reordering one without the other would make a
    // name select a different language.
    for (size_t i = 0; i < locales.size(); ++i)
      if (locales[i].code == selected->code) {
        current = int(i);
        break;
      }
  }
  // The drop-down is set through the normal change path rather than directly. With the locale at
  // index 5 selected, LocaleChange puts the list on entry 5 and selects locale 5 again; if the
  // stored code already matches, nothing is marked for saving. While an earlier change is still
  // waiting, this call is ignored.
  OnLocaleValueChanged(current);

  if (Text* t = versionText.Get()) t->SetText(VersionLabel());
}

// Static, since Build needs the text while it creates the label and the language listener needs it
// again after each change.
std::string UISettingPage::VersionLabel() {
  std::string label = TextUtils::GetLocalizeText("Setting_Version");
  label += ' ';
  label += AppInfo::kVersion;
  return label;
}

// Closing goes through the controller, by the page's type, for the close button and the back key
// alike.
void UISettingPage::OnClickClose() { UIController::HidePage<UISettingPage>(); }

// --- sound and vibration --------------------------------------------------------------------

void UISettingPage::OnSoundToggleValueChanged(bool value) { AudioController::SetVolume(value ? 1.0f : 0.0f); }

void UISettingPage::OnVibroToggleValueChanged(bool value) { AudioController::SetVibrationState(value); }

// --- notifications --------------------------------------------------------------------------

void UISettingPage::OnNotifyToggleValueChanged(bool value) {
  INotificationService& service = LocalNotifications::Service();
  const std::string permission = Initialiser::kNotificationPermission;
  // The permission is looked into only when the switch goes on; switching off goes straight to the
  // storing step below.
  if (value && service.PermissionStatus(permission) != NotificationPermissionStatus::Granted) {
    const Initialiser* init = Initialiser::instance;
    // Without an Initialiser the description is empty and the default API level is the fallback
    // passed to the parser.
    const std::string description = init ? init->operatingSystem : std::string();
    Log::Info("androidInfo: " + description);
    // A description without an API level keeps the one read at start-up.
    const int apiLevel =
        Initialiser::ParseApiLevel(description, init ? init->apiLevel : Initialiser::kDefaultApiLevel);
    Log::Info("apiLevel: " + std::to_string(apiLevel));
    // Android made notifications a run-time permission in API level 33, so a device at 32 has
    // nothing to ask for and only the log lines are written. The request is not awaited: the
    // switch does not depend on the player's answer.
    if (apiLevel >= 33 && !service.HasPermission(permission)) service.RequestPermission(permission);
  }
  // What is stored is the player's wish, not the permission, so the value is kept even if the
  // system later refuses. Marking only flags the record; the write comes with the next save, at
  // the latest the one in PlayHideAnimation when the page closes.
  if (SimpleBoolSave* save = NotifySave()) {
    save->SetValue(value);
    SaveController::MarkAsSaveIsRequired();
  }
}

// --- language -------------------------------------------------------------------------------

void UISettingPage::OnLocaleValueChanged(int index) {
  // A single flag serves two purposes: it drops the event that LocaleChange raises itself, and it
  // drops further picks while a change is waiting for the locale table.
  if (isChangingLocale) return;
  StartRoutine(LocaleChange(index));
}

Routine UISettingPage::LocaleChange(int index) {
  // Set before SetValue below. In the other order the change event would find the flag clear and
  // start a second routine from within the first.
  isChangingLocale = true;
  // The change event this raises comes back to OnLocaleValueChanged, which ignores it.
  if (Dropdown* d = languageDropdown.Get()) d->SetValue(index);
  // The page can be opened before the locale table is loaded. The routine then stays suspended
  // here with the flag set, and the list already shows the choice. The table is read only after
  // the wait.
  if (!Localization::IsInitialised()) co_await WaitUntil([] { return Localization::IsInitialised(); });
  const std::vector<Locale>& locales = Localization::AvailableLocales();
  // The index comes from the list of names, while the bound is the size of the table actually
  // loaded. With nine locales 0 to 8 pass, and 9 or -1 ends in the warning with the language and
  // the stored code left as they are.
  if (index >= 0 && size_t(index) < locales.size()) {
    Localization::SelectLocale(index);
    if (SimpleStringSave* code = LocaleCodeSave()) {
      // Compared first because opening the page selects the current locale again; without the
      // comparison each opening would mark the save as changed and cause a write on closing.
      if (code->ValueRef() != locales[size_t(index)].code) {
        code->AssignText(locales[size_t(index)].code);
        SaveController::MarkAsSaveIsRequired();
      }
    }
  } else {
    Log::Warning("[UISettingPage]: no locale " + std::to_string(index) + " in the locale table; the language stays");
  }
  // Cleared after both branches, so an index outside the table does not block later picks.
  isChangingLocale = false;
}

// --- customer service -----------------------------------------------------------------------

void UISettingPage::OnClickCustomerService() {
  // A second press during a sign-in is dropped, not queued. The flag goes back to false in the
  // destructor of Attempt.
  if (isSendingCustomerService) return;
  StartRoutine(SendCustomerService());
}

void UISettingPage::ShowServicePopup(const char* messageKey) {
  UISystemPopup::ShowPopup(PopupType::CONFIRM_ONLY, messageKey, "PopupButton_OK", "");
}

Routine UISettingPage::SendCustomerService() {
  // Raised before the first suspension, so a press in a later frame already finds it set.
  isSendingCustomerService = true;
  // Whatever ends the routine (its end, or the page going with its scene), the flag
  // clears, the busy layer comes down and a transfer still running is stopped.
  struct Attempt {
    // A handle, because the routine may be destroyed along with the page; the destructor then
    // skips the flag of a page that is gone.
    Handle<UISettingPage> page;
    std::shared_ptr<HttpRequest> request;
    bool busy = false;
    ~Attempt() {
      // A finished request is left alone. Only a transfer cut short by the routine being destroyed
      // is aborted.
      if (request && !request->isDone()) request->Abort();
      // Hide is called only if this attempt called Show, so the early returns before the request
      // do not take down a busy layer they did not raise.
      if (busy) UIBusyOverlay::Hide();
      if (UISettingPage* p = page.Get()) p->isSendingCustomerService = false;
    }
  } attempt{Handle<UISettingPage>(this), nullptr, false};

  const std::string mid(kCompanyCode);
  const std::string id(kAccountId);

  // Loaded anew for each attempt. Both refusals return before the busy layer is shown and before
  // anything is sent, and the reason for invalid settings goes to the log while the player gets
  // the general failure message.
  const CustomerServiceConfig config = CustomerServiceConfig::Load();
  if (config.state == CustomerServiceConfig::State::NotConfigured) {
    Log::Warning("[CustomerService]: no customer service is configured for this deployment; nothing is sent");
    ShowServicePopup("CustomerService_NotConfigured");
    co_return;
  }
  if (config.state == CustomerServiceConfig::State::Invalid) {
    Log::Error("[CustomerService]: the customer-service settings are refused: " + config.problem + "; nothing is sent");
    ShowServicePopup("CustomerService_Failed");
    co_return;
  }

  UIBusyOverlay::Show();
  // Set directly after Show, so that every way out from here on takes the layer down. On the
  // failure paths the pop-up is requested first and the layer goes when co_return destroys the
  // attempt.
  attempt.busy = true;
  // Kept in the attempt rather than in a local alone, which is what lets the destructor stop it if
  // the page goes away during the transfer.
  attempt.request = http::Current().Send(config.SignInRequest(mid, id));
  const std::shared_ptr<HttpRequest> request = attempt.request;
  // The predicate captures the shared pointer by value, so the request it polls stays alive for as
  // long as the wait does.
  co_await WaitUntil([request] { return request->isDone(); });

  // The result is checked before the body is read: the text of a failed transfer is not passed to
  // the reply parser.
  if (request->result() != HttpResult::Success) {
    Log::Error("[CustomerService]: the sign-in failed (HTTP " + std::to_string(request->responseCode()) +
               "): " + request->error());
    ShowServicePopup("CustomerService_Failed");
    co_return;
  }
  std::string sessionToken, problem;
  // On false, the reason is in the problem string and the routine stops, so the token is used only
  // after the reply was accepted.
  if (!CustomerServiceConfig::ReadSignInReply(request->text(), sessionToken, problem)) {
    Log::Error("[CustomerService]: " + problem);
    ShowServicePopup("CustomerService_Failed");
    co_return;
  }

  // The page address takes the language as an upper-case ISO 639-2 code: "kor" becomes "KOR". ENG
  // stands in when no locale is selected.
  std::string language = "ENG";
  if (const Locale* selected = Localization::SelectedLocale()) {
    language = selected->iso639_2;
    // The cast to unsigned char is required: passing a negative char to toupper is undefined.
    for (char& c : language) c = char(std::toupper(static_cast<unsigned char>(c)));
  }
  const std::string url = config.PageUrl(mid, language, id, sessionToken);
  // Checked here, so a refusal is logged without the address (it carries the session token).
  if (!IsOpenableURL(url)) {
    Log::Error("[CustomerService]: the customer-service page address can't be opened (too long or not a web address)");
    ShowServicePopup("CustomerService_Failed");
    co_return;
  }
  // An address that passed the check can still fail to open on the device, so this result is
  // handled too, with the same message to the player.
  if (!OpenURL(url)) {
    ShowServicePopup("CustomerService_Failed");
    co_return;
  }
  Log::Info("[CustomerService]: the customer-service page is open");
}

// --- the keys and the switches' look ----------------------------------------------------------

void UISettingPage::RefreshSwitches() {
  for (Switch& s : switches_) {
    const Toggle* t = s.toggle.Get();
    // The cached value is compared with the toggle so that a frame without a change costs one
    // comparison per switch. The start value -1 equals neither 0 nor 1, so a new switch is drawn
    // on its first pass.
    if (!t || int(t->isOn()) == s.shown) continue;
    s.shown = int(t->isOn());
    // The knob's centre moves by half the width less half the height: 66 - 28 = 38, so it stands
    // at +38 when on and -38 when off, resting against the rounded end.
    if (RectTransform* knob = s.knob.Get())
      knob->SetAnchoredPosition({(t->isOn() ? 1.0f : -1.0f) * (kSwitchSize.x * 0.5f - kSwitchSize.y * 0.5f), 0});
    if (Text* label = s.state.Get()) {
      // The key is changed rather than the text, so the word stays bound and still follows a later
      // language change.
      if (auto* localized = label->gameObject()->GetComponent<LocalizedText>())
        localized->SetKey(t->isOn() ? "Setting_On" : "Setting_Off");
      // The word goes to the side the knob has left: 56 * 0.42 = 23.52, to the left of centre when
      // on and to the right when off.
      RectOf(label)->SetAnchoredPosition({(t->isOn() ? -1.0f : 1.0f) * (kSwitchSize.y * 0.42f), 0});
      label->color = t->isOn() ? Color::white() : kSoftText;
    }
  }
}

void UISettingPage::Update() {
  if (!isPageDisplayed) return;
  // Run before the key checks, so a switch is redrawn even in frames where input is blocked.
  RefreshSwitches();
  const GraphicRaycaster* touch = graphicRaycaster.Get();
  // While the raycaster is disabled the page takes no touches, and the back key is treated the
  // same way. The key is not consumed in that case.
  if (!Input::GetBackKeyDown() || (touch && !touch->enabled())) return;
  // A notice over the page answers the key itself.
  if (const UISettingPopup* notice = UIController::GetPage<UISettingPopup>(); notice && notice->IsPageDisplayed()) return;
  // The back key closes what is on top: the open language list, a pop-up shown over the
  // page, else the page. The keys go no further, so the menu beneath does not ask to quit.
  Input::ConsumeKeys();
  // Tested from the top layer down, and one press closes one layer: with the list open over the
  // page, the first press folds the list and the second closes the page.
  Dropdown* d = languageDropdown.Get();
  if (d && d->isExpanded())
    d->Hide();
  else if (UISystemPopup* popup = UIController::GetPage<UISystemPopup>(); popup && popup->IsPageDisplayed())
    popup->ClosePopup(PopupButtonType::CANCEL);
  else
    OnClickClose();
}

// --- the widgets ------------------------------------------------------------------------------

Toggle* UISettingPage::BuildSwitch(Transform* row, size_t slot) {
  GameObject* go = UIFactory::CreateObject("Switch", row);
  RectOf(go)->SetSizeDelta(kSwitchSize);
  // The centre is at 400 - 24 - 66 = 310, so the right edge is at 376, which is 24 from the
  // strip's end. The language drop-down uses the same margin.
  RectOf(go)->SetAnchoredPosition({kRowWidth * 0.5f - 24 - kSwitchSize.x * 0.5f, 0});
  Image* track = go->AddComponent<Image>();
  track->color = kSwitchOff;
  track->sprite = Sprite::RoundedRect(kSwitchSize.y * 0.5f);
  auto* toggle = go->AddComponent<Toggle>();
  toggle->targetGraphic = track;
  // The green fill fades in over the grey track while the switch is on.
  Image* fill = UIFactory::CreateImage(go->transform(), "On", kSwitchOn, Sprite::RoundedRect(kSwitchSize.y * 0.5f), true);
  // The fill and the knob lie over the track but take no raycasts, so a press on them reaches the
  // track, the graphic of the object that carries the Toggle.
  fill->raycastTarget = false;
  toggle->graphic = fill;
  Text* state = PanelLabel(go->transform(), "State", "", 24, {0, 0}, {kSwitchSize.x - kSwitchSize.y, kSwitchSize.y},
                           Color::white(), int(TextAnchor::MiddleCenter));
  LocalizedText::Bind(state, "Setting_Off");
  Image* knob = UIFactory::CreateImage(go->transform(), "Knob", Color::white(), Sprite::FromIcon(Icon::Circle));
  knob->raycastTarget = false;
  RectOf(knob)->SetSizeDelta({kSwitchSize.y - 10, kSwitchSize.y - 10});
  // The slot is the row's index and must be below 3, the size of switches_. The -1 forces the
  // first RefreshSwitches to place the knob and set the word.
  switches_[slot] = Switch{toggle, RectOf(knob), state, -1};
  toggle->SetIsOnWithoutNotify(false);
  return toggle;
}

UISettingPage* UISettingPage::GetOrBuild() {
  if (!UIController::uiController) return nullptr;
  if (UISettingPage* page = UIController::GetPage<UISettingPage>()) return page;
  // The notice is built along with the page if it is not there yet, so it can be shown over the
  // page without a build of its own.
  if (!UIController::GetPage<UISettingPopup>()) UIController::BuildPage<UISettingPopup>();
  return UIController::BuildPage<UISettingPage>();
}

void UISettingPage::Open() {
  if (UISettingPage* page = GetOrBuild()) UIController::ShowPage(page);
}

UISettingPage* UISettingPage::Build() {
  PopupPanel frame = PopupPanel::Build("SettingPage", kSortingOrder, kPanel, TextUtils::LocalizeTextView("Setting_Title"),
                                       Icon::Gear);
  auto* page = frame.canvas->gameObject()->AddComponent<UISettingPage>();
  LocalizedText::Bind(frame.title, "Setting_Title");
  page->panelScalable.rect = frame.panel;
  page->scalableObject.rect = frame.panel;
  page->closeButton = frame.closeButton;
  Transform* content = frame.content;

  struct SwitchRow {
    const char* name;
    Icon icon;
    const char* key;
    Handle<Toggle> UISettingPage::*field;
  };
  // Each entry names the member that receives its toggle. The order of the entries decides both
  // the row's height on the panel and the slot in switches_, so a new row also needs a larger
  // switches_ and a new place for the language row.
  const SwitchRow rows[] = {{"SoundRow", Icon::Speaker, "Setting_Sound", &UISettingPage::soundToggle},
                            {"VibrationRow", Icon::Vibration, "Setting_Vibration", &UISettingPage::vibroToggle},
                            {"NotificationRow", Icon::Bell, "Setting_Notification", &UISettingPage::notifyToggle}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    Transform* row = BuildRow(content, rows[i].name, kFirstRowY - float(i) * kRowStep, rows[i].icon, rows[i].key);
    page->*(rows[i].field) = page->BuildSwitch(row, i);
  }

  Transform* languageRow = BuildRow(content, "LanguageRow", kFirstRowY - 3 * kRowStep, Icon::Globe, "Setting_Language");
  Dropdown* dropdown = UIFactory::CreateDropdown(
      languageRow, "LanguageDropdown", std::vector<std::string>(kLanguageTexts.begin(), kLanguageTexts.end()),
      kDropdownSize);
  RectOf(dropdown)->SetAnchoredPosition({kRowWidth * 0.5f - 24 - kDropdownSize.x * 0.5f, 0});
  dropdown->optionLanguages.assign(kLanguageGlyphs.begin(), kLanguageGlyphs.end());
  dropdown->itemHeight = kListItemHeight;
  dropdown->itemFontSize = 24;
  // Nine names at 44 plus 12 make 408, so the list opens at full length without scrolling.
  dropdown->maxListHeight = float(kLanguageTexts.size()) * kListItemHeight + 12;
  dropdown->RefreshShownValue();
  page->languageDropdown = dropdown;

  // Customer service: a wide gold button with its icon beside the label.
  constexpr Vector2 kButton{480, 76};
  Button* customer = UIFactory::CreateButton(content, "CustomerServiceButton", "", kButton, Color::FromRGBA8(236, 160, 38));
  if (auto* bg = customer->gameObject()->GetComponent<Image>()) bg->sprite = Sprite::RoundedRect(kButton.y * 0.5f);
  // 176 - 352 - 22 = -198: one step below the language row and 22 further, which leaves a gap of
  // 34 instead of 12 and sets the button apart from the settings.
  RectOf(customer)->SetAnchoredPosition({0, kFirstRowY - 4 * kRowStep - 22});
  Image* headset = UIFactory::CreateImage(customer->transform(), "Icon", Color::white(), Sprite::FromIcon(Icon::Headset));
  headset->raycastTarget = false;
  headset->preserveAspect = true;
  RectOf(headset)->SetSizeDelta({44, 44});
  RectOf(headset)->SetAnchoredPosition({-kButton.x * 0.5f + 44, 0});
  // Moved 22 to the right and made 100 narrower than the button to leave room for the icon: the
  // box starts at -168, while the icon ends at -174.
  Text* customerLabel = PanelLabel(customer->transform(), "Label", "", 30, {22, 0}, {kButton.x - 100, kButton.y},
                                   Color::white(), int(TextAnchor::MiddleCenter));
  LocalizedText::Bind(customerLabel, "Setting_CustomerService");
  page->customerButton = customer;

  page->versionText = PanelLabel(content, "Version", VersionLabel(), 24, {0, -kPanel.y * 0.5f + 34}, {600, 36},
                                 kSoftText, int(TextAnchor::MiddleCenter), false);
  return page;
}
