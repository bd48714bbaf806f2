// PlannedPlayer: the tap choice of the planning bots. Each frame of a run it works out the
// physics step its tap would reach the ball in (the tap is read in the next frame and
// applied in the fixed step after that), asks the TapPlanner which slam step is best for
// the flight under way, and taps when that step is the one a tap now would reach.
//
// Two styles: the expert plans at once and again every few frames, and taps on the exact
// step; the casual player needs a reaction time after each landing before it can decide,
// decides once per bounce, taps a few steps early or late, and now and then misjudges a
// bounce badly. Both draw only from their own generator, seeded with the run's seed.
#pragma once

#include <cstdint>

#include "game/run/TapPlanner.h"

struct BotStyle {
  const char* name = "expert";
  int reactionSteps = 0;       // physics steps after a landing before it can decide
  float aimErrorSteps = 0;     // spread (standard deviation) of its tap, in physics steps
  float misjudgeChance = 0;    // chance per bounce of a bad misjudgement
  int misjudgeMinSteps = 0;    // how far off a misjudged tap lands, in physics steps
  int misjudgeMaxSteps = 0;
  int replanFrames = 0;        // 0: one decision per bounce; else a fresh plan this often

  static BotStyle Expert();
  static BotStyle Casual();
};

class PlannedPlayer {
 public:
  PlannedPlayer(const BotStyle& style, uint64_t seed);

  /// One frame of a run: true when the bot taps now.
  bool WantsTap();

  const BotStyle& style() const { return style_; }
  int plans = 0;        // plans made
  int misjudged = 0;    // bounces misjudged on purpose

 private:
  float Next01();
  float Gauss();
  /// The plan's slam as an absolute physics step (0: no tap).
  void Decide(int earliestStep);

  BotStyle style_;
  uint64_t state_;
  TapPlanner planner_;
  float lastLanding_ = -2;
  uint64_t flightStart_ = 0;     // physics step of the flight's start
  bool decided_ = false;
  uint64_t target_ = 0;          // absolute step of the planned slam, 0 for none
  int framesSincePlan_ = 0;
  engine::Vector2 lastVelocity_{};  // to notice a launch (energy field, pad, rescue) mid-flight
};
