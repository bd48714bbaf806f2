// CurrenciesHelper: the short number format.
#include "game/store/CurrenciesHelper.h"

#include <cmath>

#include <fmt/format.h>

std::string CurrenciesHelper::Format(int value) {
  if (value < 1000) return std::to_string(value);
  // The steps are taken on a 32-bit float, as the amount is shown on a label: the
  // rounding below is that of the float's fixed-point text.
  float f = static_cast<float>(value);
  int n = 0;
  do {
    f /= 1000.0f;
    ++n;
  } while (f >= 1000.0f);

  std::string text;
  if (f >= 100.0f) {
    text = fmt::format("{:.0f}", std::floor(f));
  } else if (f >= 10.0f) {
    text = fmt::format("{:.1f}", f);
    if (text.back() == '0') text.resize(text.size() - 2);
  } else {
    text = fmt::format("{:.2f}", f);
    if (text.back() == '0') {
      text.pop_back();
      if (text.back() == '0') text.resize(text.size() - 2);
    }
  }
  return text + GetDigits(n);
}

std::string CurrenciesHelper::GetDigits(int index) {
  return index >= 0 && index < 6 ? DIGITS[index] : "";
}
