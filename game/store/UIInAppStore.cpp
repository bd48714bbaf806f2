// UIInAppStore: the energy shop's entrance and exit, what it follows while open, its coins
// for a video, and its widgets.
#include "game/store/UIInAppStore.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/AudioController.h"
#include "game/framework/TweenExtensions.h"
#include "game/run/GameController.h"
#include "game/shell/AdsManager.h"
#include "game/shell/Initialiser.h"
#include "game/store/CurrenciesController.h"
#include "game/store/CurrencyUIPanelSimple.h"
#include "game/store/FloatingCloud.h"
#include "game/store/StoreController.h"
#include "game/store/StoreSave.h"
#include "game/ui/BannerClearance.h"
#include "game/ui/PopupPanel.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;

namespace {

constexpr Currency::Type kCoins = Currency::Type::Coins;

RectTransform* RectOf(Component* c) { return c ? static_cast<RectTransform*>(c->transform()) : nullptr; }

}  // namespace

// --- entrance and exit ---------------------------------------------------------------------

void UIInAppStore::PlayShowAnimation() {
  // "GET\n50" in the player's language, with the amount a video pays now.
  if (Text* amount = coinsForAdsText.Get())
    LocalizedText::BindFormatInto(amount, "Store_GetCoins", [](LocalizedText::Args& args) {
      args.resize(1);
      args[0] = std::to_string(StoreController::CoinsForAdsAmount());
    });
  shownSeconds_ = -2;
  RefreshEnergy();
  if (CurrencyUIPanelSimple* panel = coinsPanel.Get())
    if (CurrenciesController::Find(kCoins)) {
      if (!panel->GetCurrency()) panel->Initialise();
      panel->Redraw();
    }
  RefreshCoins();
  panelScalable.Hide(true);
  panelScalable.Show(false, 1.06f, 0.35f);
  FadeShade(0, kShadeAlpha);
  UIController::OnPageOpened(this);
}

void UIInAppStore::PlayHideAnimation() {
  Handle<UIInAppStore> self(this);
  FadeShade(-1, 0);
  panelScalable.Hide(false, 1.06f, 0.25f, [self] {
    if (UIInAppStore* page = self.Get()) UIController::OnPageClosed(page);
  });
}

void UIInAppStore::FadeShade(float from, float to) {
  Image* shade = shadeImage.Get();
  if (!shade) return;
  KillActive(shadeFade_.get());
  if (from >= 0) shade->color.a = from;
  shadeFade_ = DOFade(shade, to, 0.2f);
}

void UIInAppStore::CloseButton() { UIController::HidePage<UIInAppStore>(); }

// --- while open ----------------------------------------------------------------------------

void UIInAppStore::Update() {
  if (!isPageDisplayed) return;
  RefreshEnergy();
  if (CurrenciesController::Find(kCoins) && CurrenciesController::Get(kCoins) != shownCoins_) RefreshCoins();

  // The back key closes what is on top: the shop's question, else the shop. Either way the
  // frame's keys are taken (as the ads overlay and the store do), so the pages beneath (the
  // menu's quit prompt, the store) leave them alone.
  const GraphicRaycaster* touch = graphicRaycaster.Get();
  if (!Input::GetBackKeyDown() || (touch && !touch->enabled())) return;
  Input::ConsumeKeys();
  if (UISystemPopup* popup = UIController::GetPage<UISystemPopup>(); popup && popup->IsPageDisplayed())
    popup->ClosePopup(PopupButtonType::CANCEL);
  else
    CloseButton();
}

void UIInAppStore::RefreshEnergy() {
  const int energy = GameController::EnergyCount();
  if (energy != shownEnergy_) {
    shownEnergy_ = energy;
    for (int i = 0; i < kPips; ++i)
      if (GameObject* pip = energyGaugeScales[size_t(i)].Get()) pip->SetActive(i < energy);
    for (const Handle<IAPStoretem>& item : items)
      if (IAPStoretem* i = item.Get()) i->UpdatePriceText();
  }
  Text* label = energyCountText.Get();
  if (!label) return;
  if (energy >= GameController::MaxEnergy()) {
    if (shownSeconds_ != -1) LocalizedText::Bind(label, "EnergyShop_Full");
    shownSeconds_ = -1;
    return;
  }
  // The menu's routine runs the clock; the shop shows the same countdown.
  const float remain = Initialiser::RemainRechargeTime;
  const long long whole = static_cast<long long>(std::floor(std::max(0.0f, remain)));
  if (whole == shownSeconds_) return;
  shownSeconds_ = whole;
  UIMainMenu::FormatRemainTime(remain, countdown_);
  if (auto* localized = label->GetComponent<LocalizedText>()) localized->SetKey({});
  label->SetText(countdown_);
}

