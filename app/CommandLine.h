// CommandLine: checks of the game binary's number flags, shared by main and its tests.
//
// A number on the command line is plain decimal digits: no sign, spaces, exponent or hex,
// and at most 20 digits, so a 300-character number is refused before it is read. Values
// outside the flag's range are refused with the range in the message, never clamped.
#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/DesktopGameServices.h"

namespace cli {

/// --frames: at most 100 million frames (19 days at 60 frames a second).
inline constexpr uint64_t kMaxFrames = 100000000;

/// Reads `text` as a whole number from lo to hi; "" when it is one (value set), else the
/// reason, naming the range.
inline std::string ReadWholeNumber(const std::string& text, uint64_t lo, uint64_t hi, uint64_t& value) {
  const std::string range = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  if (text.empty() || text.size() > 20) return "must be " + range;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return "must be " + range;
    uint64_t digit = uint64_t(c - '0');
    if (v > (UINT64_MAX - digit) / 10) return "must be " + range + " (" + text + " is too large)";
    v = v * 10 + digit;
  }
  if (v < lo || v > hi) return "must be " + range + ", not " + text;
  value = v;
  return "";
}

/// --frames N: 1 to kMaxFrames; 0 is refused with what to do instead.
inline std::string CheckFrames(const std::string& text) {
  uint64_t v = 0;
  if (text == "0")
    return "0 frames would end the game before it starts: give 1 to " + std::to_string(kMaxFrames) +
           ", or leave --frames out to play until the window is closed";
  return ReadWholeNumber(text, 1, kMaxFrames, v);
}

/// --seed N: any 64-bit value, 0 to 2^64-1.
inline std::string CheckSeed(const std::string& text) {
  uint64_t v = 0;
  return ReadWholeNumber(text, 0, UINT64_MAX, v);
}

/// --data-dir DIR: any path but the empty one.
inline std::string CheckDataDir(const std::string& text) {
  return text.empty() ? "must name a directory (leave --data-dir out to use the usual data directory)" : "";
}

/// --cloud-dir DIR: any path but the empty one.
inline std::string CheckCloudDir(const std::string& text) {
  return text.empty() ? "must name a directory (leave --cloud-dir out to use DATA/cloud)" : "";
}

/// --player NAME: a name the account takes (trimmed, 1 to 24 characters, no control
/// characters, UTF-8).
inline std::string CheckPlayerName(const std::string& text) {
  std::string why;
  if (engine::DesktopGameServices::CleanPlayerName(text, &why)) return "";
  return "the player name " + why + " (give 1 to " + std::to_string(engine::DesktopGameServices::kMaxPlayerName) +
         " characters, no control characters)";
}

}  // namespace cli
