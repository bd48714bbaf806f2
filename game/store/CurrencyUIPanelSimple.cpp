// CurrencyUIPanelSimple: the currency label and its layout.
#include "game/store/CurrencyUIPanelSimple.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/store/CurrenciesController.h"
#include "game/store/CurrenciesHelper.h"

using namespace engine;

// Reads currencyType, updateOnChange and useFormattedAmount, so set them before this call. Redraw
// comes first because the listener added by Activate only reports later changes.
void CurrencyUIPanelSimple::Initialise() {
  currency = &CurrenciesController::GetCurrency(currencyType);
  if (Image* image = icon.Get()) image->sprite = currency->Icon();
  Redraw();
  Activate();
}

// With format set, 1500 is divided once by 1000, printed as "1.50", trimmed and suffixed to give
// "1.5K"; without it the text is "1500".
std::string CurrencyUIPanelSimple::AmountText(int amount, bool format) const {
  return format ? CurrenciesHelper::Format(amount) : std::to_string(amount);
}

void CurrencyUIPanelSimple::Redraw() {
  if (!currency) return;
  if (engine::Text* t = text.Get()) t->SetText(AmountText(currency->Amount(), useFormattedAmount));
}

void CurrencyUIPanelSimple::Activate() {
  // A nonzero subscription_ means a listener is already held. Adding a second would overwrite the
  // first id, and Disable could then remove only one.
  if (!updateOnChange || !currency || subscription_) return;
  // The listener captures this panel by raw pointer, so it must not outlive the panel; OnDestroy
  // calls Disable for that reason.
  subscription_ = currency->OnCurrencyChanged.AddListener(
      [this](Currency& changed, int difference) { OnCurrencyAmountChanged(changed, difference); });
  subscribedList_ = CurrenciesController::Currencies();
}

void CurrencyUIPanelSimple::Disable() {
  if (!subscription_) return;
  // The currency still belongs to the list it was subscribed on only while that list is
  // the current one; a list of an earlier scene has gone with its listeners.
  if (currency && subscribedList_ && subscribedList_ == CurrenciesController::Currencies())
    currency->OnCurrencyChanged.RemoveListener(subscription_);
  // Reset even when the old list has gone, so that a later Activate can subscribe again.
  subscription_ = 0;
  subscribedList_ = nullptr;
}

void CurrencyUIPanelSimple::OnCurrencyAmountChanged(Currency& changed, int amountDifference) {
  (void)amountDifference;
  // The total is read afresh instead of adding the difference, which is 0 when the amount was set
  // outright.
  if (engine::Text* t = text.Get()) t->SetText(AmountText(changed.Amount(), useFormattedAmount));
}

// Changes the label only, not the stored amount; the next Redraw or followed change overwrites it.
void CurrencyUIPanelSimple::SetAmount(int amount, bool format) {
  if (engine::Text* t = text.Get()) t->SetText(AmountText(amount, format));
}

// The panel shows "0" and follows nothing until the caller runs Initialise.
CurrencyUIPanelSimple* CurrencyUIPanelSimple::Build(Transform* parent, const std::string& name, Vector2 size,
                                                    float iconSize, int fontSize) {
  GameObject* root = UIFactory::CreateObject(name, parent);
  RectOf(root)->SetSizeDelta(size);
  auto* panel = root->AddComponent<CurrencyUIPanelSimple>();

  // The icon at the left edge; the label fills the rest, its text starting beside it.
  Image* image = UIFactory::CreateImage(root->transform(), "Icon", Color::white());
  image->preserveAspect = true;
  image->raycastTarget = false;
  auto* iconRect = static_cast<RectTransform*>(image->transform());
  iconRect->SetAnchors({0, 0.5f}, {0, 0.5f});
  iconRect->SetPivot({0, 0.5f});
  iconRect->SetAnchoredPosition({0, 0});
  iconRect->SetSizeDelta({iconSize, iconSize});

  engine::Text* label = UIFactory::CreateText(root->transform(), "Amount", "0", fontSize, Color::white(),
                                              TextAnchor::MiddleLeft);
  label->SetFontStyle(FontStyle::Bold);
  label->SetOutlineSize(3);
  label->outlineColor = Color(0.05f, 0.05f, 0.12f, 0.85f);
  label->raycastTarget = false;
  auto* labelRect = static_cast<RectTransform*>(label->transform());
  // The left inset is the icon's width plus a gap of 12: an iconSize of 40 gives 52.
  labelRect->Stretch({iconSize + 12, 0}, {0, 0});

  panel->icon = image;
  panel->text = label;
  return panel;
}
