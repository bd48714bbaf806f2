// ContactMap: an open-addressing hash map from a Box2D contact to the index of our record
// of it. It only allocates when it grows, so a steady simulation allocates nothing.
// Internal to engine/physics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class ContactMap {
 public:
  ContactMap() { slots_.resize(64); }
  void Insert(const void* key, int value);
  /// The value for key, or -1.
  int Find(const void* key) const;
  /// Removes key and returns its value, or -1 when absent.
  int Remove(const void* key);
  size_t size() const { return count_; }

 private:
  struct Slot {
    const void* key = nullptr;
    int value = -1;
  };
  size_t Home(const void* key) const {
    uint64_t h = reinterpret_cast<uintptr_t>(key) >> 4;
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (slots_.size() - 1);
  }
  void Grow();

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace engine
