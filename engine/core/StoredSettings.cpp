#include "engine/core/StoredSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
  std::map<std::string, Value> values;
  std::string path;  // empty until Load
  bool dirty = false;
  double lastWrite = -1e9;
};

Store& S() {
  static Store store;
  return store;
}

void Touch() { S().dirty = true; }

std::string Serialise() {
  nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object(),
                 strings = nlohmann::json::object();
  for (const auto& [k, v] : S().values) {
    if (auto* i = std::get_if<int>(&v)) ints[k] = *i;
    else if (auto* f = std::get_if<float>(&v)) floats[k] = *f;
    else strings[k] = std::get<std::string>(v);
  }
  nlohmann::json doc = {{"ints", ints}, {"floats", floats}, {"strings", strings}};
  return doc.dump(2);
}

}  // namespace

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("can't create " + tmp);
  const char* p = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail("can't write " + tmp);
    }
    p += n;
    left -= size_t(n);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("can't flush " + tmp);
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return fail("can't replace " + path);
  }
  // Flush the directory so the rename itself survives a power loss.
  std::string dir = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
  if (dir.empty()) dir = ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

void StoredSettings::SetInt(const std::string& key, int value) {
  S().values[key] = value;
  Touch();
}
int StoredSettings::GetInt(const std::string& key, int defaultValue) {
  auto it = S().values.find(key);
  if (it == S().values.end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}
void StoredSettings::SetFloat(const std::string& key, float value) {
  S().values[key] = value;
  Touch();
}
float StoredSettings::GetFloat(const std::string& key, float defaultValue) {
  auto it = S().values.find(key);
  if (it == S().values.end()) return defaultValue;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return defaultValue;
}
void StoredSettings::SetString(const std::string& key, const std::string& value) {
  S().values[key] = value;
  Touch();
}
std::string StoredSettings::GetString(const std::string& key, const std::string& defaultValue) {
  auto it = S().values.find(key);
  if (it == S().values.end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}
bool StoredSettings::HasKey(const std::string& key) { return S().values.count(key) != 0; }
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
  s.dirty = false;
  s.lastWrite = -1e9;
  s.path = directory;
  if (!s.path.empty() && s.path.back() != '/') s.path += '/';
  s.path += kFileName;

  std::string text;
  if (!ReadFile(s.path, text)) return;  // first run: no file yet
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  bool ok = doc.is_object();
  if (ok) {
    for (const char* section : {"ints", "floats", "strings"})
      if (doc.contains(section) && !doc[section].is_object()) ok = false;
  }
  if (ok) {
    const nlohmann::json ints = doc.value("ints", nlohmann::json::object());
    const nlohmann::json floats = doc.value("floats", nlohmann::json::object());
    const nlohmann::json strings = doc.value("strings", nlohmann::json::object());
    for (auto& [k, v] : ints.items())
      if (v.is_number_integer()) s.values[k] = v.get<int>();
    for (auto& [k, v] : floats.items())
      if (v.is_number()) s.values[k] = v.get<float>();
    for (auto& [k, v] : strings.items())
      if (v.is_string()) s.values[k] = v.get<std::string>();
    return;
  }
  // Keep the damaged file for inspection and go on with defaults.
  std::string aside = s.path + ".damaged";
  std::rename(s.path.c_str(), aside.c_str());
  Log::Error("[StoredSettings]: the settings file " + s.path +
             " is damaged; using defaults (the damaged copy is kept as " + aside + ")");
}

}  // namespace engine
