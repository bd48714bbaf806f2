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

// The placeholder ads and the consent panel.
constexpr std::pair<std::string_view, std::string_view> kAdsEnglish[] = {
    {"Ads_Badge", "Ad"},
    {"Ads_Placeholder_Title", "Your ad here"},
    {"Ads_Placeholder_Text", "A placeholder ad, shown while the game is tested"},
    {"Ads_Placeholder_Action", "OPEN"},
    {"Ads_Reward_In", "Reward in {0}"},
    {"Ads_Reward_Earned", "Reward earned"},
    {"Ads_Close", "Close"},
    {"GDPR_Title", "Your privacy"},
    {"GDPR_Text",
     "We and our ad partners use data from this device to show you ads and keep the game free. "
     "By tapping Accept you agree to our terms of use and privacy policy."},
    {"GDPR_TermsOfUse", "Terms of use"},
    {"GDPR_PrivacyPolicy", "Privacy policy"},
    {"GDPR_Accept", "Accept"},
};

// The skin store page.
constexpr std::pair<std::string_view, std::string_view> kStoreEnglish[] = {
    {"StoreTab_Classic", "Classic"},
    {"StoreTab_Legends", "Legends"},
    {"PopupMsg_Buy", "Buy this?"},
    {"Store_Equipped", "Equipped"},
};

// The skins' abilities, shown under the store's preview.
constexpr std::pair<std::string_view, std::string_view> kAbilityEnglish[] = {
    // What each perk does in a run, in at most two lines of the preview's label.
    {"Ability_SmallBall", "A smaller ball\nthat bounces just the same"},
    {"Ability_LongerBoost", "Booster pick-ups fly 2 s longer"},
    {"Ability_LongerShield", "Shield pick-ups last 2 s longer"},
    {"Ability_ComboShield", "A combo of 5 raises a 3 s shield"},
    {"Ability_FasterSlam", "Slams bounce back 10% faster"},
    {"Ability_BoostShield", "Every booster comes\nwith a 3 s shield"},
    {"Ability_ShieldBoost", "A big ball: every shield\nlaunches a 2 s booster"},
    {"Ability_ReviveShield", "Every revive comes\nwith a 4 s shield"},
    {"Ability_ComboBoost", "A combo of 8 fires a 3 s booster"},
    {"Ability_FreeRevive", "One free revive every run"},
    {"Ability_AllRounder", "Shields, boosters +1 s, slams +5%,\na 3 s booster after every revive"},
};

// The energy shop.
constexpr std::pair<std::string_view, std::string_view> kEnergyShopEnglish[] = {
    {"PopupMsg_FullEnergy", "Your energy is already full"},
    {"EnergyShop_Title", "ENERGY SHOP"},
    {"EnergyShop_Full", "Full"},
    {"EnergyShop_Energy_Title", "Energy"},
    {"EnergyShop_Energy_Text", "One more run, right now"},
    {"EnergyShop_Video_Title", "Free coins"},
    {"EnergyShop_Video_Text", "Watch a short video"},
    {"EnergyShop_Video_Button", "Watch"},
};

}  // namespace

std::string TextUtils::GetLocalizeText(std::string_view key) { return std::string(LocalizeTextView(key)); }

std::string_view TextUtils::LocalizeTextView(std::string_view key) {
  for (const auto& [k, text] : kEnglish)
    if (k == key) return text;
  for (const auto& [k, text] : kAdsEnglish)
    if (k == key) return text;
  for (const auto& [k, text] : kStoreEnglish)
    if (k == key) return text;
  for (const auto& [k, text] : kAbilityEnglish)
    if (k == key) return text;
  for (const auto& [k, text] : kEnergyShopEnglish)
    if (k == key) return text;
  return key;
}