void UIInAppStore::RefreshCoins() {
  const int coins = CurrenciesController::Find(kCoins) ? CurrenciesController::Get(kCoins) : 0;
  // A balance that grew while the shop is open (a video's coins) makes the counter jump.
  if (coins > shownCoins_ && isPageDisplayed && coinsPanel) {
    KillActive(coinsPulse_.get());
    Transform* t = coinsPanel->transform();
    t->SetLocalScale({1, 1, 1});
    coinsPulse_ = DOPushScale(t, 1.15f, 1.0f, 0.12f, 0.15f, Ease::Type::SineOut, Ease::Type::SineIn, 0, true);
  }
  shownCoins_ = coins;
  for (const Handle<IAPStoretem>& item : items)
    if (IAPStoretem* i = item.Get()) i->UpdatePriceText();
}

// --- coins for a video ---------------------------------------------------------------------

void UIInAppStore::GetCoinsForAdsButton() { videoCoins_.Request(this, coinsForAdsText, coinsText); }

void UIInAppStore::CreditAdsCoins(int coins) {
  if (!CurrenciesController::Find(kCoins)) return;
  CurrenciesController::Add(kCoins, coins);
  // Add only marks the save as required, and no periodic save runs: the watched video's
  // coins are written now, as the store's are.
  StoreSave::Now();
}

// --- the page's widgets --------------------------------------------------------------------

namespace {

const Color kGold = Color::FromRGBA8(255, 206, 72);
const Color kInk = Color(0.03f, 0.03f, 0.08f, 0.9f);

Text* Label(Transform* parent, const char* name, std::string_view text, int size, Vector2 pos, Vector2 box,
            TextAnchor anchor = TextAnchor::MiddleCenter) {
  Text* t = UIFactory::CreateText(parent, name, text, size, Color::white(), anchor);
  t->SetFontStyle(FontStyle::Bold);
  t->SetOutlineSize(3);
  t->outlineColor = kInk;
  RectOf(t)->SetSizeDelta(box);
  RectOf(t)->SetAnchoredPosition(pos);
  return t;
}

}  // namespace

