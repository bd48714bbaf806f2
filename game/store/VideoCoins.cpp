/*
 * Turns a watched video into coins through one pending amount. Request waits for the video, Earned
 * stores the amount and launches the cloud, and PayPending hands it to the owner's credit
 * function, either when the cloud reports back or at once when none can fly.
 */
#include "game/store/VideoCoins.h"

#include "engine/core/Component.h"
#include "engine/core/RecycledCallable.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shell/AdsManager.h"
#include "game/store/FloatingCloud.h"
#include "game/store/StoreController.h"

namespace {

engine::RectTransform* RectOf(engine::Text* text) {
  return text ? static_cast<engine::RectTransform*>(text->transform()) : nullptr;
}

}  // namespace

void VideoCoins::Request(engine::Component* owner, engine::Handle<engine::Text> from, engine::Handle<engine::Text> to) {
  engine::Handle<engine::Component> handle(owner);
  VideoCoins* self = this;  // a member of the owner: alive while the handle is
  AdsManager::ShowRewardBasedVideo(
      [handle, self, from, to](bool hasReward) {
        engine::Component* page = handle.Get();
        if (!hasReward || !page) return;
        // The labels are resolved only now, after the video. If either is gone its rect is null,
        // and Earned pays without a cloud.
        self->Earned(page, StoreController::CoinsForAdsAmount(), RectOf(from.Get()), RectOf(to.Get()));
      },
      true);
}

void VideoCoins::Earned(engine::Component* owner, int coins, engine::RectTransform* from, engine::RectTransform* to) {
  // Must come before pending_ is overwritten, or the earlier reward would be lost.
  PayPending(owner);
  pending_ = coins;
  const unsigned serial = ++serial_;
  const int hash = FloatingCloud::StringToHash(kCloudKey);
  if (!FloatingCloud::FindCase(hash) || !from || !to) {
    // Nothing can fly: the player watched the video, so the coins come at once.
    PayPending(owner);
    return;
  }
  engine::Handle<engine::Component> handle(owner);
  VideoCoins* self = this;
  FloatingCloud::SpawnCurrency(hash, from, to, kCloudElements, "", engine::Recycled([handle, self, serial] {
    engine::Component* page = handle.Get();
    if (page && serial == self->serial_) self->PayPending(page);
  }));
}

void VideoCoins::PayPending(engine::Component* owner) {
  const int coins = pending_;
  // Cleared before the credit call, so a call back into here finds 0 and cannot pay the same coins
  // twice.
  pending_ = 0;
  if (coins > 0 && credit_) credit_(owner, coins);
}
