// Counting allocator for benchmarks: every global operator new in a benchmark binary
// bumps a counter, so a benchmark can report heap allocations per frame. Also the
// process's resident memory, peak and current, for the benchmarks that report it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

/// Heap allocations made by this process so far.
uint64_t AllocationCount();
/// Heap allocations made so far by the thread that called MarkMainThread (the game's
/// main thread), leaving out worker threads such as the save writer.
uint64_t MainThreadAllocationCount();
/// Marks the calling thread as the main thread for MainThreadAllocationCount and the hook.
void MarkMainThread();
/// Bytes requested from the heap so far.
uint64_t AllocatedBytes();
/// Called on every main-thread allocation while set (for tracing where allocations come from);
/// the hook must not allocate.
using AllocationHook = void (*)(std::size_t size);
void SetAllocationHook(AllocationHook hook);
/// Peak resident set size of the process in KiB (from /proc/self/status).
long PeakRssKiB();
/// Resident set size of the process now in KiB (VmRSS), 0 where /proc can't be read.
long CurrentRssKiB();

}  // namespace bench
