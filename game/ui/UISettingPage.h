// UISettingPage: the settings pop-up over the main menu. It switches sound, vibration and
// the energy-full notification on and off (asking for the notification permission where
// the device needs it), changes the language among the nine of the locale table (every
// label on screen follows at once), shows the installed version and opens the
// customer-service page after signing in to the customer-service service.
//
// The page is filled from the audio facade and the stored settings every time it is
// shown. Two routines run on it, each with its busy flag: the language change (waits for
// the locale table, selects the locale, stores "locale_code") and the customer-service
// sign-in (one request at a time; the flag clears after every attempt).
//
// The close button or the back key (Escape) closes it; the main menu stays beneath. The
// page is built the first time it is opened in a game scene (GetOrBuild).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/ui/UIPage.h"
#include "game/ui/UIScalableObject.h"

namespace engine {
class Button;
class Dropdown;
class RectTransform;
class Text;
class Toggle;
class Transform;
}  // namespace engine

class UISettingPage : public UIPage {
 public:
  /// Above the menu and the services' pages, below the system pop-up (its errors show over
  /// this page).
  static constexpr int kSortingOrder = 70;
  /// The language list, in the order of the locale table's locales.
  static constexpr std::array<std::string_view, 9> kLanguageTexts = {
      "English (United States)",   "한국어 (Korean)",          "中文 (Chinese_Simplified)",
      "漢文 (Chinese_Traditional)", "Bahasa Indonésia (Indonesian)", "日本語 (Japanese)",
      "Português (Brazil)",        "idioma español (Espanol)", "ภาษาไทย (Thailand)"};
  /// The account the customer-service sign-in is made for.
  static constexpr std::string_view kCompanyCode = "ORBEL";
  static constexpr std::string_view kAccountId = "TarnwickBasic";

  UIScalableObject scalableObject;
  engine::Handle<engine::Button> closeButton;
  engine::Handle<engine::Button> customerButton;
  engine::Handle<engine::Dropdown> languageDropdown;
  engine::Handle<engine::Toggle> soundToggle;
  engine::Handle<engine::Toggle> vibroToggle;
  engine::Handle<engine::Toggle> notifyToggle;
  engine::Handle<engine::Text> versionText;
  bool isChangingLocale = false;
  bool isSendingCustomerService = false;

  /// The panel that pops in when the page shows.
  UIScalableObject panelScalable;

  /// Binds the buttons, the toggles and the drop-down to their handlers.
  void Initialise() override;
  /// Raises the page-opened event, then fills the page.
  void PlayShowAnimation() override;
  /// Closes at once (and writes the settings changed while it was open).
  void PlayHideAnimation() override;

  /// Toggles from the audio facade and "notify_toggle"; the language list, with the
  /// selected locale chosen; the version label.
  void InitializeSettings();
  void OnClickClose();
  void OnSoundToggleValueChanged(bool value);
  void OnVibroToggleValueChanged(bool value);
  /// Turning on without the permission logs the system description and its API level
  /// and, from API level 33, asks for the permission; "notify_toggle" is always stored.
  void OnNotifyToggleValueChanged(bool value);
  /// Starts LocaleChange unless a change is in progress.
  void OnLocaleValueChanged(int index);
  /// Starts SendCustomerService unless a sign-in is in progress.
  void OnClickCustomerService();

  engine::Routine LocaleChange(int index);
  engine::Routine SendCustomerService();

  /// The version label's text: "Setting_Version" in the selected language, a space and
  /// the installed version.
  static std::string VersionLabel();

  void Update() override;
  void OnDestroy() override;

  /// The game scene's settings page, built over its pages at the first call after the
  /// scene started (registered with the page controller with its notice pop-up, set up and
  /// hidden), so a scene load that never opens it builds nothing. Null without a page
  /// controller.
  static UISettingPage* GetOrBuild();
  /// The menu's settings button: shows the page above the menu.
  static void Open();
  /// Builds the page on its own canvas (not yet registered with the page controller).
  static UISettingPage* Build();

 private:
  struct Switch {
    engine::Handle<engine::Toggle> toggle;
    engine::Handle<engine::RectTransform> knob;
    engine::Handle<engine::Text> state;
    int shown = -1;  // the value the knob and label show (-1: not drawn yet)
  };
  std::array<Switch, 3> switches_;
  int languageSubscription_ = -1;

  engine::Toggle* BuildSwitch(engine::Transform* row, size_t slot);
  void RefreshSwitches();
  /// Shows the system pop-up, with its OK button alone, for the text of `messageKey` (the
  /// customer-service outcomes; the page's own notice, UISettingPopup, is not used here).
  static void ShowServicePopup(const char* messageKey);
};
