// BalanceRecorder: run start and end, level borders, and the run's JSON line.
#include "game/run/BalanceRecorder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolManager.h"
#include "game/level/ColorsController.h"
#include "game/level/ColorsPreset.h"
#include "game/level/LevelPreset.h"
#include "game/level/SpawnController.h"
#include "game/level/SpawnSettingsHandler.h"
#include "game/run/GameController.h"
#include "game/run/PlayerController.h"
#include "game/run/RunStats.h"

using namespace engine;

namespace {
// Takes an int because the recorder keeps the reason as one, with -1 for no death seen; that and
// any other unlisted value give "none".
const char* CauseName(int cause) {
  switch (cause) {
    case int(DeathReason::Falling): return "fall";
    case int(DeathReason::Spikes): return "spikes";
    case int(DeathReason::Mob): return "mob";
    default: return "none";
  }
}
// Drops quotes, backslashes and control characters instead of escaping them, so a"b is written as
// ab. The unsigned cast lets bytes from 0x80 up through, which keeps UTF-8 names whole where char
// is signed.
std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) out += c;
  return out;
}
// The level's own preset wins over the current one. An empty result matters to Update, which takes
// empty colours to mean the level is not filled in yet.
std::string LevelColors() {
  const ColorsController* cc = ColorsController::instance;
  const ColorsPreset* p = cc ? (cc->levelPreset ? cc->levelPreset : cc->currentPreset) : nullptr;
  return p ? p->name : "";
}
}  // namespace

bool BalanceRecorder::Install(const std::string& path, uint64_t seed, const std::string& bot) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    Log::Error("Could not open the balance log " + path);
    return false;
  }
  // Created only once the file is open, so a failed Install leaves no object behind.
  GameObject* holder = GameObject::Create("BalanceRecorder");
  GameObject::DontDestroyOnLoad(holder);
  auto* r = holder->AddComponent<BalanceRecorder>();
  r->file_ = f;
  r->seed_ = seed;
  r->bot_ = bot.empty() ? "none" : bot;
  instance_ = r;
  return true;
}

void BalanceRecorder::Finish() {
  BalanceRecorder* r = instance_;
  if (!r) return;
  // The run's line has to be written before the file is closed. Clearing instance_ at the end
  // makes a later Finish, or the one from OnDestroy, do nothing.
  if (r->inRun_) r->EndRun(false);
  if (r->file_) std::fclose(r->file_);
  r->file_ = nullptr;
  instance_ = nullptr;
}

void BalanceRecorder::OnDestroy() {
  if (instance_ == this) Finish();
}

// Resets everything that belongs to one run; runIndex_ carries on, as it numbers the runs in the
// file.
void BalanceRecorder::StartRun() {
  inRun_ = true;
  deathsAtStart_ = RunStats::deaths;
  startX_ = lastX_ = PlayerController::Position().x;
  score_ = 0;
  cause_ = -1;
  levels_.clear();
  bordersSeen_.clear();
  places_.clear();
  if (const SpawnSettingsHandler* h = SpawnSettingsHandler::instance) {
    // Starting from the present counters keeps locations counted before the run out of its record.
    lastLocationLevel_ = h->currentLevelNumber;
    lastLocationsSpawned_ = h->locationsSpawned;
  }
  Level first;
  const SpawnSettingsHandler* h = SpawnSettingsHandler::instance;
  first.name = h && h->currentLevel ? h->currentLevel->name : "";
  // The ball is already in the first level, so its colours are read at once; later levels get
  // theirs in Update.
  first.colors = LevelColors();
  first.startX = startX_;
  levels_.push_back(first);
}

void BalanceRecorder::WatchBorders() {
  Pool* pool = PoolManager::GetPoolByName("LevelBorder");
  if (!pool) return;
  for (const Handle<GameObject>& handle : pool->pooledObjects) {
    GameObject* go = handle.Get();
    if (!go || !go->activeInHierarchy()) continue;
    float x = go->transform()->position().x;
    // The half unit is slack around the start of the newest level: with a start at 120, borders up
    // to 120.5 are skipped and one at 121 opens a new level.
    if (x <= levels_.back().startX + 0.5f) continue;  // a border of an earlier level
    if (std::find(bordersSeen_.begin(), bordersSeen_.end(), x) != bordersSeen_.end()) continue;
    bordersSeen_.push_back(x);
    // Seen as it is placed: the generator is on the border's level now.
    Level l;
    // The first level has no border of its own here, so the first border seen gives number 2.
    l.number = int(levels_.size()) + 1;
    l.startX = x;
    const SpawnSettingsHandler* h = SpawnSettingsHandler::instance;
    l.name = h && h->currentLevel ? h->currentLevel->name : "";
    levels_.push_back(l);
  }
}

