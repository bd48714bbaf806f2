// TimeUtils: wall-clock figures read the same way everywhere they are compared with
// stored or paced moments.
#pragma once

#include <functional>

class TimeUtils {
 public:
  /// Seconds since 1970-01-01 00:00 on the device's local clock (the local date and time
  /// counted as if it were UTC), with fractions.
  static double GetCurrentUnixTimestamp();

  /// Tests set a clock here (seconds, as above); empty reads the device's clock.
  static inline std::function<double()> clockForTests;
};
