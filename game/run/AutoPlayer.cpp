// AutoPlayer: the bot's menu and restart timing, its flight prediction and its tap choice.
#include "game/run/AutoPlayer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Screen.h"
#include "game/level/PlatformType.h"
#include "game/level/SpawnController.h"
#include "game/run/GameController.h"
#include "game/run/PlannedPlayer.h"
#include "game/run/PlayerController.h"
#include "game/shell/AdsManager.h"
#include "game/shell/GDPRPanel.h"
#include "game/shell/LocalSave.h"
#include "game/ui/LoadingGraphics.h"
#include "game/ui/UIGameOver.h"

using namespace engine;

namespace {
constexpr float kBallRadius = 0.5f;
constexpr float kLostBelowY = -2.0f;
// Frames between feeding a tap and the physics step that applies it: the tap becomes
// input in the next frame, whose Update marks it, and the step after that slams.
constexpr float kTapLatencyFrames = 2.0f;
}  // namespace

bool AutoPlayer::ParseMode(const std::string& name, Mode& mode) {
  if (name.empty()) mode = Mode::Classic;
  else if (name == "expert") mode = Mode::Expert;
  else if (name == "casual") mode = Mode::Casual;
  else return false;
  return true;
}

AutoPlayer* AutoPlayer::Install(uint64_t seed, Mode mode) {
  GameObject* holder = GameObject::Create("AutoPlayer");
  GameObject::DontDestroyOnLoad(holder);
  auto* bot = holder->AddComponent<AutoPlayer>();
  bot->state_ ^= seed * 0xbf58476d1ce4e5b9ull + 1;
  bot->flights_ = std::make_unique<std::array<Flight, 8>>();  // made before play, not in it
  if (mode != Mode::Classic)
    bot->planned_ = std::make_unique<PlannedPlayer>(mode == Mode::Expert ? BotStyle::Expert() : BotStyle::Casual(), seed);
  return bot;
}

AutoPlayer::~AutoPlayer() = default;

float AutoPlayer::Next01() {
  // splitmix64
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return float(z >> 40) / float(1ull << 24);
}

void AutoPlayer::Update() {
  // A first start asks for consent to ads during loading; a player reads it and accepts.
  if (GDPRPanel* consent = AdsManager::ShownConsentPanel()) {
    timer_ += Time::unscaledDeltaTime();
    if (timer_ >= menuDelay) {
      timer_ = 0;
      consent->SetGDPRStateButton(false);
    }
    return;
  }
  GameController* gc = GameController::instance;
  // A player sees the menu once the loading screen has gone.
  if (!gc || !PlayerController::instance || LoadingGraphics::instance) return;
  if (gc != scene_.Get()) {  // a new scene: back to the menu
    scene_ = gc;
    sawRun_ = false;
    timer_ = 0;
  }
  if (gc->isGameActive) {
    sawRun_ = true;
    timer_ = 0;
    PlayRun();
    return;
  }
  timer_ += Time::deltaTime();
  if (!sawRun_) {
    if (timer_ >= menuDelay) {
      ++runsStarted;
      GameController::OnStartGame();
    }
  } else if (timer_ >= restartDelay) {
    timer_ = 0;
    // Home on the game-over page: it pays the run's score if the coin cloud hasn't yet,
    // saves and restarts, all within this frame.
    if (UIGameOver* page = GameController::gameOverUI; page && page->IsPageDisplayed()) {
      page->HomeButton();
    } else {
      LocalSave::StampAndForceSave();
      GameController::RestartGame(true);
    }
  }
}

AutoPlayer::Col AutoPlayer::ColumnTable::At(int j) const {
  if (j >= next) return Col{true, 0, 0, false};  // not placed yet (ahead of the view): ground at 0
  const int k = j - (next - int(cols.size()));
  return k >= 0 ? cols[size_t(k)] : Col{};
}

