/*
 * Gives the current time as local-clock seconds by adding the zone's offset to UTC: at UTC+2 the
 * result is 7200 higher.
 */
#include "game/shell/TimeUtils.h"

#include <chrono>
#include <ctime>

double TimeUtils::GetCurrentUnixTimestamp() {
  if (clockForTests) return clockForTests();
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  long offset = 0;
  if (localtime_r(&t, &local)) offset = local.tm_gmtoff;
  const double utc = std::chrono::duration<double>(now.time_since_epoch()).count();
  return utc + double(offset);
}
