// UrlOpener: checking an address and handing it to the system's browser.
#include "engine/platform/UrlOpener.h"

#include <SDL.h>

#include <cctype>

#include "engine/core/Log.h"

namespace engine {

namespace {

UrlOpenerFn& Opener() {
  static UrlOpenerFn opener;
  return opener;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// The address as it may appear in a log line: short, without control characters, and
// without its query or fragment, which may carry a sign-in token.
std::string Printable(std::string_view url) {
  const size_t query = url.find_first_of("?#");
  const bool cut = query != std::string_view::npos;
  if (cut) url = url.substr(0, query);
  std::string out;
  for (char c : url.substr(0, 120)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (url.size() > 120 || cut) out += "...";
  return out;
}

}  // namespace

bool IsOpenableURL(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) rest = 8;
  else if (StartsWithNoCase(url, "http://")) rest = 7;
  else return false;
  for (char c : url)
    if (c <= 0x20 || c >= 0x7f) return false;  // controls, space, DEL and non-ASCII bytes
  // A host must follow the scheme.
  const std::string_view after = url.substr(rest);
  return !after.empty() && after.front() != '/' && after.front() != '?' && after.front() != '#';
}

bool OpenURL(std::string_view url) {
  if (!IsOpenableURL(url)) {
    Log::Error("[UrlOpener]: refused to open \"" + Printable(url) + "\": not an http or https address");
    return false;
  }
  const std::string address(url);
  if (const UrlOpenerFn& opener = Opener()) return opener(address);
  if (SDL_OpenURL(address.c_str()) != 0) {
    Log::Error("[UrlOpener]: couldn't open " + Printable(url) + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void SetUrlOpener(UrlOpenerFn opener) { Opener() = std::move(opener); }

}  // namespace engine