float AutoPlayer::ColumnTable::TopNear(int j) const {
  const int n = int(cols.size());
  const int k = j - (next - n);
  if (k >= 1 && k + 1 < n) return top3[size_t(k)];
  float top = std::numeric_limits<float>::lowest();
  for (int i = j - 1; i <= j + 1; ++i)
    if (const Col c = At(i); c.solid) top = std::max(top, c.top);
  return top;
}

const AutoPlayer::ColumnTable& AutoPlayer::Columns() const {
  const SpawnController* level = SpawnController::instance;
  const bool shield = PlayerController::instance && PlayerController::instance->isShieldActive;
  ColumnTable& t = table_;
  if (t.level == level && t.revision == level->placedRevision() && t.next == level->nextLinePositionX &&
      t.shield == shield)
    return t;
  static_assert(std::tuple_size_v<decltype(t.cols)> == SpawnController::kPlacedColumns);
  const int n = int(t.cols.size());
  auto read = [&](int k) {
    const int j = t.next - n + k;
    Col& c = t.cols[size_t(k)];
    c = Col{};
    const SpawnController::PlacedColumn* placed = level->PlacedColumnAt(j);
    if (!placed) return;  // not placed, or too old to be known: nothing to touch
    bool gap = placed->platformID == int(PlatformType::Shield) || placed->platformID < 0;
    if (gap && !shield) return;  // the shield pads only carry a shielded ball
    c.solid = true;
    c.top = placed->height;
    c.id = gap ? int(PlatformType::Normal) : placed->platformID;
    c.combo = placed->isComboPlatform;
  };
  auto top3 = [&](int k) {
    float top = std::numeric_limits<float>::lowest();
    for (int i = std::max(0, k - 1); i <= std::min(n - 1, k + 1); ++i)
      if (t.cols[size_t(i)].solid) top = std::max(top, t.cols[size_t(i)].top);
    t.top3[size_t(k)] = top;
  };
  // The generator only adds columns at its next x until it clears the record for a new
  // level: when that is all that happened, the known columns move down and only the new
  // ones are read (a column placed since is too new to alias any that stay).
  const int added = level->nextLinePositionX - t.next;
  const bool onlyAdded = t.level == level && t.epoch == level->placedEpoch() && t.shield == shield &&
                         added >= 1 && added < n;
  t.level = level;
  t.epoch = level->placedEpoch();
  t.revision = level->placedRevision();
  t.next = level->nextLinePositionX;
  t.shield = shield;
  if (onlyAdded) {
    std::copy(t.cols.begin() + added, t.cols.end(), t.cols.begin());
    std::copy(t.top3.begin() + added, t.top3.end(), t.top3.begin());
    for (int k = n - added; k < n; ++k) read(k);
    top3(0);  // its left neighbour went
    for (int k = n - added - 1; k < n; ++k) top3(k);
    if (checkReusedFlights) {
      const ColumnTable moved = t;
      for (int k = 0; k < n; ++k) read(k);
      for (int k = 0; k < n; ++k) top3(k);
      if (!(moved.cols == t.cols) || !(moved.top3 == t.top3)) ++reusedFlightsDiffering;
    }
    return t;
  }
  for (int k = 0; k < n; ++k) read(k);
  for (int k = 0; k < n; ++k) top3(k);
  return t;
}

namespace {
// int(std::floor(v)) for the column numbers of a flight (|v| far below 2^24), without the
// library call: truncation, one lower for a negative fraction.
int FloorToInt(float v) {
  const int i = int(v);
  return float(i) > v ? i - 1 : i;
}

// Bitwise equality: a reused flight must start from exactly the same numbers.
bool Same(Vector2 a, Vector2 b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}
bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool Same(const AutoPlayer::Outcome& a, const AutoPlayer::Outcome& b) {
  return a.lands == b.lands && Same(a.x, b.x) && a.column == b.column && Same(a.top, b.top) &&
         a.platformID == b.platformID && a.value == b.value;
}
}  // namespace

