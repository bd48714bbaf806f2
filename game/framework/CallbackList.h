// CallbackList: an ordered list of parameterless callbacks that keeps its first two
// entries inline, so the common one-callback case allocates nothing beyond what the
// callable itself needs.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class CallbackList {
 public:
  using Callback = std::function<void()>;

  void Add(Callback cb) {
    if (count_ < kInline)
      inline_[count_] = std::move(cb);
    else
      spill_.push_back(std::move(cb));
    ++count_;
  }
  int size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Callback& operator[](int i) {
    return i < kInline ? inline_[i] : spill_[static_cast<size_t>(i - kInline)];
  }
  void Clear() {
    for (auto& c : inline_) c = nullptr;
    spill_.clear();
    count_ = 0;
  }
  /// Calls every callback in the order added; empty entries are skipped.
  void InvokeAll() {
    for (int i = 0; i < count_; ++i) {
      Callback& cb = (*this)[i];
      if (cb) cb();
    }
  }

 private:
  static constexpr int kInline = 2;
  Callback inline_[kInline];
  std::vector<Callback> spill_;
  int count_ = 0;
};
