#include "engine/core/StoredSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using Value = std::variant<int, float, std::string>;

using Values = std::map<std::string, Value, std::less<>>;

struct Store {
  Values values;  // looked up by view: reads build no key
  Values reserved;  // entries made ahead for keys play sets later; moved into values by the first Set
  std::string path;  // empty until Load
  std::string text;  // the file's text as last written; its room is kept for the next save
  bool dirty = false;
  double lastWrite = -1e9;
};

Store& S() {
  static Store store;
  return store;
}

void Touch() { S().dirty = true; }

// The value stored under key, made (or taken from the reserved entries) when missing.
Value& Slot(const std::string& key) {
  Store& s = S();
  if (auto it = s.values.find(key); it != s.values.end()) return it->second;
  if (auto r = s.reserved.find(key); r != s.reserved.end())
    return s.values.insert(s.reserved.extract(r)).position->second;
  return s.values[key];
}

// Every value of the three sections that fits its kind; a value that doesn't (a float
// where an int belongs, an int beyond 32 bits, a float beyond float range) is skipped
// with a warning naming its line, and the rest of the file still counts.
void ReadSections(const nlohmann::json& doc, const std::string& text) {
  Store& s = S();
  int skipped = 0;
  auto skip = [&](const JsonReader& r) {
    if (++skipped <= 5) Log::Warning("[StoredSettings]: " + r.error() + "; the value is ignored");
  };
  for (const char* section : {"ints", "floats", "strings"}) {
    auto it = doc.find(section);
    if (it == doc.end()) continue;
    for (const auto& [k, v] : it->items()) {
      JsonReader r(s.path, &text);
      r.Push(section);
      r.Push(k);
      if (section[0] == 'i') {
        int n = 0;
        if (r.IntValue(v, n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) s.values[k] = n;
        else skip(r);
      } else if (section[0] == 'f') {
        float f = 0;
        if (r.FloatValue(v, f, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max())) s.values[k] = f;
        else skip(r);
      } else if (v.is_string()) {
        s.values[k] = v.get<std::string>();
      } else {
        r.Fail("must be a text, not " + JsonBrief(v));
        skip(r);
      }
    }
  }
  if (skipped > 5) Log::Warning("[StoredSettings]: " + std::to_string(skipped - 5) + " more values were ignored");
}

// JSON text with the look of a two-space-indented dump: the sections in name order, each
// one's keys in the store's (sorted) order. Written by hand into one buffer that keeps its
// capacity, so a save in play (the first-run hint's flag, say) builds no tree of nodes.
void AppendQuoted(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          out += "\\u00";
          out += kHex[u >> 4];
          out += kHex[u & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// The shortest text that reads back as the same double; a whole number keeps a ".0" so it
// still reads as a float.
void AppendFloat(std::string& out, float value) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, double(value));
  if (ec != std::errc() || !std::isfinite(value)) {
    out += "null";  // what a JSON writer makes of a value JSON can't hold
    return;
  }
  out.append(buf, end);
  if (std::string_view(buf, size_t(end - buf)).find_first_of(".e") == std::string_view::npos) out += ".0";
}

void AppendSection(std::string& out, const char* name, int kind, bool last) {
  out += "  \"";
  out += name;
  out += "\": {";
  bool any = false;
  for (const auto& [k, v] : S().values) {
    if (int(v.index()) != kind) continue;
    out += any ? ",\n    " : "\n    ";
    any = true;
    AppendQuoted(out, k);
    out += ": ";
    if (const int* i = std::get_if<int>(&v)) {
      char buf[16];
      const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *i);
      out.append(buf, ec == std::errc() ? end : buf);
    } else if (const float* f = std::get_if<float>(&v)) {
      AppendFloat(out, *f);
    } else {
      AppendQuoted(out, std::get<std::string>(v));
    }
  }
  if (any) out += "\n  ";
  out += last ? "}\n" : "},\n";
}

const std::string& Serialise() {
  std::string& out = S().text;
  out.clear();
  out += "{\n";
  AppendSection(out, "floats", 1, false);
  AppendSection(out, "ints", 0, false);
  AppendSection(out, "strings", 2, true);
  out += '}';
  return out;
}

}  // namespace

bool ReadFile(const std::string& path, std::string& out) {
  return ReadFile(path, out, std::numeric_limits<size_t>::max() - 1);
}

