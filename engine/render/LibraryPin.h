// LibraryPin: keeps the GL driver loaded until exit in leak-checked builds.
//
// The leak checker runs at exit, after SDL and the GL loader have unloaded the driver and
// the windowing libraries SDL opened; the driver's few cached allocations then point into
// code that is no longer mapped, show as "<unknown module>", and no suppression by library
// name can match them. Pinning keeps those libraries mapped, so the report names them and
// the suppression file (scripts/lsan.supp) can set exactly them aside. Builds without
// AddressSanitizer pin nothing.
#pragma once

#include <string>
#include <vector>

namespace engine {

class LibraryPin {
 public:
  /// Notes the shared libraries loaded now.
  LibraryPin();
  /// Keeps every shared library loaded since the constructor mapped until the process
  /// exits (dlopen's RTLD_NODELETE); the count pinned (always 0 without AddressSanitizer).
  int PinNewlyLoaded() const;

 private:
  std::vector<std::string> before_;
};

}  // namespace engine
