// TapPlanner: the level snapshot, the step-by-step flight model and the two-flight search.
#include "game/run/TapPlanner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolManager.h"
#include "game/level/MovingPlatformBehaviour.h"
#include "game/level/PlatformType.h"
#include "game/level/SpawnController.h"
#include "game/level/ColumnItem.h"
#include "game/run/MobBehaviour.h"
#include "game/run/PlayerController.h"
#include "game/run/PowerUp.h"

using namespace engine;

namespace {
constexpr float kRadius = 0.5f;
constexpr float kLostBelowY = -2.0f;
constexpr int kColumnsBehind = 4;
constexpr int kColumnsAhead = 72;
constexpr int kMaxSteps = 320;
constexpr float kLeftMargin = 0.0f, kRightMargin = 0.2f;
// The earliest slam the planner weighs after a landing, in physics steps.
constexpr int kFirstSlamStep = 6;
constexpr float kItemMargin = 0.3f;
// What an end is worth.
constexpr float kDeath = -1000, kSideHit = -400, kLanding = 10, kComboBonus = 8, kJumpPad = 12;
constexpr int kNormal = int(PlayerController::State::Normal);
constexpr int kAccelerating = int(PlayerController::State::Accelerating);
constexpr int kJumped = int(PlayerController::State::HittedJumpPlatform);
enum Kind { kEnergyField = 0, kShield = 1, kBooster = 2, kPortal = 3, kMob = 4 };

bool IsGap(int id) { return id < 0 || id == int(PlatformType::Shield); }
}  // namespace