AutoPlayer::Outcome AutoPlayer::Predict(Vector2 p, Vector2 v, float delayBeforeSlam, float slamSpeed) const {
  if (!SpawnController::instance || !PlayerController::instance) return Outcome{};
  const PlayerController* ball = PlayerController::instance;
  const float g = Physics2D::gravity().y;
  const float dt = Time::fixedDeltaTime() > 0 ? Time::fixedDeltaTime() : 0.02f;
  const bool tough = ball->isShieldActive || ball->combo >= ball->middleStateHits;
  // The step that starts with the slam, counted as the flight counts its time.
  int slamStep = -1;
  if (slamSpeed != 0) {
    float t = 0;
    for (int step = 0; step < Flight::kSteps; ++step, t += dt)
      if (t >= delayBeforeSlam - 1e-4f) {
        slamStep = step;
        break;
      }
    if (slamStep < 0) slamStep = Flight::kSteps;  // never within the horizon
  }
  if (!reuseFlights) {
    ++flightsFollowed;
    return Follow(p, v, slamStep, slamSpeed, g, dt, tough, nullptr);
  }
  if (!flights_) flights_ = std::make_unique<std::array<Flight, 8>>();
  const ColumnTable& table = Columns();
  ++flightClock_;
  for (Flight& f : *flights_) {
    if (!f.used || !Same(f.gravity, g) || !Same(f.dt, dt) || f.tough != tough || !Same(f.slamSpeed, slamSpeed))
      continue;
    // From step i on, the flight is this one: the same state, the slam as many steps
    // sooner, and the same answer still ahead (a flight without one within the horizon
    // may find one past it, so it serves only its own start).
    const int last = f.end == Flight::kSteps ? 0 : f.end - 1;
    for (int i = f.hint; i <= std::min(last, f.hint + 2); ++i) {
      if (slamStep >= 0 && (f.slamStep < i || slamStep != f.slamStep - i)) continue;
      if (!Same(p, f.p[size_t(i)]) || !Same(v, f.v[size_t(i)])) continue;
      if (f.seenLevel != table.level || f.seenRevision != table.revision || f.seenNext != table.next ||
          f.seenShield != table.shield) {
        bool columnsSame = true;
        for (int k = 0; k < f.columnCount && columnsSame; ++k)
          columnsSame = table.At(f.firstColumn + k) == f.columns[size_t(k)];
        if (!columnsSame) break;
        f.seenLevel = table.level;
        f.seenRevision = table.revision;
        f.seenNext = table.next;
        f.seenShield = table.shield;
      }
      if (i > 0) {
        // The touch the flight carried into step i must be the one a new flight starts with.
        Col hit;
        if ((Touching(table, p.x, p.y, hit) >= 0) != f.touching[size_t(i)]) continue;
      }
      f.hint = i;
      f.lastUse = flightClock_;
      ++flightsReused;
      if (checkReusedFlights && !Same(Follow(p, v, slamStep, slamSpeed, g, dt, tough, nullptr), f.outcome))
        ++reusedFlightsDiffering;
      return f.outcome;
    }
  }
  // Follow it afresh, in place of the flight used longest ago.
  Flight* slot = &(*flights_)[0];
  for (Flight& f : *flights_)
    if (!f.used || f.lastUse < slot->lastUse) slot = &f;
  ++flightsFollowed;
  slot->used = false;
  const Outcome out = Follow(p, v, slamStep, slamSpeed, g, dt, tough, slot);
  if (slot->used) {
    slot->seenLevel = table.level;
    slot->seenRevision = table.revision;
    slot->seenNext = table.next;
    slot->seenShield = table.shield;
    slot->gravity = g;
    slot->dt = dt;
    slot->tough = tough;
    slot->slamSpeed = slamSpeed;
    slot->slamStep = slamStep;
    slot->hint = 0;
    slot->lastUse = flightClock_;
    slot->outcome = out;
  }
  return out;
}

