// Regex: a compiled PCRE2 pattern for searching large texts we don't control (a whole
// web page). The pattern is compiled once, JIT-compiled where the platform allows, and
// every search is bounded: a match limit (backtracking steps), a depth limit and a heap
// limit for the interpreter, a fixed JIT stack. A search that fails or hits a limit
// counts as "no match" and is logged; it never throws or aborts.
//
// Patterns are byte patterns (no UTF mode): a page with invalid UTF-8 is still searched,
// and "." matches any byte but a newline. A Regex is used from one thread at a time (it
// keeps its match data between searches). A hyphen just before or after a class escape
// in a set ("[\d-.]") is a literal hyphen, as in Perl and .NET (PCRE2 alone would refuse
// the pattern).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct RegexLimits {
  /// Steps the matcher may take in one search.
  uint32_t matchLimit = 1'000'000;
  /// Nesting of backtracking (the interpreter).
  uint32_t depthLimit = 10'000;
  /// KiB of heap the interpreter may use for backtracking.
  uint32_t heapLimitKiB = 8 * 1024;
};

class Regex {
 public:
  using Limits = RegexLimits;

  /// Compiles `pattern`; check ok() (error() says why and where it failed).
  explicit Regex(std::string_view pattern, Limits limits = {});
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  bool ok() const { return code_ != nullptr; }
  const std::string& error() const { return error_; }
  /// Whether the pattern runs JIT-compiled.
  bool jit() const { return jit_; }
  const std::string& pattern() const { return pattern_; }

  /// Searches `subject` for the first match; true with `group` viewing the capture group
  /// `index` (0: the whole match) inside `subject`. False for no match, an unset group, a
  /// pattern that did not compile, or a search stopped by a limit or an error (logged).
  bool Search(std::string_view subject, std::string_view& group, uint32_t index = 1);

 private:
  struct Impl;
  std::string pattern_;
  std::string error_;
  void* code_ = nullptr;  // pcre2_code_8
  std::unique_ptr<Impl> impl_;
  bool jit_ = false;
};

}  // namespace engine
