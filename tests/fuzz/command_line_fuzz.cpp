// Fuzz target: the command line's number checks, against a plain reference reading: a
// value is accepted exactly when it is 1 to 20 decimal digits within the flag's range.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  bool digits = !text.empty() && text.size() <= 20;
  for (char c : text) digits = digits && c >= '0' && c <= '9';
  errno = 0;
  const unsigned long long ref = digits ? std::strtoull(text.c_str(), nullptr, 10) : 0;
  const bool fits = digits && errno != ERANGE;

  uint64_t seed = 0;
  const bool seedOk = cli::ReadWholeNumber(text, 0, UINT64_MAX, seed).empty();
  if (seedOk != fits || (seedOk && seed != ref) || seedOk != cli::CheckSeed(text).empty()) __builtin_trap();

  const bool framesOk = cli::CheckFrames(text).empty();
  if (framesOk != (fits && ref >= 1 && ref <= cli::kMaxFrames)) __builtin_trap();
  if (!framesOk && cli::CheckFrames(text).find(std::to_string(cli::kMaxFrames)) == std::string::npos) __builtin_trap();
  if (cli::CheckDataDir(text).empty() == text.empty()) __builtin_trap();
  return 0;
}
