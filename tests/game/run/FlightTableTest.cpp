// Flights with the game's tuning and real physics, each landing where the level needs it:
// a normal bounce (and its period and height), a tap's accelerated bounce over the widest
// gap the generator makes, a jump pad over the jump canyon from either pad, and the
// energy field's launch over its canyon from a low and a high pick-up. The canyons are
// laid from the generator's own location templates, so a change there is checked too.
#include <algorithm>
#include <vector>

#include "game/level/LevelPreset.h"
#include "game/level/Location.h"
#include "game/level/SpawnSettingsHandler.h"
#include "tests/game/run/PowerUpFixture.h"

using namespace engine;
using State = PlayerController::State;

namespace {

struct FlightTableTest : PowerUpFixture {
  struct Lanes {
    std::vector<int> launch;     // columns the flight starts from (jump pads, the field's column)
    float zoneLeft = 0, zoneRight = 0;  // the platforms after the canyon's long gap
  };

  /// Lays a location template from x0 and returns its launch columns and landing zone.
  Lanes LayLocation(Location location, float x0) {
    std::vector<QueueElement> q;
    LevelPreset::GetLocationQueue(location, 0, q);
    Lanes lanes;
    int longestGap = 0, gapStart = 0;
    for (int i = 0; i < int(q.size());) {
      const QueueElement& e = q[size_t(i)];
      bool gap = e.platformID == int(PlatformType::Shield) || e.platformID < 0;
      int j = i + 1;
      while (j < int(q.size()) && (q[size_t(j)].platformID == int(PlatformType::Shield) || q[size_t(j)].platformID < 0) == gap &&
             (gap || q[size_t(j)].platformID == e.platformID))
        ++j;
      if (gap) {
        if (j - i > longestGap) longestGap = j - i, gapStart = i;
      } else {
        LayRun(x0 + float(i), 0, j - i, PlatformType(e.platformID));
        for (int k = i; k < j; ++k) {
          if (e.platformID == int(PlatformType::Jump)) lanes.launch.push_back(k);
          if (auto* power = dynamic_cast<PowerUpSpawnSettings*>(q[size_t(k)].specialSpawnItem)) {
            Vector3 off = power->additionalPosition;
            Spawn("EnergyFieldPowerUp", {x0 + float(k) + off.x, off.y, 0});
            lanes.launch.push_back(k);
          }
        }
      }
      i = j;
    }
    int first = gapStart + longestGap, last = first;
    while (last + 1 < int(q.size()) && q[size_t(last + 1)].platformID == int(PlatformType::Normal)) ++last;
    lanes.zoneLeft = x0 + float(first) - 0.5f;
    lanes.zoneRight = x0 + float(last) + 0.5f;
    return lanes;
  }
};

TEST_F(FlightTableTest, EveryFlightLandsWhereTheLevelNeedsIt) {
  StartRun();
  Steps(1);
  const Vector2 hit = player->platformHitForce;
  struct Case {
    const char* what;
    float x0;                      // where its ground is laid
    Location location;             // None: a flat run (and a gap) of our own
    int launch;                    // which launch column (location cases)
    Vector2 start, velocity;       // the ball's start, relative to the launch column's top
    State state;
    float lo, hi;                  // where the next landing must be (absolute x; 0: the zone)
  };
  const float apex = hit.y * hit.y / (-2 * kGameGravity);
  const float normal = 2 * hit.y / -kGameGravity * hit.x;
  const Case cases[] = {
      // Combo platforms are 4 to 6 columns apart: a normal bounce goes at least the 4.
      {"normal bounce", 100, Location::None, 0, {5, 0.8f}, {0, -1}, State::Normal, 105 + 4.0f, 105 + 4.6f},
      // A tap's bounce from a run's last column clears the widest gap (7) of speed 1.
      {"tap bounce", 200, Location::None, 0, {10, 0.8f}, {0, -8}, State::Accelerating, 217.75f, 240},
      {"jump pad, first pad", 300, Location::JumpCanyon, 0, {0, 0.8f}, {0, -1}, State::Normal, 0, 0},
      {"jump pad, second pad", 400, Location::JumpCanyon, 1, {0, 0.8f}, {0, -1}, State::Normal, 0, 0},
      // The field is met on the way up from the column before it, low or at the apex.
      {"energy field, low pick-up", 500, Location::EnergyFieldCanyon, 0, {-1.5f, 0.6f}, {hit.x, 1}, State::Normal, 0, 0},
      {"energy field, high pick-up", 600, Location::EnergyFieldCanyon, 0, {-1.5f, 0.5f + apex}, {hit.x, 0}, State::Normal, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float launchX = c.x0, lo = c.lo, hi = c.hi;
    if (c.location == Location::None) {
      LayRun(c.x0, 0, 11, PlatformType::Normal);         // x0 .. x0 + 10
      LayRun(c.x0 + 18, 0, 30, PlatformType::Normal);    // after a gap of 7 columns
    } else {
      Lanes lanes = LayLocation(c.location, c.x0);
      ASSERT_GT(int(lanes.launch.size()), c.launch);
      launchX = c.x0 + float(lanes.launch[size_t(c.launch)]);
      lo = lanes.zoneLeft - 0.25f;  // a side hit starts 0.25 before a box
      hi = lanes.zoneRight + 0.3f;  // an edge landing still bounces up to 0.3 past it
    }
    Steps(1);
    Place({launchX + c.start.x, c.start.y}, c.velocity);
    player->state = c.state;
    player->inertiaCoef = 1;
    if (c.location != Location::EnergyFieldCanyon) {
      ASSERT_TRUE(StepUntilLanding()) << "the first landing";
    }
    if (c.location == Location::None && c.state == State::Normal) {
      // The normal bounce's period and height, measured to the next landing.
      float t0 = Now(), top = 0;
      float before = player->lastPlatfomrHitTime;
      while (player->lastPlatfomrHitTime == before && Now() - t0 < 3) {
        rt.Frame();
        top = std::max(top, body->position().y - 0.5f);
      }
      EXPECT_NEAR(Now() - t0, 2 * hit.y / -kGameGravity, 0.05f) << "period";
      EXPECT_NEAR(top, apex, 0.05f) << "height";
      EXPECT_NEAR(body->position().x - (launchX + c.start.x), normal, 0.15f) << "columns per bounce";
    } else {
      ASSERT_TRUE(StepUntilLanding(300)) << "the flight never lands";
    }
    float x = body->position().x;
    EXPECT_GE(x, lo);
    EXPECT_LE(x, hi);
    EXPECT_GT(body->position().y, 0.4f) << "on top, not against the side";
    EXPECT_GT(body->velocity().y, 0.5f * hit.y) << "a bounce, not a push over the edge";
  }
}

}  // namespace