bool TapPlanner::Snapshot() {
  const SpawnController* level = SpawnController::instance;
  const PlayerController* ball = PlayerController::instance;
  if (!level || !ball || !ball->rigidbodyRef) return false;
  platformHitForce = ball->platformHitForce;
  jumpPlatfromForce = ball->jumpPlatfromForce;
  tapForceY = ball->tapForceY;
  axcelHitCoefX = ball->axcelHitCoefX;
  axcelHitCoefY = ball->axcelHitCoefY;
  gravity = Physics2D::gravity().y;
  dt = Time::fixedDeltaTime() > 0 ? Time::fixedDeltaTime() : 0.02f;

  base_ = int(std::floor(ball->rigidbodyRef->position().x)) - kColumnsBehind;
  columns_.assign(size_t(kColumnsAhead + kColumnsBehind), Column{});
  items_.clear();
  movers_.clear();
  for (int i = 0; i < int(columns_.size()); ++i) {
    int x = base_ + i;
    Column& c = columns_[size_t(i)];
    int id = -1;
    float h = 0;
    bool combo = false;
    const QueueElement* queued = nullptr;
    if (const SpawnController::PlacedColumn* placed = level->PlacedColumnAt(x)) {
      id = placed->platformID;
      h = placed->height;
      combo = placed->isComboPlatform;
    } else if (x >= level->nextLinePositionX &&
               size_t(x - level->nextLinePositionX) < level->spawnQueue.size()) {
      queued = &level->spawnQueue[size_t(x - level->nextLinePositionX)];
      id = queued->platformID;
      h = queued->platformHeight;
      combo = queued->isComboPlatform;
    } else if (x >= level->nextLinePositionX) {
      id = int(PlatformType::Normal);  // beyond what the generator has decided: hope for ground
    }
    // Placed moving platforms travel: they are followed as movers, not as columns.
    bool placedMover = id == int(PlatformType::Moving) && !queued;
    c.platform = !IsGap(id) && !placedMover;
    c.top = h;
    c.id = id;
    c.combo = combo;
    if (queued && queued->specialSpawnItem) {
      // Items not placed yet, where the generator will put them.
      SpecialSpawnItem* item = queued->specialSpawnItem;
      if (auto* power = dynamic_cast<PowerUpSpawnSettings*>(item)) {
        Vector3 off = power->additionalPosition;
        float y = h + off.y + (id == int(PlatformType::Jump) ? 0.2f : 0.0f);
        if (power->powerUpType == PowerUpType::EnergyField)
          items_.push_back({kEnergyField, float(x) + off.x, y, 0.45f, 1.8f});
        else
          items_.push_back({power->powerUpType == PowerUpType::Shield ? kShield : kBooster, float(x) + off.x,
                            y + 0.6f, 0.5f, 0});
      } else if (auto* object = dynamic_cast<ObjectSpawnSettings*>(item);
                 object && object->objectType == ObjectSpawnSettings::ObjectType::PortalIn) {
        items_.push_back({kPortal, float(x) + object->additionalPosition.x, h + object->additionalPosition.y, 0.55f, 0});
      } else if (auto* mob = dynamic_cast<MobSpawnSettings*>(item)) {
        // Where on its platforms the mob will walk is not known yet: all of them.
        Item m{kMob, float(x), h + 0.45f, 0.42f, 0};
        m.minX = float(x);
        m.maxX = float(x + std::max(mob->groundPlatformsAmount, 1) - 1);
        m.speed = -1;
        items_.push_back(m);
      }
    }
  }
  // The boxes: a flat run at one height shares one; a spike column has its own and the
  // column after it opens a new one.
  for (int i = 0; i < int(columns_.size());) {
    Column& c = columns_[size_t(i)];
    if (!c.platform) {
      ++i;
      continue;
    }
    int j = i + 1;
    if (c.id != int(PlatformType::Spiked))
      while (j < int(columns_.size()) && columns_[size_t(j)].platform && columns_[size_t(j)].top == c.top &&
             columns_[size_t(j)].id != int(PlatformType::Spiked))
        ++j;
    for (int k = i; k < j; ++k) {
      columns_[size_t(k)].left = float(base_ + i) - 0.5f;
      columns_[size_t(k)].right = float(base_ + j) - 0.5f;
    }
    i = j;
  }
  // Live objects: power-ups, portals, mobs and moving platforms in play.
  auto each = [](const char* pool, auto&& fn) {
    Pool* p = PoolManager::GetPoolByName(pool);
    if (!p) return;
    for (const Handle<GameObject>& h : p->pooledObjects)
      if (GameObject* go = h.Get(); go && go->activeInHierarchy()) fn(go);
  };
  each("EnergyFieldPowerUp", [&](GameObject* go) {
    Vector3 p = go->transform()->position();
    items_.push_back({kEnergyField, p.x, p.y, 0.45f, 1.8f});
  });
  each("ShieldPowerUp", [&](GameObject* go) {
    Vector3 p = go->transform()->position();
    items_.push_back({kShield, p.x, p.y + 0.6f, 0.5f, 0});
  });
  each("BoosterPowerUp", [&](GameObject* go) {
    Vector3 p = go->transform()->position();
    items_.push_back({kBooster, p.x, p.y + 0.6f, 0.5f, 0});
  });
  each("PortalIn", [&](GameObject* go) {
    Vector3 p = go->transform()->position();
    items_.push_back({kPortal, p.x, p.y, 0.55f, 0});
  });
  each("PlatformMob", [&](GameObject* go) {
    auto* mob = go->GetComponent<MobBehaviour>();
    if (!mob) return;
    Vector3 p = go->transform()->position();
    Item m{kMob, p.x, p.y + 0.45f, 0.42f, 0};
    m.minX = mob->minPositionX;
    m.maxX = mob->maxPositionX;
    m.speed = mob->active ? mob->movingSpeed : 0;
    m.sign = mob->speedSign;
    items_.push_back(m);
  });
  each("MovingPlatform", [&](GameObject* go) {
    auto* moving = go->GetComponent<MovingPlatformBehaviour>();
    if (!moving) return;
    Vector3 p = go->transform()->position();
    movers_.push_back({p.x, p.y, moving->minPositionX, moving->maxPositionX, moving->movingSpeed,
                       moving->speedSign, moving->active});
  });
  return true;
}

TapPlanner::Ball TapPlanner::LiveBall() const {
  Ball b;
  const PlayerController* ball = PlayerController::instance;
  if (!ball || !ball->rigidbodyRef) return b;
  b.p = ball->rigidbodyRef->position();
  b.v = ball->rigidbodyRef->velocity();
  b.state = int(ball->state);
  b.inertia = ball->inertiaCoef;
  b.speedCoef = ball->SpeedCoef();
  b.shield = ball->isShieldActive;
  b.tough = ball->isShieldActive || ball->combo >= ball->middleStateHits;
  b.ultra = ball->comboState == ComboState::Ultra;
  return b;
}

