#include "game/ui/UIMainMenu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/run/GameController.h"
#include "game/shell/Initialiser.h"
#include "game/shell/SaveController.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/TapZone.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;

bool UIMainMenu::IsEnergyFull() const { return GameController::EnergyCount() >= GameController::MaxEnergy(); }

// --- set-up and page animations ------------------------------------------------------------

void UIMainMenu::Initialise() {
  if (Button* b = storeButton.Get()) b->onClick.AddListener([this] { StoreButton(); });
  if (Button* b = settingButton.Get()) b->onClick.AddListener([this] { SettingButton(); });
  if (Button* b = achievementButton.Get()) b->onClick.AddListener([this] { AchievementButton(); });
  if (Button* b = leaderboardButton.Get()) b->onClick.AddListener([this] { LaaderboardButton(); });
  if (GameObject* zone = tapToPlayZone.Get())
    if (auto* tap = zone->GetComponent<TapZone>()) tap->onTap = [this] { TapToPlay(); };
  StartUpdateRoutine();
  auto* energy = SaveController::GetSaveObject<SimpleIntSave>(SaveController::energy_count);
  OnEnergyRecharged(energy ? energy->Value() : 0);
}

void UIMainMenu::PlayShowAnimation() {
  logoScalable.Hide(true);
  logoScalable.Show(false, 1.1f, 0.5f);
  storeButtonScalable.Hide(true);
  storeButtonScalable.Show(false, 1.1f, 0.5f);
  for (UIScalableObject& s : companionScalables) {
    s.Hide(true);
    s.Show(false, 1.1f, 0.5f);
  }
  if (GameObject* zone = tapToPlayZone.Get()) zone->SetActive(true);
  UIController::OnPageOpened(this);
}

namespace {
// The page whose hide is running, kept here so the completion callback captures only a
// number (stored inside the function, no heap). Never destroyed: it outlives the scenes.
// Made with the program, not at the first hide, which is in play.
Handle<UIMainMenu>* const gHidingPage = new Handle<UIMainMenu>();
Handle<UIMainMenu>& HidingPage() { return *gHidingPage; }
uint64_t gHideSerial = 0;  // which hide the kept page belongs to
}  // namespace

void UIMainMenu::PlayHideAnimation() {
  storeButtonScalable.Hide(false, 1.1f, 0.5f);
  for (UIScalableObject& s : companionScalables) s.Hide(false, 1.1f, 0.5f);
  HidingPage() = this;
  const uint64_t serial = ++gHideSerial;
  logoScalable.Hide(false, 1.1f, 0.5f, [serial] {
    if (serial != gHideSerial) return;  // a later hide took over the kept page
    if (UIMainMenu* page = HidingPage().Get()) UIController::OnPageClosed(page);
  });
}

void UIMainMenu::Update() {
  if (!isPageDisplayed) return;
  // "Tap to play" breathes, so the eye finds it.
  if (Text* t = playNotifyText.Get()) {
    pulseTime_ += Time::unscaledDeltaTime();
    t->color.a = 0.7f + 0.3f * (0.5f + 0.5f * std::cos(pulseTime_ * 3.0f));
  }
}

void UIMainMenu::OnDestroy() { StopUpdateRoutine(); }

// --- energy --------------------------------------------------------------------------------

void UIMainMenu::OnEnergyRecharged(int energyNum) {
  if (!IsEnergyFull())
    if (Text* t = energyCount.Get()) t->SetText("");
  for (int i = 0; i < kPips; ++i)
    if (GameObject* pip = energyGaugeScales[size_t(i)].Get()) pip->SetActive(i < energyNum);
}