int AutoPlayer::Touching(const ColumnTable& table, float x, float y, Col& hit) {
  const float r = kBallRadius;
  const int middle = FloorToInt(x + 0.5f);
  // Clearly above all three columns (by more than rounding can blur): no touch.
  if (table.TopNear(middle) < y - r - 0.01f) return -1;
  for (int j = middle - 1; j <= middle + 1; ++j) {
    Col c = table.At(j);
    if (!c.solid) continue;
    float nx = std::clamp(x, float(j) - 0.5f, float(j) + 0.5f);
    float ny = std::clamp(y, c.top - 2.0f, c.top);
    if ((x - nx) * (x - nx) + (y - ny) * (y - ny) <= r * r) {
      hit = c;
      return j;
    }
  }
  return -1;
}

AutoPlayer::Outcome AutoPlayer::Follow(Vector2 p, Vector2 v, int slamStep, float slamSpeed, float g, float dt,
                                       bool tough, Flight* record) const {
  Outcome out;
  const float r = kBallRadius;
  const ColumnTable& table = Columns();
  // The columns the landing rule looked at beside the first touch.
  int judgedLo = std::numeric_limits<int>::max(), judgedHi = std::numeric_limits<int>::min();
  auto column = [&](int j) {
    judgedLo = std::min(judgedLo, j);
    judgedHi = std::max(judgedHi, j);
    return table.At(j);
  };
  // Whether every point between a and b is clearly above every column it could touch
  // (by more than the radius, with a margin for rounding), so no look there can hit.
  // The highest top among columns winLo-1 .. winHi+1, a stretch ahead of the ball that is
  // moved on as the ball leaves it.
  int winLo = 1, winHi = 0;
  float winTop = 0;
  auto clearAbove = [&](Vector2 a, Vector2 b) {
    const float lowY = std::min(a.y, b.y) - r - 0.02f;
    const int j0 = FloorToInt(std::min(a.x, b.x) - 0.01f + 0.5f);
    const int j1 = FloorToInt(std::max(a.x, b.x) + 0.01f + 0.5f);
    if (j0 < winLo || j1 > winHi) {
      winLo = j0;
      winHi = std::max(j1, j0 + 8);
      // Columns winLo-1 .. winHi+1: each look covers j-1 .. j+1, the last one the end.
      winTop = table.TopNear(winHi);
      for (int j = winLo; j <= winHi; j += 3) winTop = std::max(winTop, table.TopNear(j));
    }
    if (winTop < lowY) return true;
    for (int j = j0; j <= j1; j += 3)
      if (table.TopNear(j) >= lowY) return false;
    return table.TopNear(j1) < lowY;
  };
  // A first touch, judged by the landing rule: side hits and pushes over an edge hurt.
  auto judge = [&](float x, float y, int j, const Col& c) {
    out.lands = true;
    out.x = x;
    out.column = j;
    out.top = c.top;
    out.platformID = c.id;
    float left = float(j) - 0.5f, right = float(j) + 0.5f;
    for (Col n = column(j - 1); n.solid && n.top == c.top && left > float(j) - 12; n = column(int(left - 0.5f) - 1))
      left -= 1;
    for (Col n = column(j + 1); n.solid && n.top == c.top && right < float(j) + 12; n = column(int(right + 0.5f) + 1))
      right += 1;
    // The rule's limits are 0.25 before the left edge and 0.45 past the right one; the
    // contact solver moves the ball a little before the rule reads its x, so keep clear.
    if (y < c.top || left - x > 0.05f || x - right >= 0.25f) {
      out.value = -60;
      return;
    }
    out.value = 10;
    switch (PlatformType(c.id)) {
      case PlatformType::Spiked: out.value = tough ? 5 : -100; break;
      case PlatformType::Mob: out.value = tough ? 8 : -20; break;
      case PlatformType::Jump: out.value = 14; break;
      default: break;
    }
    if (c.combo && out.value > 0) out.value += 10;
  };
  // Where the flight went: every look is within a column of these x.
  float minX = p.x, maxX = p.x;
  // Records the flight's end: its steps so far and the columns any of its looks could read.
  auto finish = [&](int end) {
    if (!record) return;
    int lo = FloorToInt(minX - 0.01f + 0.5f) - 1, hi = FloorToInt(maxX + 0.01f + 0.5f) + 1;
    if (out.lands) {
      lo = std::min(lo, judgedLo);
      hi = std::max(hi, judgedHi);
    }
    if (hi - lo + 1 > Flight::kColumns) return;  // too wide to keep
    record->firstColumn = lo;
    record->columnCount = hi - lo + 1;
    for (int k = 0; k < record->columnCount; ++k) record->columns[size_t(k)] = table.At(lo + k);
    record->end = end;
    record->used = true;
  };

  Col hit;
  bool wasTouching = Touching(table, p.x, p.y, hit) >= 0;
  for (int step = 0; step < Flight::kSteps; ++step) {
    if (record) {
      record->p[size_t(step)] = p;
      record->v[size_t(step)] = v;
      record->touching[size_t(step)] = wasTouching;
    }
    if (step == slamStep) v.y = -slamSpeed;
    Vector2 from = p;
    v.y += g * dt;
    p += v * dt;
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    // Look between the steps too: a slammed ball moves most of a column per step.
    if (clearAbove(from, p)) {
      wasTouching = false;
    } else {
      for (int k = 1; k <= 4; ++k) {
        Vector2 q = from + (p - from) * (float(k) / 4.0f);
        int j = Touching(table, q.x, q.y, hit);
        if (j < 0) {
          wasTouching = false;
          continue;
        }
        if (!wasTouching) {
          judge(q.x, q.y, j, hit);
          finish(step);
          return out;
        }
      }
    }
    if (p.y < kLostBelowY) {  // falls out of the level
      finish(step);
      return out;
    }
  }
  if (record) {
    record->p[Flight::kSteps] = p;
    record->v[Flight::kSteps] = v;
    record->touching[Flight::kSteps] = wasTouching;
  }
  finish(Flight::kSteps);
  return out;
}

