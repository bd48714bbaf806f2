// HeapTrim: occasional malloc_trim in idle time (see HeapTrim.h).
#include "engine/core/HeapTrim.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

bool HeapTrim::TrimIfDue(double now, double spareSeconds) {
  if (spareSeconds < kSpareSeconds) return false;
  if (last_ >= 0 && now - last_ < kEverySeconds) return false;
  last_ = now;
  return TrimNow();
}

bool HeapTrim::TrimNow() {
#if defined(__GLIBC__)
  malloc_trim(0);
  return true;
#else
  return false;
#endif
}

}  // namespace engine
