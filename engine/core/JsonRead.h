// JsonRead: the one checked way to read JSON we don't control (assets, stored settings,
// and every later file or reply).
//
// ParseJsonText refuses oversized text, nesting deeper than a cap and numbers no double
// holds, and never throws. JsonReader reads optional members at a path with their type,
// finiteness and range checked against limits the caller writes beside its loader; a
// rejected value is reported as "file:line: place: reason", the line found in the text.
// Nothing here recurses per nesting level, so no input can overflow the stack.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ObjectName.h"
#include "engine/core/RecyclingAllocator.h"

namespace engine {

/// One step of a path into a JSON document.
struct JsonPathPart {
  std::string key;  // an object member, or empty for an array element
  int index = -1;   // the array index, or -1 for an object member
};

/// Limits every loader starts from.
struct JsonLimits {
  /// No file of ours nests deeper than 6; 64 leaves room and keeps copies shallow.
  static constexpr int kMaxDepth = 64;
  /// The largest asset is 10 KiB; 4 MiB bounds memory on any input.
  static constexpr size_t kMaxBytes = size_t(4) << 20;
};

/// "levels[2].maxLevel" style text of a path; "(top level)" when empty.
std::string JsonPathText(const std::vector<JsonPathPart>& path);
/// Line (1-based) where the value at `path` starts in `text`; the line of the deepest
/// part of the path that exists when the whole path does not. Any text is safe.
int JsonLineOf(const std::string& text, const std::vector<JsonPathPart>& path);

/// Parses text; false with "<label>:<line>: <reason>" in error for malformed JSON, text
/// over maxBytes, nesting over maxDepth or a number too large for a double.
bool ParseJsonText(const std::string& text, const std::string& label, nlohmann::json& out,
                   std::string& error, int maxDepth = JsonLimits::kMaxDepth,
                   size_t maxBytes = JsonLimits::kMaxBytes);

/// A short, bounded description of a value for messages: scalars as written (cut at 40
/// characters), containers as "an object" or "a list".
std::string JsonBrief(const nlohmann::json& value);

/// Checked reads at a path. Member readers are for optional members: an absent member
/// leaves `out` as it was; a present one of the wrong type, not finite or out of range
/// fails. After a failure the reader keeps the first error and every read returns false.
class JsonReader {
 public:
  /// `label` names the file in messages; `text` (may be null; must outlive the reader)
  /// gives line numbers.
  explicit JsonReader(std::string_view label, const std::string* text = nullptr);

  bool Float(const nlohmann::json& obj, const char* key, float& out, double lo, double hi);
  bool Double(const nlohmann::json& obj, const char* key, double& out, double lo, double hi);
  bool Int(const nlohmann::json& obj, const char* key, int& out, long long lo, long long hi);
  bool Bool(const nlohmann::json& obj, const char* key, bool& out);
  bool String(const nlohmann::json& obj, const char* key, std::string& out, size_t maxLength);
  /// A list of exactly `count` numbers, each in [lo, hi].
  bool Floats(const nlohmann::json& obj, const char* key, float* out, size_t count, double lo,
              double hi);

  /// The value itself, at the current path.
  bool FloatValue(const nlohmann::json& v, float& out, double lo, double hi);
  bool DoubleValue(const nlohmann::json& v, double& out, double lo, double hi);
  bool IntValue(const nlohmann::json& v, int& out, long long lo, long long hi);
  bool IsObject(const nlohmann::json& v, const char* what);
  /// A list of at most maxSize entries.
  bool IsArray(const nlohmann::json& v, const char* what, size_t maxSize);

  void Push(const std::string& key) { path_.push_back({ObjectName(key), -1}); }
  void Push(const char* key) { path_.push_back({ObjectName(key), -1}); }
  void Push(int index) { path_.push_back({ObjectName(), index}); }
  void Pop() {
    if (!path_.empty()) path_.pop_back();
  }

  /// Records the reason at the current path; always false.
  bool Fail(const std::string& reason);
  bool failed() const { return failed_; }
  /// "<label>:<line>: <place>: <reason>".
  std::string error() const;
  /// "<place>: <reason>" without the file.
  const std::string& reason() const { return reason_; }
  /// The path of the rejected value.
  const std::vector<JsonPathPart>& failedPath() const { return failedPath_; }

 private:
  const nlohmann::json* Member(const nlohmann::json& obj, const char* key);

  ObjectName label_;  // recycled: every scene build reads its assets again
  const std::string* text_;
  // The path being read, in recycled storage: every scene build reads its assets again.
  struct Part {
    ObjectName key;
    int index;
  };
  std::vector<Part, RecyclingAllocator<Part>> path_;
  std::vector<JsonPathPart> failedPath_;
  std::string reason_;
  bool failed_ = false;
};

}  // namespace engine
