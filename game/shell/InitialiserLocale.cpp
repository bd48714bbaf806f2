// Initialiser: the language at creation and at load.
#include "game/shell/Initialiser.h"

#include "engine/core/Log.h"
#include "engine/platform/Localization.h"
#include "game/shell/SaveController.h"
#include "game/shell/SaveObjects.h"
#include "game/ui/TextUtils.h"

using engine::Localization;

void Initialiser::InitializeLocale() {
  TextUtils::EnsureLocaleTable();
  Localization::SelectLocale(0);
  // A language given on the command line shows from the first screen (the loading
  // screen), before the save is read.
  if (!SessionLanguage.empty())
    if (const int index = Localization::FindLocale(SessionLanguage); index >= 0) Localization::SelectLocale(index);
}

void Initialiser::LoadLocaleInfo() {
  TextUtils::EnsureLocaleTable();
  const std::vector<engine::Locale>& locales = Localization::AvailableLocales();
  if (locales.empty()) return;  // no table: the texts show their keys (logged at load)
  SimpleStringSave* stored = SaveController::GetSaveObject<SimpleStringSave>(SaveController::locale_code);

  int index = -1;
  std::string code;
  if (!SessionLanguage.empty()) {
    code = SessionLanguage;
    index = Localization::FindLocale(code);
  } else if (stored && !stored->Value().empty()) {
    // A stored code is the player's own choice: it must match exactly, or it is gone.
    code = stored->Value();
    index = Localization::FindLocale(code);
  } else {
    // The device's culture is a hint: the nearest language of the same tongue serves
    // ("es-MX" reads Spanish, "zh-HK" Traditional Chinese).
    code = Localization::DeviceCulture();
    index = Localization::FindLocaleForCulture(code);
  }
  if (index >= 0) {
    code = locales[size_t(index)].code;
    engine::Log::Info("<color=yellow>LoadLocale[ " + code + " ]</color>");
  } else {
    index = 0;
    code = locales[0].code;
  }
  Localization::SelectLocale(index);
  if (stored) stored->SetValue(code);
}
