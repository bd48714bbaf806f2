// SpawnItemRing: reusable items for generated columns. Items are handed out round-robin
// from a fixed number of slots, made on first use and reused once the ring wraps, so a
// long run allocates none in steady play. An item stays valid for the next `capacity - 1`
// hand-outs of its ring, far longer than any column waits in the spawn buffer.
#pragma once

#include <memory>
#include <utility>
#include <vector>

template <class T>
class SpawnItemRing {
 public:
  explicit SpawnItemRing(size_t capacity = 256) : capacity_(capacity) {}

  /// The next slot, set to T(args...).
  template <class... Args>
  T* Next(Args&&... args) {
    if (items_.size() < capacity_) {
      items_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
      return items_.back().get();
    }
    T* item = items_[next_].get();
    *item = T(std::forward<Args>(args)...);
    next_ = (next_ + 1) % capacity_;
    return item;
  }
  size_t size() const { return items_.size(); }

 private:
  size_t capacity_;
  size_t next_ = 0;
  std::vector<std::unique_ptr<T>> items_;
};
