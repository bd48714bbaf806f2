// TypeName<T>(): the readable C++ name of a type, for log lines.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

template <class T>
std::string TypeName() {
  const char* mangled = typeid(T).name();
  int status = 0;
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string result = (status == 0 && readable) ? readable : mangled;
  std::free(readable);
  return result;
}
