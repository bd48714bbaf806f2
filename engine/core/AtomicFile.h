// AtomicFile: a file replaced as a whole or not at all. The bytes go to "<path>.tmp",
// which is flushed to the disk and renamed over the path; the directory is flushed so the
// rename survives a power loss. A reader sees the old file or the new one, never a part.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// Writes bytes to path atomically. Returns false and fills error on failure; the old
/// file is then left untouched and no temporary is left behind.
bool WriteFileAtomically(const std::string& path, const void* bytes, size_t size,
                         std::string* error = nullptr);
bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         std::string* error = nullptr);

}  // namespace engine