UIInAppStore* UIInAppStore::Build() {
  // Above the menu (10), the game-over page (20) and the skin store; below the pop-up (100).
  Canvas* canvas = UIFactory::CreateCanvas("InAppStorePage", 60);
  Transform* root = canvas->transform();
  auto* page = canvas->gameObject()->AddComponent<UIInAppStore>();
  // Laid out for 16:9: the scale that keeps the whole panel on every phone shape.
  if (auto* scaler = canvas->gameObject()->GetComponent<CanvasScaler>())
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;

  // The dimmed screen takes every press meant for the pages beneath.
  page->shadeImage = UIFactory::CreateImage(root, "Shade", Color(0.01f, 0.01f, 0.05f, kShadeAlpha), {}, true);
  // The panel stays above (or below) a banner ad while one is shown.
  page->bannerClearance = BannerClearance::Wrap(root);
  root = page->bannerClearance->transform();

  constexpr Vector2 kPanel{780, 560};
  // The panel and its frame are all there is to keep clear.
  page->bannerClearance->reachBelowCentre = page->bannerClearance->reachAboveCentre = kPanel.y * 0.5f + 10;
  const PopupPanelBody body = PopupPanelBody::Build(root, kPanel);
  page->panelScalable.rect = body.panel;
  Transform* panel = body.content;

  page->titleText = Label(panel, "Title", "", 48, {0, 226}, {460, 64});
  LocalizedText::Bind(page->titleText.Get(), "EnergyShop_Title");

  // The coin balance at the top left, the close button at the top right.
  CurrencyUIPanelSimple* balance = CurrencyUIPanelSimple::Build(panel, "CoinBalance", {190, 56}, 46, 36);
  RectOf(balance)->SetAnchoredPosition({-kPanel.x * 0.5f + 130, 226});
  balance->updateOnChange = true;
  balance->useFormattedAmount = true;
  page->coinsPanel = balance;
  page->coinsText = balance->Text();

  Button* close = UIFactory::CreateButton(panel, "CloseButton", "", {76, 76}, Color::FromRGBA8(220, 70, 80));
  if (auto* bg = close->gameObject()->GetComponent<Image>()) bg->sprite = Sprite::RoundedRect(38);
  RectOf(close)->SetAnchoredPosition({kPanel.x * 0.5f - 62, 226});
  Image* cross = UIFactory::CreateImage(close->transform(), "Icon", Color::white(), Sprite::FromIcon(Icon::Close));
  cross->raycastTarget = false;
  cross->preserveAspect = true;
  RectOf(cross)->SetSizeDelta({40, 40});
  close->onClick.AddListener([page] {
    if (AudioController::IsInitialised()) AudioController::PlaySound(AudioController::GetSounds().buttonSound, 1, 1);
    page->CloseButton();
  });
  page->closeButton = close;

  // The energy row: the bolt, five pips in their slots, then the countdown.
  constexpr float kPip = 44, kStep = 54;
  GameObject* row = UIFactory::CreateObject("Energy", panel);
  auto* rowRect = static_cast<RectTransform*>(row->transform());
  rowRect->SetAnchoredPosition({0, 148});
  rowRect->SetSizeDelta({kStep * kPips + 200, 64});
  Image* strip = UIFactory::CreateImage(row->transform(), "Strip", Color(0.02f, 0.03f, 0.1f, 0.45f),
                                        Sprite::RoundedRect(26), true);
  strip->raycastTarget = false;
  const float left = -(kStep * kPips + 200) * 0.5f;
  Image* bolt = UIFactory::CreateImage(row->transform(), "EnergyIcon", kGold, Sprite::FromIcon(Icon::EnergyBolt));
  bolt->raycastTarget = false;
  RectOf(bolt)->SetSizeDelta({40, 40});
  RectOf(bolt)->SetAnchoredPosition({left + 34, 0});
  for (int i = 0; i < kPips; ++i) {
    Image* slot = UIFactory::CreateImage(row->transform(), "Slot" + std::to_string(i),
                                         Color(0.05f, 0.06f, 0.16f, 0.75f), Sprite::RoundedRect(12));
    slot->raycastTarget = false;
    RectOf(slot)->SetSizeDelta({kPip, kPip});
    RectOf(slot)->SetAnchoredPosition({left + 66 + kStep * 0.5f + kStep * float(i), 0});
    Image* pip = UIFactory::CreateImage(slot->transform(), "Pip", kGold, Sprite::RoundedRect(9));
    pip->raycastTarget = false;
    RectOf(pip)->SetSizeDelta({kPip - 12, kPip - 12});
    page->energyGaugeScales[size_t(i)] = pip->gameObject();
  }
  page->energyCountText = Label(row->transform(), "Countdown", "", 30, {left + 66 + kStep * kPips + 12 + 60, 0},
                                {124, 50}, TextAnchor::MiddleLeft);
  // A new language: the countdown (or "Full") is written again at the next refresh.
  LanguageChangeListener::Attach(row, [page] { page->shownSeconds_ = -2; });

  // The offers: one energy for coins, coins for a video.
  constexpr Vector2 kCard{330, 300};
  IAPStoretem* energy = IAPStoretem::Build(panel, "EnergyOffer", IAPStoretem::StoreItemType::BUY_INCURRENCY,
                                           {-180, -92}, kCard, Color::FromRGBA8(64, 190, 110));
  energy->priceAmount = kEnergyPrice;
  energy->amountText->SetText("+1");
  LocalizedText::Bind(energy->titleText.Get(), "EnergyShop_Energy_Title");
  LocalizedText::Bind(energy->descriptionText.Get(), "EnergyShop_Energy_Text");
  energy->priceText->SetText(std::to_string(energy->Price()));
  page->items.emplace_back(energy);

  IAPStoretem* video = IAPStoretem::Build(panel, "VideoOffer", IAPStoretem::StoreItemType::ADS_REWARD, {180, -92},
                                          kCard, Color::FromRGBA8(66, 133, 244));
  LocalizedText::Bind(video->titleText.Get(), "EnergyShop_Video_Title");
  LocalizedText::Bind(video->descriptionText.Get(), "EnergyShop_Video_Text");
  LocalizedText::Bind(video->priceText.Get(), "EnergyShop_Video_Button");
  page->coinsForAdsText = video->amountText;
  page->items.emplace_back(video);
  return page;
}
