// ObjectName: the name of a scene object or component. It reads like a std::string (compare,
// find, append, concatenate into log texts, format) but keeps any text too long for the
// inline buffer in BlockRecycler blocks, so the hundreds of objects a scene reload and its
// pool refills name again reuse the last scene's memory instead of asking the heap.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/RecyclingAllocator.h"

namespace engine {

class ObjectName {
 public:
  using Storage = std::basic_string<char, std::char_traits<char>, RecyclingAllocator<char>>;
  using value_type = char;
  using size_type = std::size_t;
  static constexpr size_type npos = std::string_view::npos;

  ObjectName() = default;
  ObjectName(const char* s) : s_(s) {}                         // NOLINT: reads like a string
  ObjectName(std::string_view s) : s_(s.data(), s.size()) {}   // NOLINT
  ObjectName(const std::string& s) : s_(s.data(), s.size()) {} // NOLINT

  ObjectName& operator=(const char* s) { s_.assign(s); return *this; }
  ObjectName& operator=(std::string_view s) { s_.assign(s.data(), s.size()); return *this; }
  ObjectName& operator=(const std::string& s) { s_.assign(s.data(), s.size()); return *this; }

  operator std::string_view() const noexcept { return {s_.data(), s_.size()}; }  // NOLINT
  /// A std::string copy, for the APIs that keep one (this allocates when the name is long).
  operator std::string() const { return {s_.data(), s_.size()}; }  // NOLINT
  std::string str() const { return {s_.data(), s_.size()}; }
  std::string_view view() const noexcept { return {s_.data(), s_.size()}; }

  const char* c_str() const noexcept { return s_.c_str(); }
  const char* data() const noexcept { return s_.data(); }
  size_type size() const noexcept { return s_.size(); }
  size_type length() const noexcept { return s_.size(); }
  size_type capacity() const noexcept { return s_.capacity(); }
  bool empty() const noexcept { return s_.empty(); }
  void clear() noexcept { s_.clear(); }
  void reserve(size_type n) { s_.reserve(n); }
  char operator[](size_type i) const { return s_[i]; }
  char back() const { return s_.back(); }

  size_type find(std::string_view part, size_type pos = 0) const noexcept { return view().find(part, pos); }
  size_type find(char c, size_type pos = 0) const noexcept { return view().find(c, pos); }
  size_type rfind(std::string_view part, size_type pos = npos) const noexcept { return view().rfind(part, pos); }
  bool starts_with(std::string_view p) const noexcept { return view().starts_with(p); }
  bool ends_with(std::string_view p) const noexcept { return view().ends_with(p); }
  std::string substr(size_type pos, size_type n = npos) const { return std::string(view().substr(pos, n)); }
  int compare(std::string_view o) const noexcept { return view().compare(o); }

  ObjectName& append(std::string_view s) { s_.append(s.data(), s.size()); return *this; }
  ObjectName& operator+=(std::string_view s) { return append(s); }
  ObjectName& operator+=(const char* s) { return append(s); }
  ObjectName& operator+=(const std::string& s) { return append(s); }
  ObjectName& operator+=(char c) { s_.push_back(c); return *this; }
  void push_back(char c) { s_.push_back(c); }

  friend bool operator==(const ObjectName& a, const ObjectName& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const ObjectName& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const ObjectName& a, const char* b) noexcept { return a.view() == b; }
  friend bool operator==(const ObjectName& a, const std::string& b) noexcept { return a.view() == b; }
  friend auto operator<=>(const ObjectName& a, std::string_view b) noexcept { return a.view() <=> b; }

  // Concatenation gives a std::string, as it would for a std::string name.
  friend std::string operator+(const ObjectName& a, std::string_view b) { return Join(a.view(), b); }
  friend std::string operator+(const ObjectName& a, const char* b) { return Join(a.view(), b); }
  friend std::string operator+(const ObjectName& a, const std::string& b) { return Join(a.view(), b); }
  friend std::string operator+(const ObjectName& a, char b) { return Join(a.view(), {&b, 1}); }
  friend std::string operator+(const char* a, const ObjectName& b) { return Join(a, b.view()); }
  friend std::string operator+(const std::string& a, const ObjectName& b) { return Join(a, b.view()); }
  friend std::string operator+(std::string&& a, const ObjectName& b) { return std::move(a.append(b.view())); }
  friend std::string operator+(std::string_view a, const ObjectName& b) { return Join(a, b.view()); }

 private:
  static std::string Join(std::string_view a, std::string_view b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return out;
  }
  Storage s_;
};

}  // namespace engine

namespace engine {
/// Written as its text (test messages, log streams).
inline std::ostream& operator<<(std::ostream& os, const ObjectName& n) { return os << n.view(); }
}  // namespace engine

template <> struct std::hash<engine::ObjectName> {
  std::size_t operator()(const engine::ObjectName& n) const noexcept { return std::hash<std::string_view>()(n.view()); }
};

template <> struct fmt::formatter<engine::ObjectName> : fmt::formatter<std::string_view> {
  template <class Ctx> auto format(const engine::ObjectName& n, Ctx& ctx) const {
    return fmt::formatter<std::string_view>::format(n.view(), ctx);
  }
};
