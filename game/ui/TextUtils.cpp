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

// The game services' screens: the sign-in dialog, the busy layer, the leaderboards and
// the achievements pages, and the catalogue's board and achievement names.
constexpr std::pair<std::string_view, std::string_view> kCloudEnglish[] = {
    {"Busy_Cloud", "Syncing with the cloud..."},
    {"SignIn_Title", "CREATE YOUR ACCOUNT"},
    {"SignIn_Text", "Your account keeps your coins, energy and skins in the cloud\nand puts your best runs on the leaderboards."},
    {"SignIn_Placeholder", "Your player name"},
    {"SignIn_NameRule", "1 to 24 characters"},
    {"Leaderboards_Title", "LEADERBOARDS"},
    {"Leaderboards_You", "You"},
    {"Leaderboards_Rank", "#{0} of {1}"},
    {"Leaderboards_NoScore", "No score yet"},
    {"Leaderboards_Empty", "Play a run to get on the board!"},
    {"Achievements_Title", "ACHIEVEMENTS"},
    {"Achievements_Count", "{0} / {1} unlocked"},
    {"Achievements_Locked", "Locked"},
    {"Achievements_Unlocked", "Unlocked"},
    {"Leaderboard_HighestScores", "Best score"},
    {"Leaderboard_HighestCombos", "Best combo"},
    {"Achievement_Score_100", "First Hundred"},
    {"Achievement_Score_100_Desc", "Reach a best score of 100"},
    {"Achievement_Score_200", "Double Century"},
    {"Achievement_Score_200_Desc", "Reach a best score of 200"},
    {"Achievement_Score_300", "Triple Threat"},
    {"Achievement_Score_300_Desc", "Reach a best score of 300"},
    {"Achievement_Score_400", "High Flyer"},
    {"Achievement_Score_400_Desc", "Reach a best score of 400"},
    {"Achievement_Score_500", "Halfway to a Grand"},
    {"Achievement_Score_500_Desc", "Reach a best score of 500"},
    {"Achievement_Score_600", "Sky Hopper"},
    {"Achievement_Score_600_Desc", "Reach a best score of 600"},
    {"Achievement_Score_700", "Cloud Jumper"},
    {"Achievement_Score_700_Desc", "Reach a best score of 700"},
    {"Achievement_Score_800", "Stratosphere"},
    {"Achievement_Score_800_Desc", "Reach a best score of 800"},
    {"Achievement_Score_900", "So Close"},
    {"Achievement_Score_900_Desc", "Reach a best score of 900"},
    {"Achievement_Score_1000", "Four Digits"},
    {"Achievement_Score_1000_Desc", "Reach a best score of 1000"},
    {"Achievement_Score_1500", "Pogo Pro"},
    {"Achievement_Score_1500_Desc", "Reach a best score of 1500"},
    {"Achievement_Score_2000", "Legend of the Vale"},
    {"Achievement_Score_2000_Desc", "Reach a best score of 2000"},
    {"Achievement_Combo_5", "Combo Starter"},
    {"Achievement_Combo_5_Desc", "Land a 5 combo"},
    {"Achievement_Combo_10", "Double Digits"},
    {"Achievement_Combo_10_Desc", "Land a 10 combo"},
    {"Achievement_Combo_20", "On Fire"},
    {"Achievement_Combo_20_Desc", "Land a 20 combo"},
    {"Achievement_Combo_30", "Unstoppable"},
    {"Achievement_Combo_30_Desc", "Land a 30 combo"},
    {"Achievement_Combo_40", "Chain Reaction"},
    {"Achievement_Combo_40_Desc", "Land a 40 combo"},
    {"Achievement_Combo_50", "Fifty in a Row"},
    {"Achievement_Combo_50_Desc", "Land a 50 combo"},
    {"Achievement_Combo_60", "In the Rhythm"},
    {"Achievement_Combo_60_Desc", "Land a 60 combo"},
    {"Achievement_Combo_70", "Perfect Flow"},
    {"Achievement_Combo_70_Desc", "Land a 70 combo"},
    {"Achievement_Combo_80", "Combo Machine"},
    {"Achievement_Combo_80_Desc", "Land an 80 combo"},
    {"Achievement_Combo_90", "Nearly Flawless"},
    {"Achievement_Combo_90_Desc", "Land a 90 combo"},
    {"Achievement_Combo_100", "Combo Centurion"},
    {"Achievement_Combo_100_Desc", "Land a 100 combo"},
    {"Achievement_Combo_150", "Combo Titan"},
    {"Achievement_Combo_150_Desc", "Land a 150 combo"},
    {"Achievement_Combo_200", "Combo Legend"},
    {"Achievement_Combo_200_Desc", "Land a 200 combo"},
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
  for (const auto& [k, text] : kCloudEnglish)
    if (k == key) return text;
  return key;
}

std::string TextUtils::Format(std::string_view key, std::initializer_list<std::string_view> args) {
  const std::string_view pattern = LocalizeTextView(key);
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size();) {
    // "{n}" with a single digit n naming an argument.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
        pattern[i + 1] <= '9' && size_t(pattern[i + 1] - '0') < args.size()) {
      out.append(*(args.begin() + (pattern[i + 1] - '0')));
      i += 3;
      continue;
    }
    out.push_back(pattern[i++]);
  }
  return out;
}
