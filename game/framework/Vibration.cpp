/*
 * Forwards vibration requests to one device, which Device() picks afresh on every call, after
 * checking the vibration permission and, for timed and patterned requests, that something can
 * vibrate.
 */
#include "game/framework/Vibration.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Vibrator.h"
#include "game/framework/AudioController.h"

namespace {

// Not owned: whoever sets it through SetDevice keeps it alive until it is replaced or reset to
// null.
engine::Vibrator* override_ = nullptr;

engine::Vibrator& Device() { return override_ ? *override_ : engine::Vibrator::Platform(); }

// A phone, or a desktop controller that stands in for the vibrator.
bool CanVibrate() { return Device().IsOnMobile() || Device().HasVibrator(); }

}  // namespace

bool Vibration::IsOnMobile() { return Device().IsOnMobile(); }

void Vibration::Vibrate() {
  if (AudioController::IsVibrationEnabled()) Device().Vibrate(kDefaultMilliseconds);
}

void Vibration::Vibrate(int64_t milliseconds) {
  if (milliseconds <= 0 || !AudioController::IsVibrationEnabled() || !CanVibrate()) return;
  Device().Vibrate(milliseconds);
}

void Vibration::Vibrate(std::span<const int64_t> pattern, int repeat) {
  if (!AudioController::IsVibrationEnabled() || !CanVibrate()) return;
  const bool negative = std::any_of(pattern.begin(), pattern.end(), [](int64_t ms) { return ms < 0; });
  // A pattern of 4 lengths accepts a repeat from -1 to 3. The gates come first, so a malformed
  // pattern draws no warning while vibration is off.
  if (pattern.empty() || negative || repeat < -1 || repeat >= int(pattern.size())) {
    engine::Log::Warning("[Vibration]: a pattern needs lengths >= 0 and a repeat index inside it (or -1)");
    return;
  }
  Device().Vibrate(pattern, repeat);
}

bool Vibration::HasVibrator() { return Device().HasVibrator(); }

void Vibration::Cancel() { Device().Cancel(); }

void Vibration::SetDevice(engine::Vibrator* device) { override_ = device; }
