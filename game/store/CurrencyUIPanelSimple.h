// CurrencyUIPanelSimple: a label with an icon that shows one currency's amount, plain or
// in the short format, and (when updateOnChange) follows every change of it. Its
// rectangle is also where a floating cloud of the currency lands.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/store/Currency.h"

class CurrencyUIPanelSimple : public engine::Component {
 public:
  Currency::Type currencyType = Currency::Type::Coins;
  bool updateOnChange = false;
  bool useFormattedAmount = false;
  engine::Handle<engine::Text> text;
  engine::Handle<engine::Image> icon;
  /// Looked up by Initialise.
  Currency* currency = nullptr;

  engine::Text* Text() const { return text.Get(); }
  void SetText(engine::Text* value) { text = value; }
  engine::Image* Icon() const { return icon.Get(); }
  void SetIcon(engine::Image* value) { icon = value; }
  Currency* GetCurrency() const { return currency; }

  /// Finds the currency, shows its icon and amount, and starts following its changes.
  void Initialise();
  /// Shows the currency's amount.
  void Redraw();
  /// Follows / stops following the currency's changes (when updateOnChange).
  void Activate();
  void Disable();
  void OnCurrencyAmountChanged(Currency& changed, int amountDifference);
  /// Shows this amount instead (for counters that tell their own figure).
  void SetAmount(int amount, bool format);

  void OnDestroy() override { Disable(); }

  /// A panel under parent: the icon (iconSize square) left of the label; the panel's
  /// rectangle is size, centred on its anchors.
  static CurrencyUIPanelSimple* Build(engine::Transform* parent, const std::string& name,
                                      engine::Vector2 size, float iconSize, int fontSize);

 private:
  std::string AmountText(int amount, bool format) const;
  int subscription_ = 0;
  // The currency list the subscription was made on (a scene reload makes a new one).
  std::vector<Currency>* subscribedList_ = nullptr;
};