void BalanceRecorder::WatchLocations() {
  const SpawnSettingsHandler* h = SpawnSettingsHandler::instance;
  const SpawnController* level = SpawnController::instance;
  if (!h || !level) return;
  if (h->currentLevelNumber == lastLocationLevel_ && h->locationsSpawned == lastLocationsSpawned_) return;
  // Within one level the count must have risen; after a level change any count above zero will do,
  // since the old count belongs to another level.
  bool laid = h->locationsSpawned > 0 &&
              (h->currentLevelNumber != lastLocationLevel_ || h->locationsSpawned > lastLocationsSpawned_);
  // Stored before the checks below, so each change of the counters is examined once, whatever the
  // outcome.
  lastLocationLevel_ = h->currentLevelNumber;
  lastLocationsSpawned_ = h->locationsSpawned;
  if (!laid || !h->currentLevel) return;
  // The location was just appended to the buffer: its end is the buffer's end (a count
  // that placing columns leaves alone).
  Location kind = SpawnSettingsHandler::lastSpawnedLocation;
  // The same index picks the column template and the name in kNames, so the two orders must agree.
  int index = kind == Location::JumpCanyon ? 0 : kind == Location::EnergyFieldCanyon ? 1 : 2;
  const std::vector<QueueElement>& tmpl = LevelPreset::locationsSpawnQueues()[size_t(index)];
  int length = int(tmpl.size());
  // One past the last buffered column. With the next column at 200, 12 buffered and a template of
  // 8, end is 212 and the place starts at 204.
  int end = level->nextLinePositionX + int(level->spawnQueue.size());
  // A location whose chance failed is counted as passed over without being laid: only a
  // buffer that ends with the template's columns holds one.
  const auto& buffer = level->spawnQueue;
  // Also keeps the unsigned subtraction in the loop below from wrapping.
  if (int(buffer.size()) < length) return;
  for (int i = 0; i < length; ++i)
    if (buffer[buffer.size() - size_t(length) + size_t(i)].platformID != tmpl[size_t(i)].platformID) return;
  static const char* const kNames[] = {"JumpCanyon", "EnergyFieldCanyon", "Portal"};
  places_.push_back({kNames[index], end - length, end});
}

void BalanceRecorder::Update() {
  GameController* gc = GameController::instance;
  if (!gc || !PlayerController::instance) return;
  if (gc != scene_) {
    // A new controller means the scene was replaced, so a run still open is closed with the values
    // last read from the old one.
    if (inRun_) EndRun(true);
    scene_ = gc;
  }
  if (!inRun_) {
    // An active game is not enough: the run counts from the first tap.
    if (gc->isGameActive && PlayerController::instance->isFirstTapPerformed) StartRun();
    return;
  }
  // The furthest x reached, so moving back never shortens the run.
  lastX_ = std::max(lastX_, PlayerController::Position().x);
  score_ = gc->score;
  WatchBorders();
  WatchLocations();
  // The colours and score of each level as the ball reaches it.
  for (Level& l : levels_)
    if (l.colors.empty() && lastX_ >= l.startX) {
      // While the name comes back empty, the level is tried again next frame, and its score is
      // taken anew with it.
      l.colors = LevelColors();
      l.scoreAtStart = score_;
    }
  // Only the first death of the run sets the cause. This stands before EndRun so that the line
  // written there includes it.
  if (RunStats::deaths > deathsAtStart_ && cause_ < 0) cause_ = RunStats::lastDeathReason;
  if (!gc->isGameActive) EndRun(true);
}

std::string BalanceRecorder::RunLine(bool finished) const {
  std::string levels;
  for (const Level& l : levels_) {
    // Levels are stored with rising startX, so the first one out of reach ends the list.
    if (l.startX > lastX_) break;  // placed, not reached
    if (!levels.empty()) levels += ",";
    levels += fmt::format(R"({{"n":{},"x":{:.2f},"name":"{}","colors":"{}","score":{}}})", l.number, l.startX,
                          Escaped(l.name), Escaped(l.colors), l.scoreAtStart);
  }
  std::string places;
  for (const Place& p : places_) {
    if (float(p.startX) > lastX_) continue;  // laid, not reached
    if (!places.empty()) places += ",";
    places += fmt::format(R"({{"kind":"{}","x":{},"end":{}}})", p.kind, p.startX, p.endX);
  }
  // Doubled braces are fmt's way to print a single one. An unfinished run reports "none" even if a
  // death was recorded.
  return fmt::format(R"({{"bot":"{}","seed":{},"run":{},"finished":{},"startX":{:.2f},"endX":{:.2f},)"
                     R"("cause":"{}","score":{},"levels":[{}],"locations":[{}]}})",
                     Escaped(bot_), seed_, runIndex_, finished ? "true" : "false", startX_, lastX_,
                     finished ? CauseName(cause_) : "none", score_, levels, places);
}

void BalanceRecorder::EndRun(bool finished) {
  if (file_) {
    std::fputs((RunLine(finished) + "\n").c_str(), file_);
    // Flushed per run, so finished lines reach the file even if the program stops abruptly.
    std::fflush(file_);
  }
  inRun_ = false;
  // Raised after writing, so the first run is number 0.
  ++runIndex_;
}
