// ContactMap: linear probing with backward-shift deletion (no tombstones).
#include "engine/physics/ContactMap.h"

namespace engine {

void ContactMap::Insert(const void* key, int value) {
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  size_t mask = slots_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    if (slots_[i].key == key || slots_[i].key == nullptr) {
      if (slots_[i].key == nullptr) ++count_;
      slots_[i] = {key, value};
      return;
    }
  }
}

int ContactMap::Find(const void* key) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    if (slots_[i].key == key) return slots_[i].value;
    if (slots_[i].key == nullptr) return -1;
  }
}

int ContactMap::Remove(const void* key) {
  size_t mask = slots_.size() - 1;
  size_t i = Home(key);
  for (;; i = (i + 1) & mask) {
    if (slots_[i].key == nullptr) return -1;
    if (slots_[i].key == key) break;
  }
  int value = slots_[i].value;
  // Shift later members of the probe run back over the hole.
  size_t hole = i;
  for (size_t j = (i + 1) & mask; slots_[j].key != nullptr; j = (j + 1) & mask) {
    size_t home = Home(slots_[j].key);
    // Move j into the hole unless its home lies cyclically in (hole, j].
    bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (!stays) {
      slots_[hole] = slots_[j];
      hole = j;
    }
  }
  slots_[hole] = Slot{};
  --count_;
  return value;
}

void ContactMap::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.resize(old.size() * 2);
  count_ = 0;
  for (const Slot& s : old)
    if (s.key) Insert(s.key, s.value);
}

}  // namespace engine
