// ComponentCast: dynamic_cast from Component to T, remembered per concrete type.
//
// GetComponent<T> and the per-frame walks over components ask "is this a T?" of every
// component they pass. dynamic_cast answers by walking the class tree and comparing type
// names as strings, hundreds of instructions for a miss. The answer (and, for a hit, the
// pointer adjustment) depends only on the component's concrete type, so each thread keeps
// the last few answers per T, keyed by that type's type_info.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

template <class T, class From> T* ComponentCast(From* c) {
  if constexpr (std::is_base_of_v<T, From>) {
    return c;
  } else {
    if (!c) return nullptr;
    struct Answer {
      const std::type_info* type = nullptr;
      std::ptrdiff_t offset = 0;  // from c to the T within it
      bool isT = false;
    };
    constexpr size_t kAnswers = 8;
    static thread_local std::array<Answer, kAnswers> answers{};
    static thread_local size_t next = 0;
    const std::type_info* type = &typeid(*c);
    using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
    for (const Answer& a : answers)
      if (a.type == type) return a.isT ? reinterpret_cast<T*>(reinterpret_cast<Byte*>(c) + a.offset) : nullptr;
    T* t = dynamic_cast<T*>(c);
    Answer& a = answers[next];
    next = (next + 1) % kAnswers;
    a.type = type;
    a.isT = t != nullptr;
    a.offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
    return t;
  }
}

}  // namespace engine