namespace {

template <class Out>
void FormatRemainTimeInto(float seconds, Out& out) {
  // Components of the time span, not totals: at most 59 in each.
  const long long whole = static_cast<long long>(std::floor(std::max(0.0f, seconds)));
  const int minutes = int((whole / 60) % 60);
  const int secs = int(whole % 60);
  // "9m58s" / "58s" in the player's language; `out` keeps its room from one second to the
  // next, so the running clock allocates nothing.
  char m[8], s[8];
  const int mn = std::snprintf(m, sizeof m, "%d", minutes);
  const int sn = std::snprintf(s, sizeof s, "%d", secs);
  const std::array<std::string_view, 2> args{std::string_view(m, size_t(mn)), std::string_view(s, size_t(sn))};
  if (minutes >= 1) LocalizedText::FormatInto(out, TextUtils::LocalizeTextView("Time_MinutesSeconds"), args);
  else LocalizedText::FormatInto(out, TextUtils::LocalizeTextView("Time_Seconds"), std::array{args[1]});
}

}  // namespace

void UIMainMenu::FormatRemainTime(float seconds, std::string& out) { FormatRemainTimeInto(seconds, out); }
void UIMainMenu::FormatRemainTime(float seconds, engine::ObjectName::Storage& out) { FormatRemainTimeInto(seconds, out); }

// --- the per-frame routine -----------------------------------------------------------------

void UIMainMenu::StartUpdateRoutine() {
  StopUpdateRoutine();
  updateCoroutine = StartRoutine(UpdateGame());
}

void UIMainMenu::StopUpdateRoutine() {
  if (updateCoroutine) StopRoutine(updateCoroutine);
  updateCoroutine = {};
}

Routine UIMainMenu::UpdateGame() {
  for (;;) {
    co_await WaitForEndOfFrame();
    UpdatePass(Time::deltaTime());
  }
}

void UIMainMenu::UpdatePass(float deltaTime) {
  GameController* gc = GameController::instance;
  // While the quit prompt is up nothing happens: no key, and the countdown stands still.
  if (gc && gc->isActiveQuitUI) return;

  // On the game-over page the back key skips the revive offer or goes home (that page
  // reads it); asking to quit there as well would stack a prompt over the page.
  const UIPage* gameOver = UIController::GetPage<UIGameOver>();
  if (gc && Input::GetBackKeyDown() && !(gameOver && gameOver->IsPageDisplayed())) {
    gc->isActiveQuitUI = true;
    Handle<UIMainMenu> self(this);
    UISystemPopup::ShowPopup(
        PopupType::CONFIRM_CANCEL, "PopupMsg_QuitGame", "PopupButton_OK", "PopupButton_Cancel",
        [self] {
          if (UIMainMenu* m = self.Get()) m->OnQuitGame();
        },
        [self] {
          if (UIMainMenu* m = self.Get()) m->OnQuitCancel();
        });
  }

  Text* label = energyCount.Get();
  if (IsEnergyFull()) {
    if (label) label->SetText(TextUtils::LocalizeTextView("Menu_EnergyFull"));
    return;
  }
  RemainTime = Initialiser::RemainRechargeTime;
  if (RemainTime > 0) {
    const long long whole = static_cast<long long>(std::floor(std::max(0.0f, RemainTime)));
    if (whole != formattedSeconds_) {
      FormatRemainTime(RemainTime, rechargeTimeText);
      formattedSeconds_ = whole;
    }
    if (label) label->SetText(rechargeTimeText);  // a no-op while the text is the same
    Initialiser::AddRechargeCurrentTime(deltaTime);
  } else {
    if (label) label->SetText("");
    if (gc) GameController::AddEnergyCount(1, true);
  }
}

// --- play and the buttons ------------------------------------------------------------------

void UIMainMenu::TapToPlay() {
  auto* energy = SaveController::GetSaveObject<SimpleIntSave>(SaveController::energy_count);
  if (energy && energy->Value() > 0) {
    GameController::OnStartGame();
    return;
  }
  Handle<UIMainMenu> self(this);
  UISystemPopup::ShowPopup(PopupType::CONFIRM_CANCEL, "PopupMsg_GotoShop", "PopupButton_OK", "PopupButton_No",
                           [self] {
                             if (UIMainMenu* m = self.Get()) m->OnGotoStore();
                           });
}

