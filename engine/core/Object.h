// Object: the base of scene objects and components, and Handle<T>, the non-owning
// reference that reads as empty once its target is destroyed.
//
// A handle shares a small life token with its target. The token is made the first time
// a handle to the object is taken and outlives the object while handles remain, so
// "does the target still exist" is one pointer test. Tokens are not thread-safe:
// handles belong to the main thread, like the objects they point at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/ObjectName.h"

namespace engine {

class Object;

/// Shared between an object and the handles that point at it.
struct LifeToken {
  Object* target = nullptr;  // null once the object is destroyed
  uint32_t refs = 0;         // handles holding this token
  // Tokens come and go with every pooled and rebuilt object: their memory is recycled.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
};

class Object {
 public:
  Object() = default;
  explicit Object(std::string_view name) : name(name) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Game objects and components are made and dropped with every scene load and pool
  // refill: their memory is recycled by size instead of going back to the heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  /// Kept in recycled storage: objects are renamed and rebuilt with every pool refill.
  ObjectName name;

  /// Unique, increasing id of this object for the life of the process.
  uint64_t GetInstanceID() const { return instanceId_; }

  /// The token handles share; created on first use.
  LifeToken* AcquireToken();

 private:
  static uint64_t nextInstanceId_;
  uint64_t instanceId_ = ++nextInstanceId_;
  LifeToken* token_ = nullptr;
};

/// Non-owning reference to an Object of type T. Empty after the target is destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT: allows `handle = nullptr`
  Handle(T* target) {        // NOLINT: implicit, so handles read like references
    if (target) {
      token_ = static_cast<Object*>(const_cast<std::remove_const_t<T>*>(target))->AcquireToken();
      ptr_ = target;
      ++token_->refs;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.Get()) {}  // NOLINT
  Handle(const Handle& o) : token_(o.token_), ptr_(o.ptr_) {
    if (token_) ++token_->refs;
  }
  Handle(Handle&& o) noexcept : token_(o.token_), ptr_(o.ptr_) {
    o.token_ = nullptr;
    o.ptr_ = nullptr;
  }
  Handle& operator=(Handle o) noexcept {
    std::swap(token_, o.token_);
    std::swap(ptr_, o.ptr_);
    return *this;
  }
  ~Handle() { Release(); }

  /// The target, or null when it was destroyed or never set.
  T* Get() const { return token_ && token_->target ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() {
    Release();
    token_ = nullptr;
    ptr_ = nullptr;
  }

 private:
  void Release() {
    if (token_ && --token_->refs == 0 && !token_->target) delete token_;
  }
  LifeToken* token_ = nullptr;
  T* ptr_ = nullptr;
};

}  // namespace engine
