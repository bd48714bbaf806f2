// AppInfo: what identifies this build of the game: the version the build installs (the
// project's version in CMake) and the application's id on its store page.
#pragma once

#include <string_view>

#include "pogovale/AppVersion.h"

namespace AppInfo {
/// The installed version, "major.minor.patch".
inline constexpr std::string_view kVersion = POGO_APP_VERSION;
/// The application's id on its store page.
inline constexpr std::string_view kApplicationId = "com.tarnwick.pogovale";
}  // namespace AppInfo