int AutoPlayer::Judge(const Outcome& o, bool accelerated) const {
  if (!o.lands) return -1000;
  if (o.value <= 0) return o.value;
  const PlayerController* ball = PlayerController::instance;
  // The bounce this landing gives, and whether some tap after it reaches safety again.
  Vector2 v;
  if (o.platformID == int(PlatformType::Jump))
    v = {ball->jumpPlatfromForce.x * ball->inertiaCoef * ball->SpeedCoef(), ball->jumpPlatfromForce.y};
  else if (accelerated)
    v = {ball->platformHitForce.x * ball->axcelHitCoefX * ball->SpeedCoef(), ball->axcelHitCoefY * ball->platformHitForce.y};
  else
    v = {ball->platformHitForce.x * ball->SpeedCoef(), ball->platformHitForce.y};
  Vector2 p{o.x, o.top + kBallRadius};
  float slam = ball->tapForceY * (o.platformID == int(PlatformType::Jump) ? 1.5f : 1.0f) * ball->SpeedCoef();
  // Predict reads only its arguments, the level's columns and these: an exact match of all
  // of them is the same answer.
  const ColumnTable& table = Columns();
  JudgedBounce key;
  key.p = p;
  key.v = v;
  key.slam = slam;
  key.level = table.level;
  key.revision = table.revision;
  key.next = table.next;
  key.shield = table.shield;
  key.tough = ball->isShieldActive || ball->combo >= ball->middleStateHits;
  key.gravity = Physics2D::gravity().y;
  key.dt = Time::fixedDeltaTime();
  for (const JudgedBounce& j : judged_)
    if (j == key) return j.safe ? o.value : o.value - 40;
  int best = -1000;
  Outcome next = Predict(p, v, 0, 0);
  if (next.lands) best = next.value;
  for (float delay = 0.1f; delay < 1.2f && best <= 0; delay += 0.1f) {
    Outcome n = Predict(p, v, delay, slam);
    if (n.lands) best = std::max(best, n.value);
  }
  key.safe = best > 0;
  judged_[judgedNext_] = key;
  judgedNext_ = (judgedNext_ + 1) % judged_.size();
  return best > 0 ? o.value : o.value - 40;
}

