// RecycledCallable: a callable whose copy inside a std::function lives in a BlockRecycler
// block. std::function keeps only small, trivially copyable callables inline; any other
// (one holding a counted reference, a weak pointer, more than two pointers' worth of
// values) it copies with a new-expression, which a class answers with its own operator
// new. Per-event callbacks wrapped this way (a tween's completion, a flying element's next
// step) stop reaching the heap once the recycler holds blocks of their size.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/core/BlockRecycler.h"

namespace engine {

template <class F> struct RecycledCallable : F {
  static void* operator new(std::size_t size) { return BlockRecycler::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { BlockRecycler::Free(block, size); }
};

/// The callable (a lambda, say) wrapped as a RecycledCallable, to hand to a std::function.
template <class F> RecycledCallable<std::decay_t<F>> Recycled(F&& f) {
  return RecycledCallable<std::decay_t<F>>{std::forward<F>(f)};
}

}  // namespace engine
