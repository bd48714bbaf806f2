// Vibration: the game's bridge to the device's vibrator. Every vibration obeys the
// vibration permission (AudioController::IsVibrationEnabled); Cancel does not consult it.
//
// On a phone the platform's vibrator service vibrates; on the desktop a connected game
// controller with rumble stands in for it, so the timed and patterned vibrations are
// gated on "a phone, or a controller that can rumble" rather than on a phone alone.
// Nothing in the game vibrates yet; the bridge is here for callers that want it.
#pragma once

#include <cstdint>
#include <span>

namespace engine {
class Vibrator;
}

class Vibration {
 public:
  /// Length of the plain Vibrate() in milliseconds.
  static constexpr int64_t kDefaultMilliseconds = 400;

  /// The platform is Android or iPhone.
  static bool IsOnMobile();
  /// The device's default vibration, when vibration is allowed.
  static void Vibrate();
  /// Vibrates for milliseconds (> 0) when vibration is allowed and something can vibrate.
  static void Vibrate(int64_t milliseconds);
  /// Plays pattern (alternating pause and vibration lengths in milliseconds, each >= 0),
  /// starting over at index repeat after its end (-1: once), under the same gates. A
  /// pattern with a negative length or a repeat index outside it is refused with a warning.
  static void Vibrate(std::span<const int64_t> pattern, int repeat);
  /// A phone's vibrator, or on the desktop a connected controller that can rumble.
  static bool HasVibrator();
  /// Stops any vibration now.
  static void Cancel();

  /// Puts a vibrator in place of the platform's (tests); null restores the platform's.
  static void SetDevice(engine::Vibrator* device);
};