const TapPlanner::Column* TapPlanner::ColumnAt(int x) const {
  int i = x - base_;
  return i >= 0 && i < int(columns_.size()) ? &columns_[size_t(i)] : nullptr;
}

// A back-and-forth walk between two ends at a constant speed.
static float Patrol(float x, float minX, float maxX, float speed, float sign, float t) {
  if (speed <= 0 || maxX <= minX) return x;
  float span = maxX - minX;
  float s = (sign > 0 ? x - minX : 2 * span - (x - minX)) + speed * t;  // position on a loop of 2 spans
  s = std::fmod(s, 2 * span);
  return minX + (s <= span ? s : 2 * span - s);
}

float TapPlanner::MoverX(const Mover& m, float t) const {
  return m.active ? Patrol(m.x0, m.minX, m.maxX, m.speed, m.sign, t) : m.x0;
}

float TapPlanner::MobX(const Item& m, float t) const { return Patrol(m.x, m.minX, m.maxX, m.speed, m.sign, t); }

TapPlanner::Flight TapPlanner::Land(const Ball& ball, Vector2 q, const Column& c, float left, float right,
                                    int steps) const {
  Flight f;
  f.steps = steps;
  Ball b = ball;
  b.p = {q.x, c.top + kRadius};
  float x = q.x;
  // The rule's limits are 0.25 before the left edge and 0.45 past the right one; the
  // contact solver moves the ball a little before the rule reads its x, so keep clear.
  if (q.y < kLostBelowY || q.y < c.top || left - x > kLeftMargin) {  // a side hit: pushed back and down
    f.end = Flight::End::Death;
    f.value = kSideHit;
    return f;
  }
  float combo = c.combo ? kComboBonus : 0;
  f.end = Flight::End::Landing;
  if (x - right > 0.3f) {  // an edge landing
    float force = platformHitForce.x * b.inertia * b.speedCoef;
    float k = b.state == kAccelerating ? axcelHitCoefY : 1.0f;
    if (x - right >= kRightMargin) {  // over the edge
      f.end = Flight::End::Death;
      f.value = kSideHit;
      return f;
    }
    b.v = {1.3f * force * k, platformHitForce.y * k};
    b.state = kNormal;
    f.value = kLanding - 4 + combo;
    f.after = b;
    return f;
  }
  // A ball that lands beside a spike column touches its box too, and which contact the
  // landing rule reads first is not known: only a tough ball lands there.
  if (!b.tough && c.id != int(PlatformType::Spiked)) {
    int j = int(std::floor(x + 0.5f));
    for (int n : {j - 1, j, j + 1}) {
      const Column* side = ColumnAt(n);
      if (side && side->platform && side->id == int(PlatformType::Spiked) && side->top >= c.top - 0.01f &&
          std::fabs(x - float(n)) < 0.5f + kRadius + 0.05f) {
        f.end = Flight::End::Death;
        f.value = kDeath;
        return f;
      }
    }
  }
  if (c.id == int(PlatformType::Spiked)) {
    if (!b.tough) {
      f.end = Flight::End::Death;
      f.value = kDeath;
      return f;
    }
    f.value = 2;  // the spikes break, and so does the combo
    combo = 0;
  } else {
    f.value = kLanding + combo;
  }
  if (c.id == int(PlatformType::Jump)) {
    b.state = kJumped;
    f.value = kJumpPad;
  } else if (b.state != kAccelerating) {
    b.state = kNormal;
  }
  switch (b.state) {
    case kNormal:
      b.v = {platformHitForce.x * b.inertia * b.speedCoef, platformHitForce.y};
      b.inertia = 1;
      break;
    case kAccelerating:
      b.v = {platformHitForce.x * axcelHitCoefX * b.speedCoef, axcelHitCoefY * platformHitForce.y};
      b.state = kNormal;
      break;
    default:
      b.v = {jumpPlatfromForce.x * b.inertia * b.speedCoef, jumpPlatfromForce.y};
      b.inertia = std::min(b.inertia + (jumpPlatfromForce.x / platformHitForce.x - 1) * 0.1f, 2.0f);
      break;
  }
  f.after = b;
  return f;
}

