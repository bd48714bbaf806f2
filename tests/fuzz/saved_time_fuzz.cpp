// Fuzz target: the "yyyy-MM-dd HH:mm:ss" reading of a stored local date and time (the save
// record's stamps, the energy clock's last save). Any text either is refused or reads as
// a date that writes back as exactly that text (in UTC, where no hour is skipped).
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "game/shell/GlobalSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool utc = [] {
    setenv("TZ", "UTC", 1);
    tzset();
    return true;
  }();
  (void)utc;
  const std::string text(reinterpret_cast<const char*>(data), size);
  SaveDateTime parsed;
  if (!ParseLocalDateTime(text, parsed)) return 0;
  if (FormatLocalDateTime(parsed) != text) __builtin_trap();
  return 0;
}