bool ReadFile(const std::string& path, std::string& out, size_t maxBytes) {
  // Only regular files: a directory opens but reads as nothing.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  out.clear();
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    if (out.size() + size_t(n) > maxBytes) {
      ::close(fd);
      return false;
    }
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return true;
}

void StoredSettings::SetInt(const std::string& key, int value) {
  Slot(key) = value;
  Touch();
}
int StoredSettings::GetInt(std::string_view key, int defaultValue) {
  auto it = S().values.find(key);
  if (it == S().values.end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}
void StoredSettings::SetFloat(const std::string& key, float value) {
  Slot(key) = value;
  Touch();
}
float StoredSettings::GetFloat(std::string_view key, float defaultValue) {
  auto it = S().values.find(key);
  if (it == S().values.end()) return defaultValue;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return defaultValue;
}
void StoredSettings::SetString(const std::string& key, const std::string& value) {
  Slot(key) = value;
  Touch();
}
std::string StoredSettings::GetString(const std::string& key, const std::string& defaultValue) {
  auto it = S().values.find(key);
  if (it == S().values.end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}
bool StoredSettings::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }
void StoredSettings::ReserveKey(std::string_view key) {
  Store& s = S();
  if (s.values.find(key) != s.values.end() || s.reserved.find(key) != s.reserved.end()) return;
  s.reserved.emplace(std::string(key), Value{});
}
void StoredSettings::DeleteKey(const std::string& key) {
  if (S().values.erase(key)) Touch();
}
void StoredSettings::DeleteAll() {
  S().values.clear();
  Touch();
}

bool StoredSettings::Save() {
  Store& s = S();
  if (!s.dirty) return true;
  if (s.path.empty()) return false;  // nowhere to write yet; kept in memory
  std::string error;
  if (!WriteFileAtomically(s.path, Serialise(), &error)) {
    Log::Error("[StoredSettings]: could not save settings: " + error);
    return false;
  }
  s.dirty = false;
  return true;
}

void StoredSettings::FlushIfDue(double now, double minInterval) {
  Store& s = S();
  if (!s.dirty || s.path.empty() || now - s.lastWrite < minInterval) return;
  s.lastWrite = now;
  Save();
}

void StoredSettings::Load(const std::string& directory) {
  Store& s = S();
  s.values.clear();
  // Room for the text of a save, set aside at start-up so a save in play (the first-run
  // hint's flag) writes it without growing it.
  s.text.reserve(4096);
  s.dirty = false;
  s.lastWrite = -1e9;
  s.path = directory;
  if (!s.path.empty() && s.path.back() != '/') s.path += '/';
  s.path += kFileName;

  // A temporary file left by a write that was cut short (the old file is still whole).
  struct stat st;
  std::string tmp = s.path + ".tmp";
  if (::lstat(tmp.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(tmp.c_str());

  if (::stat(s.path.c_str(), &st) != 0) {
    if (errno != ENOENT)
      Log::Error("[StoredSettings]: can't read " + s.path + ": " + std::strerror(errno) +
                 "; using defaults for this session");
    return;  // first run: no file yet
  }
  if (!S_ISREG(st.st_mode)) {
    // Something else holds the name (a directory, say): leave it alone and write nothing.
    Log::Error("[StoredSettings]: " + s.path +
               " is not a file; using defaults, and settings changed now will not be kept");
    s.path.clear();
    return;
  }
  std::string text;
  std::string error;
  nlohmann::json doc;
  bool ok = ReadFile(s.path, text, kMaxFileBytes);
  if (!ok) {
    error = s.path + ":1: can't be read, or is larger than " + std::to_string(kMaxFileBytes) + " bytes";
  } else if (ParseJsonText(text, s.path, doc, error)) {
    JsonReader r(s.path, &text);
    ok = r.IsObject(doc, "the settings");
    for (const char* section : {"ints", "floats", "strings"}) {
      auto it = ok ? doc.find(section) : doc.end();
      if (ok && it != doc.end()) {
        r.Push(section);
        ok = r.IsObject(*it, "a section");
        r.Pop();
      }
    }
    if (!ok) error = r.error();
  } else {
    ok = false;
  }
  if (ok) {
    ReadSections(doc, text);
    return;
  }
  // Keep the damaged file for inspection and go on with defaults.
  std::string aside = s.path + ".damaged";
  std::rename(s.path.c_str(), aside.c_str());
  Log::Error("[StoredSettings]: the settings file " + s.path +
             " is damaged; using defaults (the damaged copy is kept as " + aside + "): " + error);
}

}  // namespace engine
