// TextUtils: key lookup. Until the language service loads the selected locale's table,
// the game speaks English: the keys its pages, prompts and notifications use so far have
// their English text here, and any other key is shown as itself.
#include "game/ui/TextUtils.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kEnglish{{
    {"PopupButton_OK", "OK"},
    {"PopupButton_No", "No"},
    {"PopupButton_Cancel", "Cancel"},
    {"PopupMsg_QuitGame", "Quit the game?"},
    {"PopupMsg_GotoShop", "Out of energy!\nGet more in the shop?"},
    {"PopupMsg_EnoughGold", "Not enough coins"},
    {"PopupMsg_NewVersion", "A new version is available.\nUpdate now?"},
    {"Notify_Notify", "Pogovale"},
    {"Notify_FullEnergy", "Your energy is full. Time to bounce!"},
    {"Hint_TapToSlam", "TAP TO SLAM"},
    {"Hint_LandOnGlowingColumns", "LAND ON THE GLOWING COLUMNS"},
    {"GameOver_Title", "GAME OVER"},
    {"GameOver_Best", "BEST"},
    {"GameOver_NewBest", "NEW BEST"},
    {"GameOver_ReviveQuestion", "Keep going?"},
    {"GameOver_Revive", "Revive"},
    {"GameOver_NoThanks", "No thanks"},
    {"GameOver_Home", "Home"},
}};

}  // namespace

std::string TextUtils::GetLocalizeText(std::string_view key) { return std::string(LocalizeTextView(key)); }

std::string_view TextUtils::LocalizeTextView(std::string_view key) {
  for (const auto& [k, text] : kEnglish)
    if (k == key) return text;
  return key;
}
