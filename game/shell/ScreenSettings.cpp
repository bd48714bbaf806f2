// ScreenSettings: the target frame rate and the screen's sleep timeout.
#include "game/shell/ScreenSettings.h"

#include "engine/render/Screen.h"

int ScreenSettings::TargetFrameRate(unsigned numerator, unsigned denominator) const {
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
              std::string& error) {
  if (!e.contains(key)) return true;
  const nlohmann::json& v = e[key];
  if (v.is_number_integer())
    for (int r : {30, 60, 90, 120})
      if (v.get<long long>() == r) {
        out = ScreenSettings::AllowedFrameRates(r);
        return true;
      }
  error = std::string("\"") + key + "\" must be 30, 60, 90 or 120";
  return false;
}
}  // namespace

bool ScreenSettings::LoadFields(const nlohmann::json& e, std::string& error) {
  if (!e.is_object()) {
    error = "\"screenSettings\" must be an object";
    return false;
  }
  if (e.contains("setFrameRateAutomatically")) {
    if (!e["setFrameRateAutomatically"].is_boolean()) {
      error = "\"setFrameRateAutomatically\" must be true or false";
      return false;
    }
    setFrameRateAutomatically = e["setFrameRateAutomatically"].get<bool>();
  }
  if (!ReadRate(e, "defaultFrameRate", defaultFrameRate, error) ||
      !ReadRate(e, "batterySaveFrameRate", batterySaveFrameRate, error))
    return false;
  if (e.contains("sleepTimeout")) {
    const nlohmann::json& v = e["sleepTimeout"];
    if (!v.is_number_integer() || v.get<long long>() < -1 || v.get<long long>() > 24 * 60) {
      error = "\"sleepTimeout\" must be -1 (never) or minutes up to 1440";
      return false;
    }
    sleepTimeout = v.get<int>();
  }
  return true;
}