void AutoPlayer::PlayRun() {
  PlayerController* ball = PlayerController::instance;
  Rigidbody2D* body = ball->rigidbodyRef;
  if (cooldownFrames_ > 0) {
    --cooldownFrames_;
    return;
  }
  if (planned_) {
    if (planned_->WantsTap()) {
      Input::FeedTap({float(Screen::width()) * 0.5f, float(Screen::height()) * 0.5f});
      ++tapsFed;
      cooldownFrames_ = int(kTapLatencyFrames);
    }
    return;
  }
  if (!body || !body->simulated() || !ball->isFirstTapPerformed || ball->taped) return;
  if (ball->lastPlatfomrHitTime != lastLandingTime_) {
    lastLandingTime_ = ball->lastPlatfomrHitTime;
    hesitating_ = Next01() < hesitation;  // one choice per bounce
  }
  if (ball->state == PlayerController::State::Accelerating || ball->isTapsDisabled) return;
  // The choices below have no side effects, so a bot that lets this bounce pass needs none.
  if (hesitating_) return;
  Vector2 p = body->position(), v = body->velocity();
  float latency = (kTapLatencyFrames - 0.5f) * (Time::deltaTime() > 0 ? Time::deltaTime() : 1.0f / 60.0f);
  float k = ball->state == PlayerController::State::HittedJumpPlatform ? 1.5f : 1.0f;
  float slam = ball->tapForceY * k * ball->SpeedCoef();
  // Tap when the tap's value beats staying by enough: a landing that is merely fine is worth
  // a tap only for a combo platform. The bar rises with the value of staying.
  auto worthTapping = [](int tapValue, int stayValue) {
    return tapValue > stayValue && !(stayValue > 0 && tapValue - stayValue < 10);
  };
  // Judge never rates a landing above its own value, so a tap whose landings cannot clear
  // the bar is dropped before the bounces after it are followed.
  auto ceiling = [](const Outcome& o) { return o.lands ? o.value : -1000; };
  // Whether the slam comes a physics step sooner or later depends on the frame's phase:
  // the tap must be good either way.
  const Outcome tapNow = Predict(p, v, latency, slam);
  const Outcome tapLater = Predict(p, v, latency - Time::fixedDeltaTime(), slam);
  const Outcome stay = Predict(p, v, 0, 0);
  const int tapCeiling = std::min(ceiling(tapNow), ceiling(tapLater));
  // The value of staying is its landing's value or, when that bounce leads nowhere, 40 less.
  const int stayFloor = stay.lands && stay.value > 0 ? stay.value - 40 : ceiling(stay);
  if (!worthTapping(tapCeiling, stayFloor)) return;
  const int stayValue = Judge(stay, false);
  if (!worthTapping(tapCeiling, stayValue)) return;
  const int nowValue = Judge(tapNow, true);
  if (!worthTapping(nowValue, stayValue)) return;
  const int tapValue = std::min(nowValue, Judge(tapLater, true));
  if (!worthTapping(tapValue, stayValue)) return;
  Input::FeedTap({float(Screen::width()) * 0.5f, float(Screen::height()) * 0.5f});
  ++tapsFed;
  cooldownFrames_ = int(kTapLatencyFrames);
}
