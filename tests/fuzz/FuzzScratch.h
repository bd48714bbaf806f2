// Shared set-up of the fuzz targets that read files from a directory: a scratch directory
// of their own, made once, and a quiet log.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace fuzz {

/// Makes "<prefix>_XXXXXX" on tmpfs where there is one (the loaders flush every write to
/// disk), else in /tmp, and quiets the log; its path, without a trailing slash. Aborts
/// when neither can be made.
inline std::string MakeScratchDir(const std::string& prefix) {
  std::string tmpl = "/dev/shm/" + prefix + "_XXXXXX";
  std::string fallback = "/tmp/" + prefix + "_XXXXXX";
  const char* made = mkdtemp(tmpl.data());
  if (!made) made = mkdtemp(fallback.data());
  if (!made) std::abort();
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  return std::string(made);
}

}  // namespace fuzz