TapPlanner::Flight TapPlanner::Fly(const Ball& start, int slamStep) const {
  Ball b = start;
  float bonus = 0;
  uint32_t used = 0;  // items already taken in this flight (bit per item, first 32)
  bool shielded = b.shield;
  // Whether the circle at q touches column j's box (and which), movers included.
  auto touch = [&](Vector2 q, float t, Column& hit, float& left, float& right) {
    int j0 = int(std::floor(q.x + 0.5f));
    for (int j = j0 - 1; j <= j0 + 1; ++j) {
      const Column* c = ColumnAt(j);
      if (!c) continue;
      Column col = *c;
      if (!col.platform) {
        // Gap pads carry a shielded or ultra-combo ball.
        if (!(shielded || b.ultra) || col.id == -1) continue;
        col.left = float(j) - 0.5f;
        col.right = float(j) + 0.5f;
      }
      float nx = std::clamp(q.x, float(j) - 0.5f, float(j) + 0.5f);
      float ny = std::clamp(q.y, col.top - 2.0f, col.top);
      if ((q.x - nx) * (q.x - nx) + (q.y - ny) * (q.y - ny) <= kRadius * kRadius) {
        hit = col;
        if (!c->platform) hit.platform = false;
        left = col.left;
        right = col.right;
        return true;
      }
    }
    for (const Mover& m : movers_) {
      float mx = MoverX(m, t);
      if (std::fabs(q.x - mx) > 1.0f) continue;
      float nx = std::clamp(q.x, mx - 0.5f, mx + 0.5f);
      float ny = std::clamp(q.y, m.top - 2.0f, m.top);
      if ((q.x - nx) * (q.x - nx) + (q.y - ny) * (q.y - ny) <= kRadius * kRadius) {
        hit = Column{true, m.top, int(PlatformType::Moving), false, mx - 0.5f, mx + 0.5f};
        left = hit.left;
        right = hit.right;
        return true;
      }
    }
    return false;
  };

  Column hit;
  float left = 0, right = 0;
  bool wasTouching = touch(b.p, 0, hit, left, right);
  float t = 0;
  for (int step = 1; step <= kMaxSteps; ++step) {
    if (step == slamStep && (b.state == kNormal || b.state == kJumped)) {
      float k = b.state == kJumped ? 1.5f : 1.0f;
      b.v.y = -(tapForceY * k * b.speedCoef);
      if (b.state == kNormal) b.inertia = (axcelHitCoefX - 1) * 0.5f + 1;
      b.state = kAccelerating;
    }
    Vector2 from = b.p;
    b.v.y += gravity * dt;
    b.p += b.v * dt;
    Vector2 delta = b.p - from;
    int sub = std::clamp(int(std::ceil(std::max(std::fabs(delta.x), std::fabs(delta.y)) / 0.12f)), 1, 8);
    for (int k = 1; k <= sub; ++k) {
      float u = float(k) / float(sub);
      Vector2 q = from + delta * u;
      float tq = t + dt * u;
      // Items first: the trigger fires in the step the ball reaches it.
      for (size_t i = 0; i < items_.size(); ++i) {
        if (i < 32 && (used >> i & 1u)) continue;
        const Item& it = items_[i];
        bool in;
        if (it.kind == kEnergyField) {
          // Counted only on a clear overlap: a grazing touch may come a step late or not at all.
          in = std::fabs(q.x - it.x) <= it.halfW + kRadius - kItemMargin &&
               std::fabs(q.y - it.y) <= it.halfH + kRadius - kItemMargin;
        } else if (it.kind == kMob) {
          float reach = it.halfW + kRadius + 0.15f;  // mobs turn and bob: keep clear
          if (it.speed < 0) {  // somewhere on its platforms
            in = q.x >= it.minX - reach && q.x <= it.maxX + reach && std::fabs(q.y - it.y) <= reach;
          } else {
            float mx = MobX(it, tq);
            in = (q.x - mx) * (q.x - mx) + (q.y - it.y) * (q.y - it.y) <= reach * reach;
          }
        } else {
          float reach = it.halfW + kRadius;
          in = (q.x - it.x) * (q.x - it.x) + (q.y - it.y) * (q.y - it.y) <= reach * reach;
        }
        if (!in) continue;
        if (i < 32) used |= 1u << i;
        Flight f;
        f.steps = step;
        switch (it.kind) {
          case kEnergyField:
            b.state = kNormal;
            b.v = {PowerUp::energyFieldForce.x * b.inertia * b.speedCoef, PowerUp::energyFieldForce.y};
            b.p = q;
            bonus += 4;
            // The rest of this step flies with the launch.
            from = q;
            delta = {0, 0};
            break;
          case kShield:
            shielded = b.shield = b.tough = true;
            bonus += 6;
            break;
          case kBooster:
          case kPortal:
            f.end = Flight::End::Safe;
            f.value = 14 + bonus;
            return f;
          case kMob:
            if (!b.tough) {
              f.end = Flight::End::Death;
              f.value = kDeath;
              return f;
            }
            bonus += 2;
            break;
        }
        if (it.kind == kEnergyField) break;
      }
      if (delta.x == 0 && delta.y == 0) break;
      Column c;
      float l = 0, r = 0;
      if (touch(q, tq, c, l, r)) {
        if (!wasTouching) {
          if (!c.platform) {
            // A gap pad's bounce: accelerated, and the state of a jump.
            Flight f;
            f.end = Flight::End::Landing;
            f.steps = step;
            f.value = (shielded ? 4 : -6) + bonus;
            Ball a = b;
            a.p = {q.x, c.top + kRadius};
            a.v = {platformHitForce.x * b.inertia * axcelHitCoefX * b.speedCoef, axcelHitCoefY * platformHitForce.y};
            a.inertia = 1;
            a.state = kJumped;
            f.after = a;
            return f;
          }
          Flight f = Land(b, q, c, l, r, step);
          f.value += bonus;
          return f;
        }
      } else {
        wasTouching = false;
      }
    }
    t += dt;
    if (b.p.y < kLostBelowY) {
      Flight f;
      f.steps = step;
      if (shielded) {
        f.end = Flight::End::Safe;  // the shield puts the ball back above the level
        f.value = -5 + bonus;
      } else {
        f.end = Flight::End::Death;
        f.value = kDeath;
      }
      return f;
    }
  }
  Flight f;
  f.steps = kMaxSteps;
  f.value = bonus;
  return f;
}

