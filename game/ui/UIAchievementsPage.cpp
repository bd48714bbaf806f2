// UIAchievementsPage: marking the achievements, the keys, the widgets.
#include "game/ui/UIAchievementsPage.h"

#include <algorithm>
#include <ctime>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/shell/GameServicesConfig.h"
#include "game/ui/PopupPanel.h"
#include "game/ui/LocalizedText.h"

using namespace engine;

namespace {

// Builds the achievements page once from the shipped catalogue and marks its rows each time states
// are handed in. Build creates one Row of widget handles per catalogue entry and ends by marking
// them all locked; SetStates later matches loaded states to rows by id and restyles them in place,
// without creating widgets. Row::unlocked is the shared result: SetStates writes it, and
// UnlockedCount reads it for the count label. Update only scrolls the list and handles the back
// key.
const Color kGold = Color::FromRGBA8(255, 206, 72);
const Color kRowLit = Color::FromRGBA8(58, 70, 140, 255);
const Color kRowDim = Color::FromRGBA8(40, 44, 64, 255);
const Color kGrey = Color(0.62f, 0.64f, 0.72f, 1);
const Color kGreyDim = Color(0.5f, 0.52f, 0.6f, 1);

RectTransform* RectOf(Component* c) { return static_cast<RectTransform*>(c->transform()); }

}  // namespace

// --- marking ---------------------------------------------------------------------------------

std::string UIAchievementsPage::FormatDate(std::chrono::system_clock::time_point when) {
  // The moment is read in the device's time zone, so one unlock can show a different day on
  // devices in different zones. A failed conversion gives an empty string, as does a date too long
  // for the buffer; a four-digit year needs 11 of its 16 bytes, terminator included.
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  if (!localtime_r(&t, &local)) return {};
  char buf[16];
  return std::strftime(buf, sizeof buf, "%Y-%m-%d", &local) ? std::string(buf) : std::string();
}

// Each call restyles every row from scratch, so a row unlocked by an earlier call goes back to
// locked if the new states leave it out. States whose id is in no row are ignored.
void UIAchievementsPage::SetStates(const std::vector<AchievementState>& states) {
  for (Row& row : rows) {
    const AchievementState* state = nullptr;
    // There is no early exit, so if an id is reported twice the last entry wins.
    for (const AchievementState& s : states)
      if (s.id == row.id) state = &s;
    // This is true only when a state was found, so the code below may dereference state wherever
    // unlocked holds.
    row.unlocked = state && state->unlocked;
    // Each handle is tested before use, so a widget that has gone is skipped and the rest of the
    // row is still marked.
    if (Image* bg = row.background.Get()) bg->color = row.unlocked ? kRowLit : kRowDim;
    if (Image* icon = row.icon.Get()) {
      icon->sprite = Sprite::FromIcon(row.unlocked ? Icon::Medal : Icon::Padlock);
      icon->color = row.unlocked ? kGold : kGreyDim;
    }
    if (Text* t = row.title.Get()) t->color = row.unlocked ? Color::white() : kGrey;
    if (Text* d = row.description.Get()) d->color = row.unlocked ? Color(0.86f, 0.89f, 1, 1) : kGreyDim;
    if (Text* s = row.state.Get()) {
      // An unlock with no time kept (a copy from elsewhere) says "Unlocked", not 1970-01-01.
      const bool dated = row.unlocked && state->unlockedAt.time_since_epoch().count() > 0;
      if (dated) {
        // A date reads the same in every language: the label keeps no key.
        if (auto* localized = s->GetComponent<LocalizedText>()) localized->SetKey({});
        s->SetText(FormatDate(state->unlockedAt));
      } else {
        // Bound anew on each marking, because an earlier pass may have cleared the label's key to
        // show a date.
        LocalizedText::Bind(s, row.unlocked ? "Achievements_Unlocked" : "Achievements_Locked");
      }
      s->color = row.unlocked ? kGold : kGreyDim;
    }
  }
  // "3 / 24 unlocked", built again from the rows at every change of language.
  if (Text* c = countText.Get()) {
    // The first call binds the label; later calls only refresh it, since the rows have changed
    // without a change of language.
    if (auto* localized = c->GetComponent<LocalizedText>()) localized->Refresh();
    else
      LocalizedText::BindFormatInto(c, "Achievements_Count", [this](LocalizedText::Args& args) {
        // Both numbers are read from the rows when the text is built, not when it is bound: with 3
        // of 10 rows unlocked the arguments are "3" and "10".
        args.resize(2);
        args[0] = std::to_string(UnlockedCount());
        args[1] = std::to_string(rows.size());
      });
  }
  // The list starts from the top. Set on the content itself: the panel may be shrunk to
  // nothing between two showings, and the scroll area measures in world space.
  if (ScrollRect* s = scroll.Get()) {
    // Stopped first, so that movement left from the last showing does not carry the list away from
    // the top.
    s->StopMovement();
    if (RectTransform* c = s->content.Get()) c->SetAnchoredPosition({c->anchoredPosition().x, 0});
  }
}

int UIAchievementsPage::UnlockedCount() const {
  int n = 0;
  for (const Row& row : rows) n += row.unlocked ? 1 : 0;
  return n;
}

