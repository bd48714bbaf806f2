/*
 * Compares the libraries loaded at construction with those loaded when PinNewlyLoaded runs, and
 * marks the new ones to stay mapped. Construct the object before the driver loads, and pin while
 * its libraries are still loaded.
 */
#include "engine/render/LibraryPin.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
// GCC signals AddressSanitizer with a macro, Clang through __has_feature.
#define POGO_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POGO_LEAK_CHECKED 1
#endif
#endif

namespace engine {

namespace {
[[maybe_unused]] std::vector<std::string> LoadedLibraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        // Keeps absolute paths only, which skips the main program's empty name.
        if (info->dlpi_name && info->dlpi_name[0] == '/')
          static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
        // A non-zero result would end the iteration early.
        return 0;
      },
      &names);
  // PinNewlyLoaded's binary search needs sorted names.
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

#ifdef POGO_LEAK_CHECKED
LibraryPin::LibraryPin() : before_(LoadedLibraries()) {}

int LibraryPin::PinNewlyLoaded() const {
  int pinned = 0;
  for (const std::string& name : LoadedLibraries()) {
    if (std::binary_search(before_.begin(), before_.end(), name)) continue;
    // NOLOAD: only a library already mapped; NODELETE sticks to it past our dlclose.
    if (void* h = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) {
      dlclose(h);
      ++pinned;
    }
  }
  return pinned;
}
#else
LibraryPin::LibraryPin() = default;
int LibraryPin::PinNewlyLoaded() const { return 0; }
#endif

}  // namespace engine
