// HeapTrim: hands the C library's free heap pages back to the system now and then, in
// time the frame would otherwise spend waiting.
//
// Freed memory stays in the allocator's arenas, resident, until it is reused. The GL
// driver compiles shader variants during play and frees megabytes of working memory after
// each, so the process's resident size creeps up though what is live stays flat. A trim
// (glibc's malloc_trim) returns whole free pages inside the arenas; it takes 0.2-1 ms, so
// it runs at most every few seconds and only when the caller has that time to spare.
// Where the C library has no trim it does nothing.
#pragma once

namespace engine {

class HeapTrim {
 public:
  /// Seconds between trims at most.
  static constexpr double kEverySeconds = 2.0;
  /// Spare time a caller needs before it asks for a trim (the slowest trim seen, doubled).
  static constexpr double kSpareSeconds = 0.002;

  /// Trims when kEverySeconds passed since the last trim (`now` in seconds on any steady
  /// clock) and `spareSeconds` (time left before the caller's deadline) is at least
  /// kSpareSeconds. Returns true when it trimmed.
  bool TrimIfDue(double now, double spareSeconds);

  /// Gives the free pages back at once; false where the C library can't.
  static bool TrimNow();

 private:
  double last_ = -1;
};

}  // namespace engine
