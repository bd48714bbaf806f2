// VideoCoins: the coins a watched rewarded video grants on the store's pages. They fly as a
// coin cloud from the offer to the balance and are paid at the cloud's first arrival. A new
// cloud of the kind takes over one still flying (which then never lands), so each newly
// earned reward first pays the one in flight; with nothing to fly the coins are paid at once.
#pragma once

#include "engine/core/Object.h"

namespace engine {
class Component;
class RectTransform;
class Text;
}  // namespace engine

class VideoCoins {
 public:
  static constexpr int kCloudElements = 20;
  static constexpr const char* kCloudKey = "Coins";
  /// Pays `coins` on behalf of the page that owns this object.
  using Credit = void (*)(engine::Component* owner, int coins);

  explicit VideoCoins(Credit credit) : credit_(credit) {}

  /// Asks for a rewarded video; an earned one flies the store's video reward from `from` to
  /// `to`. `owner` is the page holding this object: nothing happens once it is gone.
  void Request(engine::Component* owner, engine::Handle<engine::Text> from, engine::Handle<engine::Text> to);
  /// An earned reward of `coins`: pays the one still flying, then flies this one.
  void Earned(engine::Component* owner, int coins, engine::RectTransform* from, engine::RectTransform* to);
  /// Pays the reward not yet paid, if any.
  void PayPending(engine::Component* owner);

 private:
  Credit credit_;
  /// Coins of the earned video whose cloud has not landed yet.
  int pending_ = 0;
  /// Counts earned videos: only the latest cloud pays, so a taken-over one never pays twice.
  unsigned serial_ = 0;
};
