#include "bench/support/AllocCounter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<uint64_t> gCount{0};
std::atomic<uint64_t> gBytes{0};
std::atomic<uint64_t> gMainCount{0};
std::atomic<bench::AllocationHook> gHook{nullptr};
thread_local bool gInHook = false;
thread_local bool gIsMain = false;

void CountOne(std::size_t size) {
  gCount.fetch_add(1, std::memory_order_relaxed);
  gBytes.fetch_add(size, std::memory_order_relaxed);
  if (gIsMain) gMainCount.fetch_add(1, std::memory_order_relaxed);
}

void CallHook(std::size_t size) {
  bench::AllocationHook hook = gHook.load(std::memory_order_relaxed);
  if (!hook || gInHook || !gIsMain) return;
  gInHook = true;
  hook(size);
  gInHook = false;
}

void* CountedAlloc(std::size_t size) {
  CountOne(size);
  CallHook(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
  CountOne(size);
  CallHook(size);
  std::size_t a = static_cast<std::size_t>(align);
  std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void* operator new(std::size_t size, std::align_val_t a) { return CountedAlignedAlloc(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return CountedAlignedAlloc(size, a); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  CountOne(size);
  CallHook(size);  // std::stable_sort's scratch buffer comes this way
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace bench {

uint64_t AllocationCount() { return gCount.load(std::memory_order_relaxed); }
uint64_t MainThreadAllocationCount() { return gMainCount.load(std::memory_order_relaxed); }
void MarkMainThread() { gIsMain = true; }
void SetAllocationHook(AllocationHook hook) { gHook.store(hook, std::memory_order_relaxed); }
uint64_t AllocatedBytes() { return gBytes.load(std::memory_order_relaxed); }

long PeakRssKiB() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) {
      kib = std::strtol(line + 6, nullptr, 10);
      break;
    }
  }
  std::fclose(f);
  return kib;
}

long CurrentRssKiB() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
  std::fclose(f);
  return kib;
}

}  // namespace bench
