// PlannedPlayer: when the planning bots decide, how their tap reaches the ball, and the
// casual player's reaction time, aim error and misjudgements.
#include "game/run/PlannedPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/run/PlayerController.h"

using namespace engine;

BotStyle BotStyle::Expert() {
  BotStyle s;
  s.name = "expert";
  s.reactionSteps = 5;  // no slam while the ball has barely left the platform
  s.replanFrames = 6;
  return s;
}

BotStyle BotStyle::Casual() {
  BotStyle s;
  s.name = "casual";
  s.reactionSteps = 12;     // about a quarter of a second to read a new bounce
  s.aimErrorSteps = 2.0f;   // taps land within about +-40 ms
  s.misjudgeChance = 0.05f; // one bounce in twenty goes badly wrong
  s.misjudgeMinSteps = 4;
  s.misjudgeMaxSteps = 9;
  return s;
}

PlannedPlayer::PlannedPlayer(const BotStyle& style, uint64_t seed)
    : style_(style), state_(0x2545f4914f6cdd1dull ^ (seed * 0x9e3779b97f4a7c15ull + 7)) {}

float PlannedPlayer::Next01() {
  // splitmix64
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return float(z >> 40) / float(1ull << 24);
}

float PlannedPlayer::Gauss() {
  float u = std::max(Next01(), 1e-6f), v = Next01();
  return std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
}

void PlannedPlayer::Decide(int earliestStep) {
  ++plans;
  framesSincePlan_ = 0;
  decided_ = true;
  target_ = 0;
  if (!planner_.Snapshot()) return;
  const TapPlanner::Ball ball = planner_.LiveBall();
  const uint64_t now = Time::fixedStepCount();
  std::vector<TapPlanner::Choice> choices = planner_.Choices(ball, earliestStep);
  const TapPlanner::Choice* best = &choices.front();
  for (const TapPlanner::Choice& c : choices)
    if (c.value > best->value) best = &c;
  int slam = best->slamStep;
  if (style_.misjudgeChance > 0 && Next01() < style_.misjudgeChance) {
    ++misjudged;
    int off = style_.misjudgeMinSteps +
              int(Next01() * float(style_.misjudgeMaxSteps - style_.misjudgeMinSteps + 1));
    if (slam == 0) {
      // A nervous tap where none was needed, somewhere in the bounce.
      if (choices.size() > 1 && Next01() < 0.5f)
        slam = choices[1 + size_t(Next01() * float(choices.size() - 1)) % (choices.size() - 1)].slamStep;
    } else {
      slam += Next01() < 0.5f ? -off : off;
    }
  }
  if (slam != 0 && style_.aimErrorSteps > 0) slam += int(std::lround(Gauss() * style_.aimErrorSteps));
  if (slam != 0) target_ = now + uint64_t(std::max(slam, earliestStep));
}

bool PlannedPlayer::WantsTap() {
  PlayerController* ball = PlayerController::instance;
  if (!ball || !ball->rigidbodyRef) return false;
  const uint64_t now = Time::fixedStepCount();
  Rigidbody2D* body = ball->rigidbodyRef;
  // Between landings only gravity changes the velocity; anything else (an energy field's
  // launch, a shield pad, a rescue) starts a new flight that the old plan knew nothing of.
  const Vector2 v = body->velocity();
  const bool launched = std::fabs(v.x - lastVelocity_.x) > 0.5f || v.y - lastVelocity_.y > 0.5f;
  lastVelocity_ = v;
  if (ball->lastPlatfomrHitTime != lastLanding_ || launched) {  // a new bounce (or a tap's reopening)
    lastLanding_ = ball->lastPlatfomrHitTime;
    flightStart_ = now;
    decided_ = false;
    target_ = 0;
  }
  if (!body->simulated() || !ball->isFirstTapPerformed || ball->taped || ball->isTapsDisabled ||
      ball->isBoosterActive || ball->state == PlayerController::State::Accelerating)
    return false;
  // The step a tap fed now reaches: the steps of the next frame go by first.
  const double fixed = Time::fixedDeltaTime() > 0 ? Time::fixedDeltaTime() : 0.02;
  const double acc = double(Time::fixedInterpolation()) * fixed;
  const double frame = Time::deltaTime() > 0 ? Time::deltaTime() : 1.0 / 60.0;
  const int earliest = int(std::floor((acc + frame + 1e-7) / fixed)) + 1;
  const uint64_t reach = now + uint64_t(earliest);

  if (now < flightStart_ + uint64_t(style_.reactionSteps)) return false;  // still reading the bounce
  ++framesSincePlan_;
  bool replan = !decided_ || (style_.replanFrames > 0 && framesSincePlan_ >= style_.replanFrames) ||
                (style_.replanFrames > 0 && target_ != 0 && target_ < reach);
  if (replan) Decide(earliest);
  if (target_ == 0) return false;
  if (style_.replanFrames > 0 ? target_ == reach : target_ <= reach) {
    target_ = 0;
    return true;
  }
  return false;
}
