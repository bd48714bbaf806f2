// Vibration bridge: every vibration obeys the stored permission and asks the vibrator only
// when something can vibrate; bad patterns are refused before they reach the device.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Vibrator.h"
#include "game/framework/AudioController.h"
#include "game/framework/Vibration.h"

using engine::TestVibrator;
using Kind = TestVibrator::Request::Kind;

namespace {

// Vibration holds the device through a static setter, so the destructor body unsets it before the
// device member is destroyed.
struct VibrationTest : ::testing::Test {
  engine::Runtime rt;
  TestVibrator device;
  VibrationTest() { Vibration::SetDevice(&device); }
  ~VibrationTest() override { Vibration::SetDevice(nullptr); }

  /// Every kind of vibration request once.
  static void VibrateAllWays() {
    // The repeat argument of -1 names no element of the pattern and is accepted, unlike -2.
    const std::vector<int64_t> pattern{0, 100, 50, 100};
    Vibration::Vibrate();
    Vibration::Vibrate(100);
    Vibration::Vibrate(pattern, -1);
  }
};

// The rows show the rule: with permission, being mobile or having a vibrator is enough for all
// three requests. With neither, one of the two duration calls still gets through. Without
// permission nothing is asked for.
TEST_F(VibrationTest, VibrationsAreAskedForOnlyWhileAllowedAndSomethingCanVibrate) {
  struct Case {
    const char* name;
    bool mobile, hasVibrator, allowed;
    std::vector<Kind> asked;
  } cases[] = {
      {"phone, allowed", true, true, true, {Kind::Duration, Kind::Duration, Kind::Pattern}},
      {"phone without a vibrator, allowed", true, false, true, {Kind::Duration, Kind::Duration, Kind::Pattern}},
      {"desktop controller with rumble, allowed", false, true, true, {Kind::Duration, Kind::Duration, Kind::Pattern}},
      {"desktop without a controller, allowed", false, false, true, {Kind::Duration}},
      {"phone, vibration off", true, true, false, {}},
      {"desktop controller, vibration off", false, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning in place empties the request list but keeps the address registered with Vibration.
    device = TestVibrator();
    device.mobile = c.mobile;
    device.hasVibrator = c.hasVibrator;
    AudioController::SetVibrationState(c.allowed);
    VibrateAllWays();
    // The kinds are copied before Cancel appends a request of its own.
    std::vector<Kind> asked;
    for (const auto& r : device.requests) asked.push_back(r.kind);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(Vibration::IsOnMobile(), c.mobile);
    EXPECT_EQ(Vibration::HasVibrator(), c.hasVibrator);
    // Cancel stops whatever plays, whether or not vibration is allowed.
    Vibration::Cancel();
    // Fatal on purpose, since back() on an empty vector is undefined.
    ASSERT_FALSE(device.requests.empty());
    EXPECT_EQ(device.requests.back().kind, Kind::Cancel);
  }
}

TEST_F(VibrationTest, RequestsCarryTheirLengthAndPatternAndBadOnesAreRefused) {
  device.mobile = true;
  Vibration::Vibrate(100);
  Vibration::Vibrate();
  const std::vector<int64_t> pattern{0, 200, 100, 200};
  Vibration::Vibrate(pattern, 2);
  // Stops the test here if a request is missing, because the lines below index the first three.
  ASSERT_EQ(device.requests.size(), 3u);
  EXPECT_EQ(device.requests[0].milliseconds, 100);
  EXPECT_EQ(device.requests[1].milliseconds, Vibration::kDefaultMilliseconds);
  EXPECT_EQ(device.requests[2].pattern, pattern);
  // The repeat value is an index into the pattern: 2 is valid for these four entries, while 4 is
  // refused below.
  EXPECT_EQ(device.requests[2].repeat, 2);

  engine::LogCapture log;
  Vibration::Vibrate(0);
  Vibration::Vibrate(-5);
  const std::vector<int64_t> negative{0, -100};
  Vibration::Vibrate(negative, -1);
  Vibration::Vibrate(pattern, 4);   // past the end
  Vibration::Vibrate(pattern, -2);
  Vibration::Vibrate(std::span<const int64_t>(), -1);
  // None of the six bad calls adds to the three earlier requests. They log four warnings between
  // them, so not every refusal leaves a log line.
  EXPECT_EQ(device.requests.size(), 3u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);

  // A vibrator service that is gone answers that nothing can vibrate.
  device.mobile = false;
  device.failing = true;
  EXPECT_FALSE(Vibration::HasVibrator());
}

}  // namespace
