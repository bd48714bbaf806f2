// ScreenSettings: the target frame rate and the screen's sleep timeout.
#include "game/shell/ScreenSettings.h"

#include "engine/render/Screen.h"

int ScreenSettings::TargetFrameRate(unsigned numerator, unsigned denominator) const {
  // The division drops the fraction, so 59940/1000 gives 59. A zero in either part counts as an
  // unknown rate and selects the default, which also avoids dividing by zero.
  if (setFrameRateAutomatically && numerator != 0 && denominator != 0) return int(numerator / denominator);
  return int(defaultFrameRate);
}

void ScreenSettings::Initialise() const {
  engine::Screen::SetSleepTimeout(sleepTimeout);
  const engine::Screen::RefreshRate rate = engine::Screen::refreshRate();
  engine::Screen::SetTargetFrameRate(TargetFrameRate(rate.numerator, rate.denominator));
}

namespace {
bool ReadRate(const nlohmann::json& e, const char* key, ScreenSettings::AllowedFrameRates& out,
              engine::JsonReader& r) {
  int rate = int(out);
  if (!r.Int(e, key, rate, 30, 120)) return false;
  // The range check above lets 45 through; this one rejects it. out is assigned only after both,
  // so a rejected rate leaves the setting as it was.
  if (rate != 30 && rate != 60 && rate != 90 && rate != 120) {
    r.Push(key);
    r.Fail("must be 30, 60, 90 or 120, not " + std::to_string(rate));
    r.Pop();
    return false;
  }
  out = ScreenSettings::AllowedFrameRates(rate);
  return true;
}
}  // namespace

// The chain stops at the first failure, and fields read before it keep their new values.
bool ScreenSettings::LoadFields(const nlohmann::json& e, engine::JsonReader& r) {
  return r.IsObject(e, "the screen settings") &&
         r.Bool(e, "setFrameRateAutomatically", setFrameRateAutomatically) &&
         ReadRate(e, "defaultFrameRate", defaultFrameRate, r) &&
         ReadRate(e, "batterySaveFrameRate", batterySaveFrameRate, r) &&
         r.Int(e, "sleepTimeout", sleepTimeout, -1, 24 * 60);
}
