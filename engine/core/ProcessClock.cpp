#include "engine/core/ProcessClock.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#if defined(__linux__)
#include <time.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

using Steady = std::chrono::steady_clock;

// Taken while static objects are made, before main.
const Steady::time_point gStaticStart = Steady::now();

#if defined(__linux__)
// Seconds from the process's start to now by the kernel's boot-time clock, or a negative
// number when the record can't be read.
double KernelSecondsSinceStart() {
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return -1;
  char buf[1024];
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = '\0';
  // The command name (field 2) may hold spaces and brackets: fields count from its last ')'.
  const char* p = std::strrchr(buf, ')');
  if (!p) return -1;
  unsigned long long startTicks = 0;
  // Fields 3..21 come before the start time (field 22).
  if (std::sscanf(p + 2,
                  "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                  &startTicks) != 1)
    return -1;
  const long hz = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  const double since = double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - double(startTicks) / double(hz);
  return since >= 0 ? since : -1;
}
#endif

}  // namespace

double ProcessClock::SecondsSinceStart() {
  const double sinceStatic = std::chrono::duration<double>(Steady::now() - gStaticStart).count();
#if defined(__linux__)
  // Never less than the static figure (a tick-rounded start is at or before the true one).
  const double kernel = KernelSecondsSinceStart();
  if (kernel >= sinceStatic) return kernel;
#endif
  return sinceStatic;
}

}  // namespace engine
