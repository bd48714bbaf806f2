// IAPStoretem: one offer of the energy shop, a card with a title, a line of text, a price
// and a buy button. Its kind decides what the button does:
// - BUY_INCURRENCY: one energy for priceAmount coins (truncated to whole coins). Below the
//   maximum energy and with the coins, the player confirms first; without them, or with
//   full energy, the pop-up says why and nothing changes. A confirmed purchase adds the
//   energy, takes the coins and writes the save at once.
// - ADS_REWARD: coins for a rewarded video, through the store page (the energy shop's own
//   video button when the scene has no store page).
// - NONE: nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

class IAPStoretem : public engine::Component {
 public:
  enum class StoreItemType : int { NONE = 0, ADS_REWARD = 2, BUY_INCURRENCY = 3 };

  StoreItemType itemType = StoreItemType::NONE;
  /// The coin price (BUY_INCURRENCY); whole coins are charged.
  float priceAmount = 0;
  engine::Handle<engine::Text> titleText;
  engine::Handle<engine::Text> descriptionText;
  /// The big label beside the card's picture ("+1", or the video offer's "GET" amount).
  engine::Handle<engine::Text> amountText;
  /// The price on the buy button (or the video offer's word for free).
  engine::Handle<engine::Text> priceText;
  engine::Handle<engine::Button> buyButton;

  /// Colours of the price: affordable, and short of coins.
  engine::Color availableCostColor = engine::Color::white();
  engine::Color notAvailableCostColor = engine::Color::FromRGBA8(255, 120, 120);
  /// Colours of the buy button: available (the offer's own), and short of coins or with
  /// the energy full.
  engine::Color availableButtonColor = engine::Color::white();
  engine::Color notAvailableButtonColor = engine::Color::FromRGBA8(84, 90, 124);

  /// Binds the buy button to BuyButton.
  void Awake() override { Bind(); }

  void BuyButton();
  /// The price in whole coins (priceAmount truncated toward zero).
  int Price() const;
  /// The confirmed purchase of one energy: adds it and, only when that worked, takes the
  /// price and writes the save. Refused (with the pop-up saying why, once the question has
  /// closed) when the energy filled up or the coins went meanwhile.
  void BuyEnergy();
  /// Colours the price for the current balance, and the button for the balance and energy.
  void UpdatePriceText();

  /// Builds a card of `size` under parent at `position`: its picture and amount on top,
  /// title and text, and the button at the bottom; the caller fills the labels.
  static IAPStoretem* Build(engine::Transform* parent, const char* name, StoreItemType type,
                            engine::Vector2 position, engine::Vector2 size, engine::Color accent);

 private:
  /// Binds the buy button once (at wake-up, or after Build set it when the card woke first).
  void Bind();
  bool bound_ = false;
  /// Shows a one-button notice once the pop-up now closing has gone.
  engine::Routine ShowNoticeNextFrame(const char* messageKey);
};
