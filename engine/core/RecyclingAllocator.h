// RecyclingAllocator: a standard allocator over BlockRecycler, for the small containers
// that every pooled or rebuilt object fills again (its routines, its property block), so
// refilling them after a scene reload reuses memory instead of asking the heap.
#pragma once

#include <cstddef>

#include "engine/core/BlockRecycler.h"

namespace engine {

template <class T> struct RecyclingAllocator {
  using value_type = T;
  RecyclingAllocator() = default;
  template <class U> RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(BlockRecycler::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { BlockRecycler::Free(p, n * sizeof(T)); }
  template <class U> bool operator==(const RecyclingAllocator<U>&) const noexcept { return true; }
};

}  // namespace engine
