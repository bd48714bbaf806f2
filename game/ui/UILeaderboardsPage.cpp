// UILeaderboardsPage: filling the boards, the back key, the widgets.
#include "game/ui/UILeaderboardsPage.h"

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/shell/GameServicesConfig.h"
#include "game/ui/PopupPanel.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/TextUtils.h"

using namespace engine;

namespace {

// Fills a popup page of score columns and builds its widgets. Build lays out the columns once,
// giving each a board id from the shipped configuration and a fixed set of hidden rows. SetBoards
// then matches incoming boards to columns by that id and rewrites every label, so it can run again
// at any time on the same rows. It keeps a copy of the boards, which the language listener feeds
// back in to redo the composed texts.
const Color kGold = Color::FromRGBA8(255, 206, 72);
const Color kSoft = Color(0.82f, 0.86f, 1, 1);

RectTransform* RectOf(Component* c) { return static_cast<RectTransform*>(c->transform()); }

constexpr int kNameSize = 26;
constexpr int kRankSize = 28;

// A long name (24 wide letters) shrinks a little, then loses characters at its end for
// an ellipsis, so it never runs into the value beside it.
void FitWidth(Text* t, int size) {
  const float box = RectOf(t)->rect().width;
  // Starts from the full size on each call, so a reused label shrunk for a long text grows back
  // for a shorter one. From 26 it tries 25, 24 and so on, and stops at 20 even if the text is
  // still too wide.
  for (t->SetFontSize(size); size > 20 && t->preferredWidth() > box; t->SetFontSize(--size)) {
  }
  if (t->preferredWidth() <= box) return;
  std::string name(std::string_view(t->text()));
  while (!name.empty() && t->preferredWidth() > box) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so a whole character
    // goes at once: for a final "é" (C3 A9) the cut moves from A9 to C3 and drops both.
    size_t cut = name.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
    // The ellipsis goes on the label only, not into name, so the next pass cuts a real character.
    t->SetText(name + "\u2026");
  }
}

}  // namespace

// --- filling ---------------------------------------------------------------------------------

void UILeaderboardsPage::SetBoards(const std::vector<LeaderboardScores>& boards) {
  // Kept, so a change of language writes "You", "#3 of 12" and "No score yet" again.
  if (&boards != &shownBoards) shownBoards = boards;
  for (Column& col : columns) {
    // Stays null when no board has this column's id; the column then shows the no-score text, an
    // empty rank and no rows.
    const LeaderboardScores* board = nullptr;
    for (const LeaderboardScores& b : boards)
      if (b.boardId == col.boardId) board = &b;

    const LeaderboardEntry* me = board && board->player ? &*board->player : nullptr;
    if (Text* best = col.playerBest.Get()) {
      if (me)
        best->SetText(std::string(TextUtils::LocalizeTextView("Leaderboards_You")) + "  " + std::to_string(me->value));
      else
        best->SetText(TextUtils::LocalizeTextView("Leaderboards_NoScore"));
    }
    if (Text* rank = col.playerRank.Get()) {
      // The total is never below the player's own rank: rank 12 with an entry count of 10 reads as
      // 12 of 12, not 12 of 10.
      const int count = board ? std::max(board->entryCount, me ? me->rank : 0) : 0;
      rank->SetText(me && me->rank > 0 ? TextUtils::Format("Leaderboards_Rank", {std::to_string(me->rank), std::to_string(count)})
                                       : std::string());
      FitWidth(rank, kRankSize);  // "#3 of 12" is longer in some languages (Thai)
    }
    // Entries beyond kRows are not shown; with three entries, rows 0 to 2 are active and the rest
    // are hidden.
    const size_t shown = board ? std::min(board->top.size(), size_t(kRows)) : 0;
    if (Text* empty = col.emptyText.Get()) empty->gameObject()->SetActive(shown == 0);
    for (size_t i = 0; i < col.rows.size(); ++i) {
      Row& row = col.rows[i];
      GameObject* root = row.root.Get();
      if (!root) continue;
      root->SetActive(i < shown);
      if (i >= shown) continue;
      const LeaderboardEntry& e = board->top[i];
      // An entry without an id is never marked as the player's, even if the player's own id is
      // empty too.
      const bool mine = me && !e.playerId.empty() && e.playerId == me->playerId;
      // Names come from other devices' files: only printable text, and not too long.
      std::string name = InputField::Printable(e.playerName, 24);
      if (name.empty()) name = "?";
      // An entry without a positive rank takes its place in the list, so index 0 gives "#1".
      row.rank->SetText("#" + std::to_string(e.rank > 0 ? e.rank : int(i) + 1));
      row.name->SetText(name);
      FitWidth(row.name.Get(), kNameSize);
      row.value->SetText(std::to_string(e.value));
      // Highlight and colour are set for both outcomes, because the row may still carry the marks
      // of the last filling.
      row.highlight->gameObject()->SetActive(mine);
      row.name->color = mine ? kGold : Color::white();
    }
  }
}

