// BlockRecycler: keeps freed small blocks of memory by size class and hands them out again,
// so objects made and dropped all through play (handle tokens, routine frames) stop
// reaching the heap once their high-water mark is reached, scene reloads included.
//
// Blocks are sized in 32-byte classes up to kMaxBlock; larger ones (particle pools, long
// lists) in 4 KiB steps, kept on one list and reused by exact rounded size.
// Each thread keeps its own lists (they are freed when the thread ends); a block freed on
// another thread than the one that made it just joins that thread's list.
#pragma once

#include <cstddef>

namespace engine {

class BlockRecycler {
 public:
  static constexpr std::size_t kGranule = 32;
  static constexpr std::size_t kMaxBlock = 4096;

  /// A block of at least `size` bytes (suitably aligned for any ordinary type).
  static void* Allocate(std::size_t size);
  /// Gives back a block from Allocate with the same size.
  static void Free(void* block, std::size_t size) noexcept;
};

}  // namespace engine
