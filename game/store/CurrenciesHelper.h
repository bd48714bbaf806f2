// CurrenciesHelper: the short number format of amounts on labels ("1.5K", "2.15B").
#pragma once

#include <string>

class CurrenciesHelper {
 public:
  /// Suffixes by thousands: none, thousand, million, billion, trillion, quadrillion.
  static constexpr const char* DIGITS[6] = {"", "K", "M", "B", "T", "Qa"};

  /// Below 1000 (negative values too) the plain number; otherwise the value in its
  /// largest whole thousand step with up to three significant digits and that step's
  /// suffix, trailing zero decimals dropped: 1500 -> "1.5K", 1234567 -> "1.23M". The
  /// decimal separator is the C locale's ".".
  static std::string Format(int value);
  /// The suffix at index for 0 <= index < 6, else the empty string.
  static std::string GetDigits(int index);
};