void UIMainMenu::StoreButton() {
  if (!openSkinStore) {
    Log::Info("StoreButton - the skin store is not part of the game yet; the menu stays");
    return;
  }
  UIController::HidePage<UIMainMenu>();
  openSkinStore();
}

void UIMainMenu::SettingButton() {
  if (!openSettings) {
    Log::Info("SettingButton - the settings page is not part of the game yet");
    return;
  }
  openSettings();
}

void UIMainMenu::AchievementButton() {
  if (Initialiser::instance) Initialiser::instance->ShowAchievementUI();
}

void UIMainMenu::LaaderboardButton() {
  if (Initialiser::instance) Initialiser::instance->ShowLeaderboardUI();
}

void UIMainMenu::OnGotoStore() {
  if (!openEnergyShop) {
    Log::Info("OnGotoStore - the energy shop is not part of the game yet");
    return;
  }
  openEnergyShop();
}

void UIMainMenu::OnQuitGame() {
  if (GameController* gc = GameController::instance) gc->isActiveQuitUI = false;
  Initialiser::QuitGame();
}

void UIMainMenu::OnQuitCancel() {
  if (GameController* gc = GameController::instance) gc->isActiveQuitUI = false;
}

// --- the page's widgets --------------------------------------------------------------------

namespace {

const Color kGold = Color::FromRGBA8(255, 206, 72);
const Color kInk = Color(0.03f, 0.03f, 0.08f, 0.9f);

RectTransform* RectOf(Component* c) { return static_cast<RectTransform*>(c->transform()); }

// A round icon button anchored at a corner of the screen.
Button* IconButton(Transform* parent, const char* name, Icon icon, Vector2 anchor, Vector2 position,
                   float size, Color color) {
  Button* b = UIFactory::CreateButton(parent, name, "", {size, size}, color);
  RectTransform* rt = RectOf(b);
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(position);
  // The rounded square becomes a disc.
  if (auto* bg = b->gameObject()->GetComponent<Image>()) bg->sprite = Sprite::RoundedRect(size * 0.5f);
  Image* glyph = UIFactory::CreateImage(b->transform(), "Icon", Color::white(), Sprite::FromIcon(icon));
  glyph->raycastTarget = false;
  glyph->preserveAspect = true;
  RectOf(glyph)->SetSizeDelta({size * 0.56f, size * 0.56f});
  return b;
}

}  // namespace

