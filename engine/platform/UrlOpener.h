// UrlOpener: opens a web address in the user's browser (SDL_OpenURL: the default browser on
// desktops, an intent on Android).
//
// Only http and https addresses are opened: anything else (a file path, another scheme,
// a control character or space that could change what the system's opener does) is
// refused with a logged error. Tests install a recording opener so no browser is ever
// started. All calls belong to the main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Longest address OpenURL accepts.
inline constexpr size_t kMaxUrlLength = 2048;

/// Whether url is an address OpenURL would open: "http://" or "https://" (any case), a
/// host, printable ASCII only (no spaces), at most kMaxUrlLength characters.
bool IsOpenableURL(std::string_view url);

/// Opens url in the browser. False (with a logged error) when it is refused or the
/// system could not open it.
bool OpenURL(std::string_view url);

/// Replaces what opens an accepted address (tests record instead); an empty function puts
/// the system's browser back. The function returns whether the address was opened.
using UrlOpenerFn = std::function<bool(const std::string& url)>;
void SetUrlOpener(UrlOpenerFn opener);

}  // namespace engine
