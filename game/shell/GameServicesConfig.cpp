/*
 * Turns the game services asset into checked lists of leaderboards and achievements and answers
 * lookups on them. FromJson validates strictly and stops at the first problem, leaving its reason
 * in the reader; Shipped runs it once on the bundled asset and treats a refusal as fatal. The
 * lookups scan the lists linearly, and Band depends on the rising order that FromJson enforces.
 */
#include "game/shell/GameServicesConfig.h"

#include <fmt/format.h>

#include <charconv>
#include <set>

#include "engine/core/Assets.h"

using nlohmann::json;

namespace {

// Compares against explicit ASCII ranges, so the result does not depend on the locale; an empty
// text is refused.
bool IsIdText(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// A member that must be there, an id-like text.
bool ReadId(const json& obj, const char* key, std::string& out, engine::JsonReader& r) {
  if (!obj.contains(key)) return r.Fail(fmt::format("\"{}\" is missing", key));
  if (!r.String(obj, key, out, GameServicesConfig::kMaxTextLength)) return false;
  if (!IsIdText(out)) {
    // Pushed only on this failing path and not popped, because every caller gives up the whole
    // read once this returns false.
    r.Push(key);
    r.Fail("must be letters, digits, '_', '-' or '.', not \"" + out + "\"");
    return false;
  }
  return true;
}

// Refuses unknown members, so a misspelt key is reported by name instead of being silently
// ignored.
bool OnlyMembers(const json& obj, std::initializer_list<const char*> known, engine::JsonReader& r) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool found = false;
    for (const char* k : known) found = found || it.key() == k;
    if (!found) return r.Fail("unknown member \"" + it.key() + "\"");
  }
  return true;
}

// The band number a name carries: "<prefix><n><suffix>"; -1 when the name is not of that form.
int NumberIn(const std::string& name, std::string_view prefix, std::string_view suffix) {
  // The "<=" demands at least one character between prefix and suffix, and keeps the two from
  // overlapping in a short name.
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return -1;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size() - suffix.size();
  int n = -1;
  auto [end, ec] = std::from_chars(first, last, n);
  // Number and middle part must end together: "achievement_50_combo_accomplished" gives 50, while
  // "50x" in the middle gives -1.
  return (ec == std::errc() && end == last) ? n : -1;
}

}  // namespace

