#include "engine/core/JsonRead.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <fmt/format.h>

namespace engine {

namespace {

// An iterative walk over JSON text that knows the path and line of every value it meets.
// It tolerates any bytes (malformed text ends the walk early but never loops or crashes),
// so it can run before the parser to check depth and numbers, and after a rejected value
// to find its line. `visit(path, line, start)` is called at every value's first byte and
// may stop the walk by returning false.
template <class Visit>
void WalkJson(const std::string& t, Visit visit) {
  enum class Want { Value, Key, After };
  struct Frame {
    bool object;
  };
  std::vector<Frame> stack;
  std::vector<JsonPathPart> path;
  size_t i = 0;
  int line = 1;
  Want want = Want::Value;
  auto space = [&] {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) {
      if (t[i] == '\n') ++line;
      ++i;
    }
  };
  // Reads a string's bytes into `out` (a key), or only steps over them (null: a value,
  // which the walk never looks at, so no text is built for it).
  auto string = [&](std::string* out) {
    ++i;  // opening quote
    while (i < t.size() && t[i] != '"') {
      if (t[i] == '\n') ++line;
      if (t[i] == '\\' && i + 1 < t.size()) ++i;
      if (out) out->push_back(t[i]);
      ++i;
    }
    if (i < t.size()) ++i;  // closing quote
  };
  auto close = [&] {
    stack.pop_back();
    want = Want::After;
  };
  while (true) {
    space();
    if (i >= t.size()) return;
    char c = t[i];
    if (want == Want::Key) {
      if (c == '}') {
        ++i;
        close();
      } else if (c == '"') {
        std::string key;
        string(&key);
        space();
        if (i < t.size() && t[i] == ':') ++i;
        path.push_back({std::move(key), -1});
        want = Want::Value;
      } else {
        return;  // malformed
      }
      continue;
    }
    if (want == Want::After) {
      if (stack.empty()) return;  // the top-level value is complete
      if (c == ',') {
        ++i;
        if (stack.back().object) {
          path.pop_back();
          want = Want::Key;
        } else {
          ++path.back().index;
          want = Want::Value;
        }
      } else if (c == (stack.back().object ? '}' : ']')) {
        ++i;
        path.pop_back();
        close();
      } else {
        return;  // malformed
      }
      continue;
    }
    // A value, or the end of an empty list.
    if (c == ']' && !stack.empty() && !stack.back().object) {
      ++i;
      path.pop_back();
      close();
      continue;
    }
    if (!visit(path, line, i)) return;
    if (c == '{') {
      ++i;
      stack.push_back({true});
      want = Want::Key;
    } else if (c == '[') {
      ++i;
      stack.push_back({false});
      path.push_back({"", 0});
      want = Want::Value;
    } else if (c == '"') {
      string(nullptr);
      want = Want::After;
    } else {
      size_t start = i;
      while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != ' ' && t[i] != '\n' &&
             t[i] != '\t' && t[i] != '\r' && t[i] != '"' && t[i] != '{' && t[i] != '[')
        ++i;
      if (i == start) return;  // malformed
      want = Want::After;
    }
  }
}

bool SamePart(const JsonPathPart& a, const JsonPathPart& b) {
  return a.index == b.index && (a.index >= 0 || a.key == b.key);
}

int LineOfByte(const std::string& text, size_t byte) {
  int line = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i)
    if (text[i] == '\n') ++line;
  return line;
}

std::string Num(double v) { return fmt::format("{}", v); }

}  // namespace

std::string JsonPathText(const std::vector<JsonPathPart>& path) {
  std::string s;
  for (const JsonPathPart& p : path) {
    if (p.index >= 0) {
      s += "[" + std::to_string(p.index) + "]";
    } else {
      if (!s.empty()) s += ".";
      s += p.key;
    }
  }
  return s.empty() ? "(top level)" : s;
}

