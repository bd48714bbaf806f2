// Vibrator: the device's vibrator behind one small interface, so a phone's service, a game
// controller's rumble or a test double can stand behind the game's Vibration bridge.
//
// Platform() is the platform's own: Android's vibrator service on Android (through SDL's
// access to the Java side), and on the desktop the rumble of connected game controllers.
// TestVibrator records what it is asked and can be switched to a phone, to having no
// vibrator, or to failing. All calls belong to the main thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Vibrator {
 public:
  virtual ~Vibrator() = default;

  /// The platform is a phone (Android or iPhone).
  virtual bool IsOnMobile() const = 0;
  /// Something can vibrate now: the phone's vibrator, or a connected controller with rumble.
  virtual bool HasVibrator() = 0;
  /// Vibrates for milliseconds (> 0).
  virtual void Vibrate(int64_t milliseconds) = 0;
  /// Plays a pattern of alternating pause and vibration lengths in milliseconds, starting
  /// with a pause; after the last entry it starts over at index repeat (-1: plays once).
  virtual void Vibrate(std::span<const int64_t> pattern, int repeat) = 0;
  /// Stops any vibration and pattern now.
  virtual void Cancel() = 0;

  /// The platform's vibrator (lives as long as the process).
  static Vibrator& Platform();
};

/// A vibrator for tests: records every request and answers as it is switched.
class TestVibrator : public Vibrator {
 public:
  struct Request {
    enum class Kind { Duration, Pattern, Cancel } kind;
    int64_t milliseconds = 0;
    std::vector<int64_t> pattern;
    int repeat = -1;
  };

  bool mobile = false;
  bool hasVibrator = true;
  /// While set, requests are refused (a vibrator service that is gone) and not recorded.
  bool failing = false;
  std::vector<Request> requests;

  bool IsOnMobile() const override { return mobile; }
  bool HasVibrator() override { return hasVibrator && !failing; }
  void Vibrate(int64_t milliseconds) override {
    if (!failing) requests.push_back({Request::Kind::Duration, milliseconds, {}, -1});
  }
  void Vibrate(std::span<const int64_t> pattern, int repeat) override {
    if (!failing) requests.push_back({Request::Kind::Pattern, 0, {pattern.begin(), pattern.end()}, repeat});
  }
  void Cancel() override {
    if (!failing) requests.push_back({Request::Kind::Cancel, 0, {}, -1});
  }
};

}  // namespace engine
