// TapPlanner: the flight model of the planning bots (--autoplay=expert and casual). It
// takes a snapshot of what the level holds around the ball (platform columns placed and
// still in the generator's buffer, moving platforms, mobs, energy fields, shields,
// boosters and portals), then follows the ball through the physics step by step as the
// world moves it (gravity, the landing rule's bounces, a tap's slam, the energy field's
// launch) and scores where each choice of tap step leads, two flights deep.
//
// Steps are physics steps counted from the snapshot: step 1 is the next one. A slam at
// step s sets the vertical speed at the start of that step, as the ball's FixedUpdate does.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

class TapPlanner {
 public:
  /// The ball as the planner follows it.
  struct Ball {
    engine::Vector2 p, v;
    int state = 0;  // PlayerController::State value
    float inertia = 1;
    float speedCoef = 1;
    bool shield = false;
    bool tough = false;  // shield or a combo that breaks spikes and mobs
    bool ultra = false;  // the gap pads carry an ultra-combo ball
  };
  /// Where one flight ends.
  struct Flight {
    enum class End { Landing, Death, Safe, Open } end = End::Open;
    int steps = 0;       // physics steps until the end
    float value = 0;     // higher is better
    Ball after;          // the ball just after a landing (its new bounce)
  };
  /// A choice: the step of the slam (0: no tap) and what it is worth.
  struct Choice {
    int slamStep = 0;
    float value = -1e9f;
    Flight first;
  };

  /// The ball's forces (copied from the live ball by Snapshot).
  engine::Vector2 platformHitForce{3.6f, 5.0f};
  engine::Vector2 jumpPlatfromForce{8.9f, 10.0f};
  float tapForceY = 15;
  float axcelHitCoefX = 1.6f, axcelHitCoefY = 1.2f;
  float gravity = -8.5f;
  float dt = 0.02f;

  /// Reads the live level and ball. False when there is nothing to plan on.
  bool Snapshot();
  /// The live ball as a planner ball.
  Ball LiveBall() const;

  /// Follows one flight with a slam at slamStep (0: none).
  Flight Fly(const Ball& ball, int slamStep) const;
  /// The best choice for the flight under way, with slams allowed from earliestStep on;
  /// each choice is scored with the best next flight after its landing.
  Choice Best(const Ball& ball, int earliestStep) const;

  /// Every choice Best weighed, with its value (for the casual player's misjudging).
  std::vector<Choice> Choices(const Ball& ball, int earliestStep) const;

 private:
  struct Column {
    bool platform = false;  // a platform (not a gap)
    float top = 0;
    int id = 0;             // PlatformType value
    bool combo = false;
    float left = 0, right = 0;  // the box this column belongs to
  };
  struct Item {
    int kind = 0;  // 0 energy field, 1 shield, 2 booster, 3 portal, 4 mob
    float x = 0, y = 0, halfW = 0, halfH = 0;  // mobs and portals: halfW is the radius
    float minX = 0, maxX = 0, speed = 0, sign = 0;  // a walking mob
  };
  struct Mover {
    float x0 = 0, top = 0, minX = 0, maxX = 0, speed = 0, sign = 0;
    bool active = false;
  };

  const Column* ColumnAt(int x) const;
  float MoverX(const Mover& m, float t) const;
  float MobX(const Item& m, float t) const;
  /// Scores a landing on column j (or a mover) and sets the bounce it gives.
  Flight Land(const Ball& ball, engine::Vector2 q, const Column& c, float left, float right, int steps) const;
  float BestNext(const Ball& ball) const;

  int base_ = 0;
  std::vector<Column> columns_;
  std::vector<Item> items_;
  std::vector<Mover> movers_;
};