int JsonLineOf(const std::string& text, const std::vector<JsonPathPart>& target) {
  int bestDepth = -1, bestLine = 1;
  // While the walk stays inside the best match, every path starts with it, so only a value
  // one level deeper can extend it and only its last part needs comparing: linear time
  // however deep the text. Any value at the match's depth or above means the walk left it.
  bool insideBest = false;
  WalkJson(text, [&](const std::vector<JsonPathPart>& path, int line, size_t) {
    const size_t n = path.size();
    if (int(n) <= bestDepth) insideBest = false;
    if (n > target.size() || int(n) <= bestDepth) return true;
    if (insideBest) {
      if (int(n) != bestDepth + 1 || !SamePart(path[n - 1], target[n - 1])) return true;
    } else {
      for (size_t k = 0; k < n; ++k)
        if (!SamePart(path[k], target[k])) return true;
    }
    bestDepth = int(n);
    bestLine = line;
    insideBest = true;
    return n < target.size();  // the whole path found: done
  });
  return bestLine;
}

bool ParseJsonText(const std::string& text, const std::string& label, nlohmann::json& out,
                   std::string& error, int maxDepth, size_t maxBytes) {
  if (text.size() > maxBytes) {
    error = fmt::format("{}:1: the file is {} bytes, more than the {} allowed", label, text.size(), maxBytes);
    return false;
  }
  // Depth and number sizes first: the parser itself takes any depth, but copying or
  // printing a deep document recurses once per level.
  std::string reason;
  int reasonLine = 0;
  WalkJson(text, [&](const std::vector<JsonPathPart>& path, int line, size_t at) {
    char c = text[at];
    int depth = int(path.size()) + ((c == '{' || c == '[') ? 1 : 0);
    if (depth > maxDepth) {
      reason = fmt::format("nested more than {} levels deep", maxDepth);
      reasonLine = line;
      return false;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      size_t end = at;
      while (end < text.size() && std::strchr("+-.eE0123456789", text[end]) && text[end] != '\0') ++end;
      std::string token = text.substr(at, end - at);
      if (!std::isfinite(std::strtod(token.c_str(), nullptr))) {
        reason = "the number " + (token.size() > 40 ? token.substr(0, 40) + "..." : token) +
                 " is too large";
        reasonLine = line;
        return false;
      }
    }
    return true;
  });
  if (!reason.empty()) {
    error = label + ":" + std::to_string(reasonLine) + ": " + reason;
    return false;
  }
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte is one past the offending character.
    size_t at = e.byte > 0 ? e.byte - 1 : 0;
    std::string what = e.what();
    size_t colon = what.find("syntax error");
    error = label + ":" + std::to_string(LineOfByte(text, at)) + ": " +
            (colon != std::string::npos ? what.substr(colon) : what);
  } catch (const nlohmann::json::exception& e) {
    error = label + ":1: " + e.what();
  }
  out = nlohmann::json();
  return false;
}

std::string JsonBrief(const nlohmann::json& v) {
  if (v.is_object()) return "an object";
  if (v.is_array()) return "a list";
  std::string s = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return s.size() > 40 ? s.substr(0, 40) + "..." : s;
}

JsonReader::JsonReader(std::string_view label, const std::string* text) : label_(label), text_(text) {}

bool JsonReader::Fail(const std::string& reason) {
  if (failed_) return false;
  failed_ = true;
  failedPath_.clear();
  for (const Part& part : path_) failedPath_.push_back({part.key.str(), part.index});
  reason_ = JsonPathText(failedPath_) + ": " + reason;
  return false;
}

std::string JsonReader::error() const {
  int line = text_ ? JsonLineOf(*text_, failedPath_) : 0;
  return label_ + ":" + std::to_string(line) + ": " + reason_;
}

const nlohmann::json* JsonReader::Member(const nlohmann::json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

bool JsonReader::DoubleValue(const nlohmann::json& v, double& out, double lo, double hi) {
  if (failed_) return false;
  // The message is built only on failure: every number of every asset read at a scene
  // build passes through here.
  auto fail = [&] { return Fail("must be a number from " + Num(lo) + " to " + Num(hi) + ", not " + JsonBrief(v)); };
  if (!v.is_number()) return fail();
  double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) return fail();
  out = d;
  return true;
}

bool JsonReader::FloatValue(const nlohmann::json& v, float& out, double lo, double hi) {
  double d = 0;
  if (!DoubleValue(v, d, lo, hi)) return false;
  out = float(d);
  return true;
}

