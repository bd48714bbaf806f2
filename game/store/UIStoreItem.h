// UIStoreItem: one cell of the store's grid: the skin's portrait on the tab's cell colour,
// a price badge for a skin not owned (coins with the coin icon, or watched videos as
// "n/m" beside a video icon), a selection outline and a small bounce when tapped. A tap
// selects the skin in the store, owned or not, so the ball previews it.
//
// Cells are pooled ("StoreItem"): the grid takes one per product at every redraw and
// Init fills it; nothing from an earlier product survives Init.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"
#include "game/framework/TweenCase.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
class ProductData;

class UIStoreItem : public engine::Component {
 public:
  /// The cell's bounce: a quick squash and overshoot of its scale when tapped. Init
  /// re-arms it (stopped, at rest, full depth).
  struct Bounce {
    bool active = true;
    /// Progress of the running wobble, 0 at rest.
    float value = 0;
    /// How far the wobble swings (1: the full squash of kSquash).
    float depth = 1;
    TweenCaseRef tween;
  };

  /// Scale at the bottom of the squash and at the top of the overshoot.
  static constexpr float kSquash = 0.88f, kOvershoot = 1.06f;
  /// Seconds of the whole wobble.
  static constexpr float kBounceTime = 0.3f;

  engine::Handle<engine::Button> button;
  engine::Handle<engine::Image> productImage;
  /// The cell's background, in the tab's cell colour.
  engine::Handle<engine::Image> productMaskImage;
  /// The price badge (shown for products that can be bought).
  engine::Handle<engine::GameObject> costOutline;
  engine::Handle<engine::Image> costBackground;
  engine::Handle<engine::Image> currencyImage;
  engine::Handle<engine::Text> costText;
  /// The skin's name under the portrait.
  engine::Handle<engine::Text> nameText;
  engine::Sprite adsIcon;
  engine::Color inGamePurchaseTypeBackColor = engine::Color::FromRGBA8(24, 22, 48, 235);
  engine::Color rewardedPurchaseTypeBackColor = engine::Color::FromRGBA8(150, 52, 190, 235);
  engine::Color availableCostColor = engine::Color::white();
  engine::Color notAvailableCostColor = engine::Color::FromRGBA8(255, 92, 92);
  engine::Handle<engine::Image> selectionOutlineImage;
  Bounce bounce;
  ProductData* Data = nullptr;
  bool IsSelected = false;

  void Awake() override;
  void OnDisable() override;

  /// Shows `data`: its picture, and the price badge when it is for sale.
  void Init(ProductData* data, bool selected);
  /// Recolours the price for the balance (coins) or rebuilds the "n/m" progress (videos).
  void UpdatePriceText();
  /// Shows the selection outline exactly when selected.
  void SetSelectedStatus(bool isSelected);
  /// The cell's button: the button sound, the bounce, then selects the product.
  void OnButtonClicked();
  /// Starts the bounce (what a tap shows).
  void PlayBounce();

  /// The price as the cell and the buy button show it: thousands separated ("1,500").
  static std::string FormatCost(int cost);
  /// Watched videos over the cost ("2/3").
  static std::string VideoProgress(int watched, int cost);

  /// Registers the cell template "StoreItem" (once).
  static void RegisterTemplate();
  static constexpr const char* kTemplateName = "StoreItem";
  /// The cell's size in the grid's units.
  static constexpr float kCellSize = 280;

 private:
  void StopBounce();
};