// --- the keys ------------------------------------------------------------------------------

void UIAchievementsPage::Update() {
  // This gates the back key as well as scrolling: a page that is not taking input does not close
  // from here.
  if (!TakingInput()) return;
  // The arrow keys scroll the list a row at a time.
  if (const int steps = Input::KeyDownCount(Key::Down) - Input::KeyDownCount(Key::Up); steps != 0)
    if (ScrollRect* s = scroll.Get(); s && s->content && s->viewport) {
      // Travel is the distance the content can move. When everything fits it is zero or less, and
      // the test below then also keeps it from being a divisor.
      const float travel = s->content->rect().height - s->viewport->rect().height;
      if (travel > 0) {
        // The position counts down from 1 at the top to 0 at the bottom, so Down subtracts. One
        // step is a row and its gap, 90 units: with content 910 high in a viewport of 500, travel
        // is 410 and a step moves about 0.22. The clamp stops at either end.
        s->StopMovement();
        s->SetVerticalNormalizedPosition(
            std::clamp(s->verticalNormalizedPosition() - float(steps) * (kRowHeight + kRowGap) / travel, 0.0f, 1.0f));
      }
    }
  CloseOnBackKey();
}

// --- the widgets -----------------------------------------------------------------------------

UIAchievementsPage* UIAchievementsPage::Build() {
  constexpr Vector2 kPanel{1040, 660};
  PopupPanel frame = PopupPanel::Build("AchievementsPage", kSortingOrder, kPanel, "", Icon::Medal);
  // The frame is built with an empty title, and the text comes from this key.
  LocalizedText::Bind(frame.title, "Achievements_Title");
  auto* page = frame.canvas->gameObject()->AddComponent<UIAchievementsPage>();
  page->AttachFrame(frame);
  page->countText = PanelLabel(frame.content, "Count", "", 28, {0, kPanel.y * 0.5f - 100}, {500, 40},
                               Color(0.86f, 0.89f, 1, 1), int(TextAnchor::MiddleCenter));

  constexpr Vector2 kList{960, 500};
  RectTransform* content = nullptr;
  ScrollRect* list = UIFactory::CreateScrollView(frame.content, "List", kList, &content);
  // Taking positions as centres, the list spans 186 down to -314, which leaves it below the count
  // label, whose lower edge is at 210.
  RectOf(list)->SetAnchoredPosition({0, -64});
  page->scroll = list;

  const auto& catalogue = GameServicesConfig::Shipped().achievements;
  // One gap more than there are rows, so there is a margin above the first and below the last: 10
  // entries give 10 * 90 + 10 = 910.
  content->SetSizeDelta({0, float(catalogue.size()) * (kRowHeight + kRowGap) + kRowGap});
  page->rows.reserve(catalogue.size());
  for (size_t i = 0; i < catalogue.size(); ++i) {
    const GameServicesConfig::Achievement& a = catalogue[i];
    Row row;
    row.id = a.id;
    Image* bg = UIFactory::CreateImage(content, "Achievement" + std::to_string(i), kRowDim, Sprite::RoundedRect(18));
    bg->raycastTarget = false;  // drags and the wheel go to the list
    RectTransform* r = RectOf(bg);
    // Anchor and pivot both sit at the top centre, so a row's position is the distance of its top
    // edge below the content's top: -10 for the first, -100 for the second.
    r->SetAnchors({0.5f, 1}, {0.5f, 1});
    r->SetPivot({0.5f, 1});
    r->SetSizeDelta({kList.x - 24, kRowHeight});
    r->SetAnchoredPosition({0, -kRowGap - float(i) * (kRowHeight + kRowGap)});
    row.background = bg;
    Transform* t = bg->transform();
    // The row is 936 wide, so its left edge is at -468 from the centre. The icon lies at -418 and
    // the text at -108, and -left serves as the right edge for the state label at 348.
    const float left = -(kList.x - 24) * 0.5f;
    Image* icon = UIFactory::CreateImage(t, "Icon", kGreyDim, Sprite::FromIcon(Icon::Padlock));
    icon->raycastTarget = false;
    icon->preserveAspect = true;
    RectOf(icon)->SetSizeDelta({54, 54});
    RectOf(icon)->SetAnchoredPosition({left + 50, 0});
    row.icon = icon;
    row.title = PanelLabel(t, "Title", "", 30, {left + 100 + 260, 15}, {520, 40}, kGrey, int(TextAnchor::MiddleLeft));
    LocalizedText::Bind(row.title.Get(), a.titleKey);
    row.description = PanelLabel(t, "Description", "", 24, {left + 100 + 260, -19}, {520, 34}, kGreyDim,
                                 int(TextAnchor::MiddleLeft), false);
    LocalizedText::Bind(row.description.Get(), a.descriptionKey);
    row.state = PanelLabel(t, "State", "", 26, {-left - 120, 0}, {200, 40}, kGreyDim, int(TextAnchor::MiddleRight));
    LocalizedText::Bind(row.state.Get(), "Achievements_Locked");
    page->rows.push_back(std::move(row));
  }
  // Called once the rows are filled: it gives them their locked look and binds the count label, so
  // the page is complete before any states arrive.
  page->SetStates({});
  return page;
}