bool GameServicesConfig::FromJson(const json& asset, GameServicesConfig& out, engine::JsonReader& r) {
  // Starts from an empty result so nothing from an earlier read remains. After a failure, out may
  // hold the entries accepted so far, so use it only when this returns true.
  out = GameServicesConfig{};
  if (!r.IsObject(asset, "the game services settings") || !OnlyMembers(asset, {"_about", "leaderboards", "achievements"}, r))
    return false;
  // Shared by both lists: an achievement can't reuse a leaderboard's id or name either.
  std::set<std::string> ids, names;
  auto unique = [&](const std::string& id, const std::string& name) {
    if (!ids.insert(id).second) return r.Fail("the id \"" + id + "\" is used twice");
    if (!names.insert(name).second) return r.Fail("the name \"" + name + "\" is used twice");
    return true;
  };

  // Both lists are checked before any entry is read, since indexing a const json object with an
  // absent key is not allowed.
  for (const char* list : {"leaderboards", "achievements"}) {
    if (!asset.contains(list)) return r.Fail(fmt::format("\"{}\" is missing", list));
    r.Push(list);
    if (!r.IsArray(asset[list], list, kMaxEntries)) return false;
    r.Pop();
  }

  r.Push("leaderboards");
  for (size_t i = 0; i < asset["leaderboards"].size(); ++i) {
    const json& e = asset["leaderboards"][i];
    r.Push(int(i));
    Leaderboard b;
    if (!r.IsObject(e, "a leaderboard") || !OnlyMembers(e, {"name", "id", "title"}, r) || !ReadId(e, "name", b.name, r) ||
        !ReadId(e, "id", b.id, r) || !ReadId(e, "title", b.titleKey, r) || !unique(b.id, b.name))
      return false;
    out.leaderboards.push_back(std::move(b));
    r.Pop();
  }
  r.Pop();
  for (const char* needed : {kHighestScores, kHighestCombos})
    if (!out.FindLeaderboard(needed)) return r.Fail(fmt::format("the leaderboard \"{}\" is missing", needed));

  r.Push("achievements");
  // The last minimum seen for each kind, indexed by the enum's value. Score and combo bands rise
  // independently, so a combo band of 10 may follow a score band of 500; -1 lets the first of each
  // kind pass.
  int last[2] = {-1, -1};
  for (size_t i = 0; i < asset["achievements"].size(); ++i) {
    const json& e = asset["achievements"][i];
    r.Push(int(i));
    Achievement a;
    if (!r.IsObject(e, "an achievement") || !OnlyMembers(e, {"name", "id", "title", "description", "minimum"}, r) ||
        !ReadId(e, "name", a.name, r) || !ReadId(e, "id", a.id, r) || !ReadId(e, "title", a.titleKey, r) ||
        !ReadId(e, "description", a.descriptionKey, r) || !unique(a.id, a.name))
      return false;
    if (!e.contains("minimum")) return r.Fail("\"minimum\" (the lowest value of the band) is missing");
    if (!r.Int(e, "minimum", a.minimum, 1, 1000000)) return false;
    // The name decides the kind: the score form is tried first, then the combo form. -1 can't be
    // mistaken for a band, as minimum is at least 1.
    int n = NumberIn(a.name, "achievement_reach_a_highest_score_of_", "");
    a.kind = AchievementKind::Score;
    if (n < 0) {
      n = NumberIn(a.name, "achievement_", "_combo_accomplished");
      a.kind = AchievementKind::Combo;
    }
    if (n < 0)
      return r.Fail("\"" + a.name +
                    "\" is neither \"achievement_reach_a_highest_score_of_<n>\" nor \"achievement_<n>_combo_accomplished\"");
    if (n != a.minimum) return r.Fail(fmt::format("\"minimum\" is {}, but the name says {}", a.minimum, n));
    int& previous = last[int(a.kind)];
    if (a.minimum <= previous)
      return r.Fail(fmt::format("bands must rise: {} follows {}", a.minimum, previous));
    // Writes through the reference into last, so the next band of this kind is compared with this
    // one.
    previous = a.minimum;
    out.achievements.push_back(std::move(a));
    r.Pop();
  }
  r.Pop();
  return true;
}

const GameServicesConfig& GameServicesConfig::Shipped() {
  // A function-local static: the asset is read on the first call, and later calls return the same
  // object.
  static const GameServicesConfig config = [] {
    GameServicesConfig c;
    engine::JsonReader reader = engine::Assets::ReaderFor("game_services");
    if (!FromJson(engine::Assets::RequireJson("game_services"), c, reader)) engine::Assets::Fatal(reader.error());
    return c;
  }();
  return config;
}

const GameServicesConfig::Leaderboard* GameServicesConfig::FindLeaderboard(std::string_view name) const {
  for (const Leaderboard& b : leaderboards)
    if (b.name == name) return &b;
  return nullptr;
}

// The pointer refers into the vector, so it is valid only while this config lives and its list is
// unchanged.
const GameServicesConfig::Achievement* GameServicesConfig::FindAchievementById(std::string_view id) const {
  for (const Achievement& a : achievements)
    if (a.id == id) return &a;
  return nullptr;
}

// With score minimums 100, 300 and 500, a value of 320 matches 100, then 300, and returns the 300
// band; 50 matches none and returns null.
const GameServicesConfig::Achievement* GameServicesConfig::Band(AchievementKind kind, int value) const {
  const Achievement* band = nullptr;
  for (const Achievement& a : achievements)
    if (a.kind == kind && a.minimum <= value) band = &a;  // bands rise, so the last fitting one
  return band;
}
