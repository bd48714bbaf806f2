#include "game/shell/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/core/StoredSettings.h"

void AdsManager::ShowRewardBasedVideo(AdvertisingModules, RewardCallback callback, bool) {
  engine::Log::Info("[AdsManager]: no rewarded video is available");
  if (callback) callback(false);
}

void AdsManager::SetGDPR(bool state) {
  engine::StoredSettings::SetInt(GDPR_PREF_NAME, state ? 1 : 0);
}

bool AdsManager::GetGDPRState() { return engine::StoredSettings::GetInt(GDPR_PREF_NAME, 0) == 1; }

bool AdsManager::IsGDPRStateExist() { return engine::StoredSettings::HasKey(GDPR_PREF_NAME); }