UIMainMenu* UIMainMenu::Build() {
  Canvas* canvas = UIFactory::CreateCanvas("MainMenuPage", 10);
  Transform* root = canvas->transform();
  auto* page = canvas->gameObject()->AddComponent<UIMainMenu>();

  // The play zone first, under everything else: a press anywhere that is not a button.
  Image* zone = UIFactory::CreateImage(root, "TapToPlayZone", Color(0, 0, 0, 0), {}, true);
  zone->gameObject()->AddComponent<TapZone>();
  page->tapToPlayZone = zone->gameObject();

  // The logo: the name over a soft shadow, popping in and out as one piece.
  GameObject* logo = UIFactory::CreateObject("Logo", root);
  RectOf(logo)->SetAnchoredPosition({0, 196});
  RectOf(logo)->SetSizeDelta({900, 150});
  Text* title = UIFactory::CreateText(logo->transform(), "Title", "POGOVALE", 104, Color::white());
  title->SetFontStyle(FontStyle::Bold);
  title->SetOutlineSize(4);
  title->outlineColor = Color::FromRGBA8(30, 26, 70);
  RectOf(title)->Stretch();
  title->raycastTarget = false;
  page->logoScalable.rect = RectOf(logo);

  // The energy row: five pips in their slots, then the countdown.
  constexpr float kPip = 46, kStep = 56;
  GameObject* row = UIFactory::CreateObject("Energy", root);
  RectOf(row)->SetAnchoredPosition({0, 112});
  RectOf(row)->SetSizeDelta({kStep * kPips + 170, 60});
  Image* bolt = UIFactory::CreateImage(row->transform(), "EnergyIcon", kGold, Sprite::FromIcon(Icon::EnergyBolt));
  bolt->raycastTarget = false;
  RectOf(bolt)->SetSizeDelta({40, 40});
  const float left = -(kStep * kPips + 170) * 0.5f;
  RectOf(bolt)->SetAnchoredPosition({left + 20, 0});
  for (int i = 0; i < kPips; ++i) {
    Image* slot = UIFactory::CreateImage(row->transform(), "Slot" + std::to_string(i), Color(0.05f, 0.06f, 0.16f, 0.55f),
                                         Sprite::RoundedRect(12));
    slot->raycastTarget = false;
    RectOf(slot)->SetSizeDelta({kPip, kPip});
    RectOf(slot)->SetAnchoredPosition({left + 56 + kStep * 0.5f + kStep * float(i), 0});
    Image* pip = UIFactory::CreateImage(slot->transform(), "Pip", kGold, Sprite::RoundedRect(9));
    pip->raycastTarget = false;
    RectOf(pip)->SetSizeDelta({kPip - 12, kPip - 12});
    page->energyGaugeScales[size_t(i)] = pip->gameObject();
  }
  Text* count = UIFactory::CreateText(row->transform(), "Countdown", "", 32, Color::white(), TextAnchor::MiddleLeft);
  count->SetFontStyle(FontStyle::Bold);
  count->SetOutlineSize(2);
  count->outlineColor = kInk;
  count->raycastTarget = false;
  // Left-aligned from the last pip, with room for the longer languages' "9 min 58 s".
  RectOf(count)->SetSizeDelta({220, 50});
  RectOf(count)->SetAnchoredPosition({left + 56 + kStep * kPips + 12 + 110, 0});
  page->energyCount = count;
  // A new language: the countdown is written again at the next pass.
  LanguageChangeListener::Attach(count->gameObject(), [page] { page->formattedSeconds_ = -1; });

  // Under the energy row, well above the platform tops the menu camera shows (on wide
  // screens too, where the page scales up with the width), and above the ball's bounce.
  Text* hint = UIFactory::CreateText(root, "Hint", "", 42, Color::white());
  LocalizedText::Bind(hint, "Menu_TapToPlay");
  hint->SetFontStyle(FontStyle::Bold);
  hint->SetOutlineSize(3);
  hint->outlineColor = kInk;
  hint->raycastTarget = false;
  RectOf(hint)->SetAnchoredPosition({0, 36});
  RectOf(hint)->SetSizeDelta({700, 64});
  page->playNotifyText = hint;

  // The store at the top left, the other three at the top right.
  Button* store = IconButton(root, "StoreButton", Icon::Cart, {0, 1}, {84, -84}, 112, Color::FromRGBA8(255, 160, 40));
  page->storeButton = store;
  page->storeButtonScalable.rect = RectOf(store);
  page->settingButton = IconButton(root, "SettingButton", Icon::Gear, {1, 1}, {-70, -70}, 84, Color::FromRGBA8(70, 96, 200));
  page->leaderboardButton = IconButton(root, "LeaderboardButton", Icon::Trophy, {1, 1}, {-170, -70}, 84, Color::FromRGBA8(70, 96, 200));
  page->achievementButton = IconButton(root, "AchievementButton", Icon::Medal, {1, 1}, {-270, -70}, 84, Color::FromRGBA8(70, 96, 200));
  for (Component* c : std::initializer_list<Component*>{page->settingButton.Get(), page->leaderboardButton.Get(),
                                                        page->achievementButton.Get(), hint}) {
    page->companionScalables.emplace_back();
    page->companionScalables.back().rect = RectOf(c);
  }
  page->companionScalables.emplace_back();
  page->companionScalables.back().rect = static_cast<RectTransform*>(row->transform());
  return page;
}