// --- the keys ------------------------------------------------------------------------------

void UILeaderboardsPage::Update() {
  if (TakingInput()) CloseOnBackKey();
}

// --- the widgets -----------------------------------------------------------------------------

UILeaderboardsPage* UILeaderboardsPage::Build() {
  constexpr Vector2 kPanel{1040, 640};
  PopupPanel frame = PopupPanel::Build("LeaderboardsPage", kSortingOrder, kPanel, "", Icon::Trophy);
  LocalizedText::Bind(frame.title, "Leaderboards_Title");
  auto* page = frame.canvas->gameObject()->AddComponent<UILeaderboardsPage>();
  // Hands SetBoards the page's own copy, which it recognises by address and does not assign to
  // itself.
  LanguageChangeListener::Attach(frame.canvas->gameObject(), [page] { page->SetBoards(page->shownBoards); });
  page->AttachFrame(frame);

  const auto& boards = GameServicesConfig::Shipped().leaderboards;
  constexpr Vector2 kCard{480, 500};
  constexpr float kRowStep = 50;
  for (size_t b = 0; b < page->columns.size(); ++b) {
    Column& col = page->columns[b];
    // Centres two cards about the middle with a gap of 24: (0 - 0.5) * 504 = -252 for the first
    // and +252 for the second.
    const float x = (float(b) - 0.5f) * (kCard.x + 24);
    Image* card = UIFactory::CreateImage(frame.content, "Board" + std::to_string(b), Color(0.02f, 0.03f, 0.12f, 0.5f),
                                         Sprite::RoundedRect(22));
    card->raycastTarget = false;
    RectOf(card)->SetSizeDelta(kCard);
    RectOf(card)->SetAnchoredPosition({x, -54});
    Transform* c = card->transform();
    const std::string_view titleKey = b < boards.size() ? std::string_view(boards[b].titleKey) : std::string_view();
    // With fewer configured boards than columns, the extra columns keep their initial id instead
    // of reading past the end of the list.
    if (b < boards.size()) col.boardId = boards[b].id;
    col.title = PanelLabel(c, "Title", "", 34, {0, 210}, {440, 50}, kGold, int(TextAnchor::MiddleCenter));
    LocalizedText::Bind(col.title.Get(), titleKey);
    col.playerBest = PanelLabel(c, "PlayerBest", "", 30, {-60, 158}, {300, 44}, Color::white(),
                                int(TextAnchor::MiddleLeft));
    col.playerRank = PanelLabel(c, "PlayerRank", "", kRankSize, {150, 158}, {150, 44}, kSoft, int(TextAnchor::MiddleRight));
    Image* rule = UIFactory::CreateImage(c, "Rule", Color(1, 1, 1, 0.18f));
    rule->raycastTarget = false;
    RectOf(rule)->SetSizeDelta({430, 2});
    RectOf(rule)->SetAnchoredPosition({0, 128});
    col.emptyText = PanelLabel(c, "Empty", "", 26, {0, -10}, {420, 60}, kSoft, int(TextAnchor::MiddleCenter), false);
    LocalizedText::Bind(col.emptyText.Get(), "Leaderboards_Empty");
    for (int i = 0; i < kRows; ++i) {
      Row& row = col.rows[size_t(i)];
      GameObject* r = UIFactory::CreateObject("Row" + std::to_string(i), c);
      RectOf(r->transform())->SetSizeDelta({440, 44});
      // Rows run downwards from 96: row 1 sits at 46, row 2 at -4. A step of 50 with rows 44 high
      // leaves 6 between them.
      RectOf(r->transform())->SetAnchoredPosition({0, 96 - kRowStep * float(i)});
      row.root = r;
      Image* lit = UIFactory::CreateImage(r->transform(), "Highlight", Color::FromRGBA8(255, 206, 72, 60),
                                          Sprite::RoundedRect(14), true);
      lit->raycastTarget = false;
      row.highlight = lit;
      row.rank = PanelLabel(r->transform(), "Rank", "", 26, {-180, 0}, {70, 40}, kSoft, int(TextAnchor::MiddleLeft));
      row.name = PanelLabel(r->transform(), "Name", "", kNameSize, {-10, 0}, {270, 40}, Color::white(),
                            int(TextAnchor::MiddleLeft));
      row.value = PanelLabel(r->transform(), "Value", "", 26, {160, 0}, {110, 40}, kGold, int(TextAnchor::MiddleRight));
      // Rows stay hidden until SetBoards has an entry for them.
      r->SetActive(false);
    }
  }
  return page;
}
