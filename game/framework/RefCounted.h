// RefCounted and Ref<T>: intrusive reference counting for framework objects that are
// shared between the engine and the code that started them (tween cases, collections).
//
// The engine keeps a Ref while a case sits in one of its lists; callers keep a Ref when
// they want to query or kill the case later. The object is freed when the last Ref goes.
// Main thread only: counts are plain integers.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted() = default;

  void AddRef() const { ++refs_; }
  void Release() const {
    if (--refs_ == 0) delete this;
  }
  uint32_t RefCount() const { return refs_; }

 private:
  mutable uint32_t refs_ = 0;
};

/// Owning reference to a RefCounted object; converts from and compares with raw pointers.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: allows `ref = nullptr`
  Ref(T* p) : p_(p) {     // NOLINT: implicit, so a started case can be stored directly
    if (p_) p_->AddRef();
  }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.get()) {}  // NOLINT
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ref() {
    if (p_) p_->Release();
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  operator T*() const { return p_; }  // NOLINT: reads like the reference it stands for
  void Reset() { *this = Ref(); }

 private:
  T* p_ = nullptr;
};
