// SpawnItemRing: reusable items for generated columns. Items are handed out round-robin
// from a fixed number of slots, filled on first use and reused once the ring wraps. The
// slots' memory is taken in one piece when the ring is made (with the scene), so play
// allocates none, even while the ring first fills. An item stays valid for the next `capacity - 1`
// hand-outs of its ring, far longer than any column waits in the spawn buffer.
#pragma once

#include <optional>
#include <utility>
#include <vector>

template <class T>
class SpawnItemRing {
 public:
  explicit SpawnItemRing(size_t capacity = 256) : capacity_(capacity), items_(capacity) {}

  /// The next slot, set to T(args...).
  template <class... Args>
  T* Next(Args&&... args) {
    if (made_ < capacity_) {
      items_[made_].emplace(std::forward<Args>(args)...);
      return &*items_[made_++];
    }
    T* item = &*items_[next_];
    *item = T(std::forward<Args>(args)...);
    next_ = (next_ + 1) % capacity_;
    return item;
  }
  size_t size() const { return made_; }

 private:
  size_t capacity_;
  size_t next_ = 0;
  size_t made_ = 0;
  std::vector<std::optional<T>> items_;  // never resized: handed-out items stay put
};
