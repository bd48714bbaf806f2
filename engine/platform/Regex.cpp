// Regex: PCRE2 (8-bit) with JIT where available and bounded searches.
#include "engine/platform/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMax = 512 * 1024;

bool IsClassEscape(char c) {
  switch (c) {
    case 'd': case 'D': case 'w': case 'W': case 's': case 'S': case 'h': case 'H': case 'v': case 'V':
      return true;
    default:
      return false;
  }
}

// In a character set, a hyphen just before or after a class escape ("[\d-.]") can't
// start a range; Perl and .NET take it as a literal hyphen, PCRE2 refuses the pattern.
// Such hyphens are escaped, so these patterns mean what their authors meant. Nothing
// PCRE2 accepts changes meaning.
std::string EscapeLiteralHyphens(std::string_view p) {
  std::string out;
  out.reserve(p.size() + 4);
  bool inSet = false;
  size_t setStart = 0;  // index in p of the set's first member
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '\\' && i + 1 < p.size()) {
      out += c;
      out += p[++i];
      if (inSet && IsClassEscape(p[i]) && i + 2 < p.size() && p[i + 1] == '-' && p[i + 2] != ']') {
        out += "\\-";
        ++i;
      }
      continue;
    }
    if (!inSet) {
      if (c == '[') {
        inSet = true;
        setStart = i + 1;
        if (setStart < p.size() && p[setStart] == '^') ++setStart;
        if (setStart < p.size() && p[setStart] == ']') {  // a leading "]" is a member
          out.append(p.substr(i, setStart + 1 - i));
          i = setStart++;
          continue;
        }
      }
      out += c;
      continue;
    }
    if (c == ']') inSet = false;
    if (c == '-' && i > setStart && i + 2 < p.size() && p[i + 1] == '\\' && IsClassEscape(p[i + 2])) {
      out += "\\-";
      continue;
    }
    out += c;
  }
  return out;
}

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "error " + std::to_string(code);
  return reinterpret_cast<const char*>(buffer);
}
}  // namespace

struct Regex::Impl {
  pcre2_match_data* matchData = nullptr;
  pcre2_match_context* context = nullptr;
  pcre2_jit_stack* jitStack = nullptr;
  ~Impl() {
    if (matchData) pcre2_match_data_free(matchData);
    if (context) pcre2_match_context_free(context);
    if (jitStack) pcre2_jit_stack_free(jitStack);
  }
};

Regex::Regex(std::string_view pattern, Limits limits) : pattern_(pattern), impl_(std::make_unique<Impl>()) {
  int errorCode = 0;
  PCRE2_SIZE offset = 0;
  const std::string compiled = EscapeLiteralHyphens(pattern_);
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(compiled.data()), compiled.size(), 0, &errorCode,
                                   &offset, nullptr);
  if (!code) {
    error_ = "the pattern does not compile at offset " + std::to_string(offset) + ": " + ErrorText(errorCode);
    Log::Error("[Regex]: " + error_ + " (" + pattern_ + ")");
    return;
  }
  code_ = code;
  impl_->matchData = pcre2_match_data_create_from_pattern(code, nullptr);
  impl_->context = pcre2_match_context_create(nullptr);
  if (!impl_->matchData || !impl_->context) {
    error_ = "out of memory for the pattern's match data";
    pcre2_code_free(code);
    code_ = nullptr;
    return;
  }
  pcre2_set_match_limit(impl_->context, limits.matchLimit);
  pcre2_set_depth_limit(impl_->context, limits.depthLimit);
  pcre2_set_heap_limit(impl_->context, limits.heapLimitKiB);
  // JIT where the platform has it; the interpreter otherwise (same results). The match
  // limit holds for both; the depth and heap limits only for the interpreter, and the
  // JIT's own bounded stack stands for them.
  if (pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0) {
    impl_->jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    if (impl_->jitStack) {
      pcre2_jit_stack_assign(impl_->context, nullptr, impl_->jitStack);
      jit_ = true;
    }
  }
}

Regex::~Regex() {
  impl_.reset();
  if (code_) pcre2_code_free(static_cast<pcre2_code*>(code_));
}

bool Regex::Search(std::string_view subject, std::string_view& group, uint32_t index) {
  group = {};
  if (!code_) return false;
  auto* code = static_cast<pcre2_code*>(code_);
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                             impl_->matchData, impl_->context);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) {
    Log::Warning("[Regex]: The search stopped (" + ErrorText(rc) + "); taken as no match.");
    return false;
  }
  if (index >= pcre2_get_ovector_count(impl_->matchData)) return false;
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(impl_->matchData);
  if (ov[2 * index] == PCRE2_UNSET || ov[2 * index + 1] < ov[2 * index]) return false;
  group = subject.substr(ov[2 * index], ov[2 * index + 1] - ov[2 * index]);
  return true;
}

}  // namespace engine
