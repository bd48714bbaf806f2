// UIEvent: a list of callbacks a widget raises (a click, a changed value), with explicit
// subscribe and unsubscribe.
//
// Listeners may add or remove listeners (themselves included) while the event is being
// raised: removed ones are not called again, added ones are called from the next raise.
#pragma once

#include <deque>
#include <functional>
#include <utility>

#include "engine/core/RecyclingAllocator.h"

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Subscribes a callback; returns an id for RemoveListener.
  int AddListener(Listener fn) {
    const int id = nextId_++;
    entries_.push_back(Entry{id, std::move(fn)});
    return id;
  }
  /// Unsubscribes the callback with that id (unknown ids are ignored).
  void RemoveListener(int id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->id == id) {
        if (depth_ > 0) {
          it->id = 0;  // erased once the raise is over
          pendingErase_ = true;
        } else {
          entries_.erase(it);
        }
        return;
      }
  }
  void RemoveAllListeners() {
    if (depth_ > 0) {
      for (Entry& e : entries_) e.id = 0;
      pendingErase_ = true;
    } else {
      entries_.clear();
    }
  }
  int listenerCount() const {
    int n = 0;
    for (const Entry& e : entries_) n += e.id != 0;
    return n;
  }
  /// Calls every listener in subscription order.
  void Invoke(Args... args) {
    ++depth_;
    const size_t count = entries_.size();  // listeners added now wait for the next raise
    for (size_t i = 0; i < count; ++i)
      if (entries_[i].id != 0 && entries_[i].fn) entries_[i].fn(args...);
    if (--depth_ == 0 && pendingErase_) {
      pendingErase_ = false;
      for (auto it = entries_.begin(); it != entries_.end();)
        it = it->id == 0 ? entries_.erase(it) : it + 1;
    }
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  // Stable references while a listener runs. Recycled: an empty deque already holds a
  // block, and every button of every scene build has an event.
  std::deque<Entry, RecyclingAllocator<Entry>> entries_;
  int nextId_ = 1;
  int depth_ = 0;
  bool pendingErase_ = false;
};

}  // namespace engine
