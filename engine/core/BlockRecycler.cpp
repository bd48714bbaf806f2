// BlockRecycler: per-thread free lists of small blocks by size class.
#include "engine/core/BlockRecycler.h"

#include <new>

namespace engine {

namespace {

// 4096 / 32 gives 128 classes: index 0 serves sizes up to 32, index 127 sizes 4065 to 4096.
constexpr std::size_t kClasses = BlockRecycler::kMaxBlock / BlockRecycler::kGranule;

// The link is written into the freed block's own first bytes, so the lists need no memory of their
// own.
struct FreeBlock {
  FreeBlock* next;
};

// A freed large block remembers its (rounded) size; they are few (particle pools, long
// lists), so one list searched by size serves them.
struct LargeBlock {
  LargeBlock* next;
  std::size_t size;
};

constexpr std::size_t kLargeGranule = 4096;

struct Lists {
  FreeBlock* heads[kClasses] = {};
  LargeBlock* large = nullptr;
  ~Lists() {
    for (FreeBlock*& head : heads)
      while (head) {
        FreeBlock* b = head;
        head = b->next;
        ::operator delete(static_cast<void*>(b));
      }
    while (large) {
      LargeBlock* b = large;
      large = b->next;
      ::operator delete(static_cast<void*>(b));
    }
  }
};

// Rounds up to whole 4 KiB steps: 5000 becomes 8192. Allocate and Free must round alike, or a
// block would never match again.
std::size_t LargeSizeOf(std::size_t size) { return (size + kLargeGranule - 1) / kLargeGranule * kLargeGranule; }

thread_local Lists gLists;

// Sizes 1 to 32 give 0 and 33 gives 64 / 32 - 1 = 1. Size 0 skips the subtraction, which would
// wrap below zero, and shares class 0.
std::size_t ClassOf(std::size_t size) {
  return (size + BlockRecycler::kGranule - 1) / BlockRecycler::kGranule - (size ? 1 : 0);
}

}  // namespace

void* BlockRecycler::Allocate(std::size_t size) {
  if (size > kMaxBlock) {
    const std::size_t rounded = LargeSizeOf(size);
    // Walking the links rather than the blocks lets the first block and a middle one be unhooked
    // the same way.
    for (LargeBlock** link = &gLists.large; *link; link = &(*link)->next)
      if ((*link)->size == rounded) {
        LargeBlock* b = *link;
        *link = b->next;
        return b;
      }
    return ::operator new(rounded);
  }
  const std::size_t c = ClassOf(size);
  if (FreeBlock* b = gLists.heads[c]) {
    gLists.heads[c] = b->next;
    return b;
  }
  // Takes the full class size, so the block can later serve any size of its class.
  return ::operator new((c + 1) * kGranule);
}

void BlockRecycler::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kMaxBlock) {
    auto* b = static_cast<LargeBlock*>(block);
    b->size = LargeSizeOf(size);
    b->next = gLists.large;
    gLists.large = b;
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  const std::size_t c = ClassOf(size);
  b->next = gLists.heads[c];
  gLists.heads[c] = b;
}

}  // namespace engine
