// BlockRecycler: per-thread free lists of small blocks by size class.
#include "engine/core/BlockRecycler.h"

#include <new>

namespace engine {

namespace {

constexpr std::size_t kClasses = BlockRecycler::kMaxBlock / BlockRecycler::kGranule;

struct FreeBlock {
  FreeBlock* next;
};

struct Lists {
  FreeBlock* heads[kClasses] = {};
  ~Lists() {
    for (FreeBlock*& head : heads)
      while (head) {
        FreeBlock* b = head;
        head = b->next;
        ::operator delete(static_cast<void*>(b));
      }
  }
};

thread_local Lists gLists;

std::size_t ClassOf(std::size_t size) {
  return (size + BlockRecycler::kGranule - 1) / BlockRecycler::kGranule - (size ? 1 : 0);
}

}  // namespace

void* BlockRecycler::Allocate(std::size_t size) {
  if (size > kMaxBlock) return ::operator new(size);
  const std::size_t c = ClassOf(size);
  if (FreeBlock* b = gLists.heads[c]) {
    gLists.heads[c] = b->next;
    return b;
  }
  return ::operator new((c + 1) * kGranule);
}

void BlockRecycler::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kMaxBlock) {
    ::operator delete(block);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  const std::size_t c = ClassOf(size);
  b->next = gLists.heads[c];
  gLists.heads[c] = b;
}

}  // namespace engine
