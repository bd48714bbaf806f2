/*
 * Resolves the data and assets directories and caches each as a string ending in '/', so a file
 * name can be appended directly. A getter does its lookup only while its cache is empty, and a
 * setter fills the cache beforehand or replaces it later. The caches are plain globals without a
 * lock. FindAssets leaves them alone and works from its arguments and the disk.
 */
#include "engine/core/Paths.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Empty means not resolved yet. The fallbacks below therefore store a non-empty path, so a failed
// lookup and its log message are not repeated on each call.
std::string gData;
std::string gAssets;

std::string WithSlash(std::string p) {
  if (!p.empty() && p.back() != '/') p += '/';
  return p;
}

// Where the install step put the data files; a binary copied out of an installed tree
// still finds them there.
#ifdef POGO_INSTALL_DATADIR
constexpr const char* kInstalledAssets = POGO_INSTALL_DATADIR;
#else
constexpr const char* kInstalledAssets = "";
#endif

// Empty when SDL can't tell the directory; FindAssets then skips the three places relative to the
// binary.
std::string BinaryDir() {
  std::string base;
  if (char* b = SDL_GetBasePath()) {
    base = b;
    SDL_free(b);
  }
  return base;
}

std::string LocateAssets() {
  std::vector<std::string> looked;
  std::string found = Paths::FindAssets(BinaryDir(), kInstalledAssets, &looked);
  if (!found.empty()) return found;
  std::string list;
  for (const std::string& place : looked) list += (list.empty() ? "" : ", ") + place;
  Log::Error("Paths - the game's assets were not found (each place needs engine.json); looked in: " +
             (list.empty() ? std::string("nowhere, the binary's directory is unknown") : list) +
             ". Put the assets folder beside the binary, or run the installed game.");
  return looked.empty() ? std::string("assets/") : looked.front();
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
  // A second code, so that the checks below don't overwrite the reason create_directories gave,
  // which the log message needs.
  std::error_code ec2;
  if (!fs::is_directory(directory, ec2)) {
    std::string why = fs::exists(directory, ec2) ? "it exists and is not a directory"
                      : ec                       ? ec.message()
                                                 : "it could not be made";
    Log::Error("Paths - can't create the data directory " + directory + ": " + why);
    return false;
  }
  // A directory that already existed may still be read-only. Adding files takes both write and
  // search permission, and on failure gData keeps its earlier value.
  if (::access(directory.c_str(), W_OK | X_OK) != 0) {
    Log::Error("Paths - can't use the data directory " + directory + ": " + std::strerror(errno));
    return false;
  }
  gData = WithSlash(directory);
  return true;
}

std::string Paths::FindAssets(const std::string& binaryDir, const std::string& installedDir,
                              std::vector<std::string>* looked) {
  namespace fs = std::filesystem;
  std::vector<std::string> places;
  if (!binaryDir.empty()) {
    const std::string base = WithSlash(binaryDir);
    places = {base + "assets", base + "../share/pogovale", base + "../assets"};
  }
  if (!installedDir.empty()) places.push_back(installedDir);
  for (const std::string& place : places) {
    std::error_code ec;
    // Resolves the "..": for a binary in /opt/game/bin/ with no symlinks, the second place becomes
    // /opt/game/share/pogovale/.
    const fs::path dir = fs::weakly_canonical(place, ec);
    const std::string shown = WithSlash(ec ? place : dir.string());
    if (looked) {
      // Two places can resolve to one directory, which is then tested and listed once. Entries the
      // caller left in the list are skipped too, so pass an empty one.
      if (std::find(looked->begin(), looked->end(), shown) != looked->end()) continue;
      looked->push_back(shown);
    }
    if (fs::is_regular_file(fs::path(shown) / "engine.json", ec)) return shown;
  }
  return {};
}

const std::string& Paths::assetsPath() {
  if (gAssets.empty()) gAssets = LocateAssets();
  return gAssets;
}

// An empty directory clears the cache, and the next assetsPath() searches again.
void Paths::SetAssetsPath(const std::string& directory) { gAssets = WithSlash(directory); }

bool Paths::CreateDirectories(const std::string& directory) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  return std::filesystem::is_directory(directory, ec);
}

}  // namespace engine
