// Clocks that drive the frame loop: a real clock for windows, a stepped clock for
// headless runs and tests (each frame is exactly the same length).
#pragma once

#include <chrono>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since the clock was made.
  virtual double Now() = 0;
  /// Called by the runtime when a frame starts; stepped clocks advance here.
  virtual void OnFrameStart() {}
};

class RealClock final : public Clock {
 public:
  double Now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

/// Advances by a fixed frame time at each frame start; tests may also Advance it by hand.
class SteppedClock final : public Clock {
 public:
  explicit SteppedClock(double frameSeconds = 1.0 / 60.0) : frame_(frameSeconds) {}
  double Now() override { return now_; }
  void OnFrameStart() override { now_ += frame_; }
  void SetFrameTime(double seconds) { frame_ = seconds; }
  double frameTime() const { return frame_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double frame_;
  double now_ = 0;
};

}  // namespace engine
