#include "game/shell/AdsManager.h"

#include "engine/core/Log.h"

void AdsManager::ShowRewardBasedVideo(AdvertisingModules, RewardCallback callback, bool) {
  engine::Log::Info("[AdsManager]: no rewarded video is available");
  if (callback) callback(false);
}
