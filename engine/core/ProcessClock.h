// ProcessClock: time since this process started, for start-up figures such as the time
// to the first drawn frame.
//
// On Linux the start is the kernel's record of the process (/proc/self/stat), so the
// figure includes loading the program and its libraries; the kernel keeps it in clock
// ticks (10 ms), and the start is rounded down, so figures err long by under one tick.
// Elsewhere, and if /proc can't be read, the start is the first static initialiser of
// the engine library.
#pragma once

namespace engine {

class ProcessClock {
 public:
  /// Seconds since the process started.
  static double SecondsSinceStart();
};

}  // namespace engine
