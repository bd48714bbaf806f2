// ThaiBreaker: where a line may break inside Thai text, which writes its words without
// spaces. The words come from libthai's dictionary breaker; the dictionary is opened once
// per process, on the first Thai text that needs wrapping.
//
// Breaking a text is slow next to laying it out (a dictionary search) and allocates inside
// the library, so the breaks of every text seen are kept: laying out the same Thai text
// again (a label rebuilt with each scene, a page opened twice) asks neither the library
// nor the heap.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/RecyclingAllocator.h"

struct _ThBrk;

namespace engine {

class ThaiBreaker {
 public:
  /// Opens the dictionary at `dictionaryPath` (nullptr: the one installed with libthai).
  /// When it can't be opened the breaker is unavailable, says so once in the log, and
  /// finds no breaks, so Thai text wraps only at spaces.
  explicit ThaiBreaker(const char* dictionaryPath = nullptr);
  ~ThaiBreaker();
  ThaiBreaker(const ThaiBreaker&) = delete;
  ThaiBreaker& operator=(const ThaiBreaker&) = delete;

  /// The breaker text layout uses: the process-wide one, or the one a test installed.
  static ThaiBreaker& Current();
  /// Makes `breaker` the current one (nullptr: back to the process-wide one); returns the
  /// one it replaces. For tests.
  static ThaiBreaker* Install(ThaiBreaker* breaker);

  bool available() const { return brk_ != nullptr; }

  /// Appends to `out`, in increasing order, `base` plus the byte offset of every word
  /// start inside `thai` (UTF-8; the first word's start, 0, is not given). A break never
  /// falls before a combining vowel or tone mark. Returns false, adding nothing, when the
  /// dictionary is unavailable.
  bool FindBreaks(std::string_view thai, uint32_t base,
                  std::vector<uint32_t, RecyclingAllocator<uint32_t>>& out);

  /// Texts whose breaks are kept (for benchmarks and tests), and calls into the library.
  size_t cachedTexts() const;
  uint64_t libraryCalls() const { return libraryCalls_.load(std::memory_order_relaxed); }

  /// Kept texts are dropped all at once past these bounds (a screen of changing numbers
  /// mixed into Thai would otherwise grow the store without end).
  static constexpr size_t kMaxCachedTexts = 4096;
  static constexpr size_t kMaxCachedBytes = 512 * 1024;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  void Compute(std::string_view thai, std::vector<uint32_t>& breaks);

  _ThBrk* brk_ = nullptr;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::vector<uint32_t>, Hash, std::equal_to<>> cache_;
  size_t cachedBytes_ = 0;
  std::atomic<uint64_t> libraryCalls_{0};
  // Scratch of a library call, kept between calls.
  std::vector<wchar_t> wide_;
  std::vector<uint32_t> byteOf_;
  std::vector<int> positions_;
};

}  // namespace engine