bool JsonReader::IntValue(const nlohmann::json& v, int& out, long long lo, long long hi) {
  if (failed_) return false;
  auto fail = [&] { return Fail(fmt::format("must be a whole number from {} to {}, not {}", lo, hi, JsonBrief(v))); };
  if (!v.is_number_integer()) return fail();
  if (v.is_number_unsigned()) {
    auto u = v.get<unsigned long long>();
    if (hi < 0 || u > static_cast<unsigned long long>(hi) || static_cast<long long>(u) < lo)
      return fail();
    out = int(u);
    return true;
  }
  long long n = v.get<long long>();
  if (n < lo || n > hi) return fail();
  out = int(n);
  return true;
}

bool JsonReader::IsObject(const nlohmann::json& v, const char* what) {
  if (failed_) return false;
  return v.is_object() ? true : Fail(std::string(what) + " must be an object");
}

bool JsonReader::IsArray(const nlohmann::json& v, const char* what, size_t maxSize) {
  if (failed_) return false;
  if (!v.is_array()) return Fail(std::string(what) + " must be a list");
  if (v.size() > maxSize) return Fail(fmt::format("{} may have at most {} entries, not {}", what, maxSize, v.size()));
  return true;
}

bool JsonReader::Double(const nlohmann::json& obj, const char* key, double& out, double lo, double hi) {
  if (failed_) return false;
  const nlohmann::json* v = Member(obj, key);
  if (!v) return true;
  Push(key);
  bool ok = DoubleValue(*v, out, lo, hi);
  Pop();
  return ok;
}

bool JsonReader::Float(const nlohmann::json& obj, const char* key, float& out, double lo, double hi) {
  double d = out;
  if (!Double(obj, key, d, lo, hi)) return false;
  out = float(d);
  return true;
}

bool JsonReader::Int(const nlohmann::json& obj, const char* key, int& out, long long lo, long long hi) {
  if (failed_) return false;
  const nlohmann::json* v = Member(obj, key);
  if (!v) return true;
  Push(key);
  bool ok = IntValue(*v, out, lo, hi);
  Pop();
  return ok;
}

bool JsonReader::Bool(const nlohmann::json& obj, const char* key, bool& out) {
  if (failed_) return false;
  const nlohmann::json* v = Member(obj, key);
  if (!v) return true;
  Push(key);
  bool ok = v->is_boolean() ? (out = v->get<bool>(), true) : Fail("must be true or false, not " + JsonBrief(*v));
  Pop();
  return ok;
}

bool JsonReader::String(const nlohmann::json& obj, const char* key, std::string& out, size_t maxLength) {
  if (failed_) return false;
  const nlohmann::json* v = Member(obj, key);
  if (!v) return true;
  Push(key);
  bool ok = true;
  if (!v->is_string()) ok = Fail("must be a text, not " + JsonBrief(*v));
  else if (v->get_ref<const std::string&>().size() > maxLength)
    ok = Fail(fmt::format("may be at most {} characters long", maxLength));
  else out = v->get_ref<const std::string&>();  // copied into `out`'s own memory, no temporary
  Pop();
  return ok;
}

bool JsonReader::Floats(const nlohmann::json& obj, const char* key, float* out, size_t count, double lo,
                        double hi) {
  if (failed_) return false;
  const nlohmann::json* v = Member(obj, key);
  if (!v) return true;
  Push(key);
  if (!v->is_array() || v->size() != count) {
    Fail(fmt::format("must be a list of {} numbers from {} to {}", count, Num(lo), Num(hi)));
    Pop();
    return false;
  }
  // Checked in full before `out` changes; recycled, as every scene build reads these.
  std::vector<float, RecyclingAllocator<float>> values(count);
  for (size_t k = 0; k < count; ++k) {
    Push(int(k));
    bool ok = FloatValue((*v)[k], values[k], lo, hi);
    Pop();
    if (!ok) {
      Pop();
      return false;
    }
  }
  for (size_t k = 0; k < count; ++k) out[k] = values[k];
  Pop();
  return true;
}

}  // namespace engine
