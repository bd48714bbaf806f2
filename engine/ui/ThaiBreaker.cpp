// ThaiBreaker: libthai's word breaker over UTF-32, with the breaks of each text kept.
#include "engine/ui/ThaiBreaker.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include "engine/core/Log.h"
#include "engine/ui/TextScript.h"

// Finds word starts in Thai text with libthai and remembers them per text. FindBreaks looks the
// text up under mutex_, runs Compute on a miss and adds the caller's base to the stored offsets,
// so one entry serves the same text at different positions. Compute fills scratch vectors that
// belong to the object, so it must run with the mutex held.
static_assert(sizeof(wchar_t) == sizeof(thwchar_t), "libthai's wide characters are wchar_t");

namespace engine {

namespace {
std::atomic<ThaiBreaker*> gInstalled{nullptr};
}  // namespace

ThaiBreaker::ThaiBreaker(const char* dictionaryPath) : brk_(th_brk_new(dictionaryPath)) {
  if (!brk_)
    Log::Warning(std::string("ThaiBreaker - the Thai word dictionary could not be opened (") +
                 (dictionaryPath ? dictionaryPath : "libthai's default") +
                 "); Thai text wraps only at spaces");
}

ThaiBreaker::~ThaiBreaker() {
  if (brk_) th_brk_delete(brk_);
}

ThaiBreaker& ThaiBreaker::Current() {
  if (ThaiBreaker* b = gInstalled.load(std::memory_order_acquire)) return *b;
  static ThaiBreaker process;  // opened once, on the first Thai text that wraps
  return process;
}

ThaiBreaker* ThaiBreaker::Install(ThaiBreaker* breaker) {
  // Ownership stays with the caller: the breaker must outlive its time as the current one.
  return gInstalled.exchange(breaker, std::memory_order_acq_rel);
}

size_t ThaiBreaker::cachedTexts() const {
  std::lock_guard lock(mutex_);
  return cache_.size();
}

bool ThaiBreaker::FindBreaks(std::string_view thai, uint32_t base,
                             std::vector<uint32_t, RecyclingAllocator<uint32_t>>& out) {
  if (!brk_) return false;
  std::lock_guard lock(mutex_);
  auto it = cache_.find(thai);
  if (it == cache_.end()) {
    std::vector<uint32_t> breaks;
    Compute(thai, breaks);
    // The new breaks are still in a local vector, so clearing doesn't lose them. A text longer
    // than the byte bound is kept too, until the next miss clears it.
    if (cache_.size() >= kMaxCachedTexts || cachedBytes_ + thai.size() > kMaxCachedBytes) {
      cache_.clear();
      cachedBytes_ = 0;
    }
    cachedBytes_ += thai.size();
    it = cache_.emplace(std::string(thai), std::move(breaks)).first;
  }
  for (const uint32_t b : it->second) out.push_back(base + b);
  return true;
}

void ThaiBreaker::Compute(std::string_view thai, std::vector<uint32_t>& breaks) {
  wide_.clear();
  byteOf_.clear();
  for (size_t i = 0; i < thai.size();) {
    byteOf_.push_back(uint32_t(i));
    wide_.push_back(wchar_t(DecodeUtf8(thai, i)));
  }
  const size_t n = wide_.size();
  // A single character has no word start past 0; its empty list is still cached.
  if (n < 2) return;
  // The terminator goes in after n is taken, so n counts only the text's characters.
  wide_.push_back(0);
  positions_.resize(n);
  libraryCalls_.fetch_add(1, std::memory_order_relaxed);
  const int found = th_brk_wc_find_breaks(brk_, wide_.data(), positions_.data(), positions_.size());
  for (int k = 0; k < found; ++k) {
    const int p = positions_[size_t(k)];
    // The library breaks between words; a mark still never starts a line, whatever the
    // dictionary holds, since it would be drawn over nothing.
    if (p <= 0 || size_t(p) >= n || IsCombiningMark(char32_t(wide_[size_t(p)]))) continue;
    if (!breaks.empty() && byteOf_[size_t(p)] <= breaks.back()) continue;
    // Turns a character position into a byte offset: Thai characters take three bytes, so in
    // purely Thai text position 4 gives 12, and a base of 100 makes it 112.
    breaks.push_back(byteOf_[size_t(p)]);
  }
}

}  // namespace engine
