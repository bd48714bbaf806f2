#include "engine/core/Paths.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::string gData;
std::string gAssets;

std::string WithSlash(std::string p) {
  if (!p.empty() && p.back() != '/') p += '/';
  return p;
}

std::string FindAssets() {
  namespace fs = std::filesystem;
  std::string base;
  if (char* b = SDL_GetBasePath()) {
    base = b;
    SDL_free(b);
  }
  std::error_code ec;
  for (const std::string& candidate : {base + "assets", base + "../assets"})
    if (!base.empty() && fs::is_directory(candidate, ec))
      return WithSlash(fs::weakly_canonical(candidate, ec).string());
#ifdef POGO_SOURCE_ASSETS
  return WithSlash(POGO_SOURCE_ASSETS);
#else
  return "assets/";
#endif
}
}  // namespace

const std::string& Paths::persistentDataPath() {
  if (gData.empty()) {
    if (char* p = SDL_GetPrefPath("tarnwick", "pogovale")) {
      gData = WithSlash(p);
      SDL_free(p);
    } else {
      gData = "./";
      Log::Warning(std::string("Paths - no per-user data directory (") + SDL_GetError() +
                   "); using the working directory");
    }
  }
  return gData;
}

bool Paths::SetPersistentDataPath(const std::string& directory) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (directory.empty()) {
    Log::Error("Paths - the data directory can't be an empty path");
    return false;
  }
  fs::create_directories(directory, ec);
  std::error_code ec2;
  if (!fs::is_directory(directory, ec2)) {
    std::string why = fs::exists(directory, ec2) ? "it exists and is not a directory"
                      : ec                       ? ec.message()
                                                 : "it could not be made";
    Log::Error("Paths - can't create the data directory " + directory + ": " + why);
    return false;
  }
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    Log::Error("Paths - can't use the data directory " + directory + ": " + std::strerror(errno));
    return false;
  }
  gData = WithSlash(directory);
  return true;
}

const std::string& Paths::assetsPath() {
  if (gAssets.empty()) gAssets = FindAssets();
  return gAssets;
}

void Paths::SetAssetsPath(const std::string& directory) { gAssets = WithSlash(directory); }

bool Paths::CreateDirectories(const std::string& directory) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  return std::filesystem::is_directory(directory, ec);
}

}  // namespace engine
