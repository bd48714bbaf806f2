// TypeName<T>() and TypeName(typeid(x)): the readable C++ name of a type, for log lines.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

/// The readable name of a run-time type.
inline std::string TypeName(const std::type_info& type) {
  const char* mangled = type.name();
  int status = 0;
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string result = (status == 0 && readable) ? readable : mangled;
  std::free(readable);
  return result;
}

template <class T>
std::string TypeName() {
  return TypeName(typeid(T));
}