float TapPlanner::BestNext(const Ball& ball) const {
  Flight none = Fly(ball, 0);
  float best = none.value;
  if (none.end == Flight::End::Landing && none.value >= kLanding + kComboBonus) return best;
  int last = none.end == Flight::End::Open ? 120 : none.steps;
  // No slam in the first steps of a bounce (the ball has barely left the platform);
  // coarse steps are enough for the next flight.
  for (int s = kFirstSlamStep; s < last; s += 2) {
    Flight f = Fly(ball, s);
    best = std::max(best, f.value);
    if (best >= kLanding + kComboBonus) break;
  }
  return best;
}

std::vector<TapPlanner::Choice> TapPlanner::Choices(const Ball& ball, int earliestStep) const {
  std::vector<Choice> out;
  auto score = [&](int slam) {
    Choice c;
    c.slamStep = slam;
    c.first = Fly(ball, slam);
    c.value = c.first.value;
    if (c.first.end == Flight::End::Landing) c.value += 0.9f * BestNext(c.first.after);
    return c;
  };
  Choice none = score(0);
  none.value += 0.5f;  // taps only where they help
  out.push_back(none);
  bool canTap = ball.state == kNormal || ball.state == kJumped;
  if (!canTap) return out;
  int last = none.first.end == Flight::End::Open ? kMaxSteps / 2 : none.first.steps;
  for (int s = std::max(earliestStep, 1); s < last; ++s) out.push_back(score(s));
  return out;
}

TapPlanner::Choice TapPlanner::Best(const Ball& ball, int earliestStep) const {
  std::vector<Choice> all = Choices(ball, earliestStep);
  Choice best = all.front();
  for (const Choice& c : all)
    if (c.value > best.value) best = c;
  return best;
}
