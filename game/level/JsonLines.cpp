/*
 * Finds the line where the value at a given JSON path starts. Walker descends through the text
 * recursively, pushing a path part before each member or element and popping it afterwards, while
 * Space counts the newlines it crosses. The answer is the line of the deepest value whose path is
 * a prefix of the target, so a path that leads nowhere falls back to its nearest existing
 * ancestor.
 */
#include "game/level/JsonLines.h"

#include <cctype>

namespace {

// A walk over already-validated JSON that tracks the path of every value it enters.
class Walker {
 public:
  Walker(const std::string& text, const std::vector<JsonPathPart>& target) : t_(text), target_(target) {}

  int Run() {
    Value();
    return bestLine_;
  }

 private:
  void Space() {
    while (i_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[i_]))) {
      if (t_[i_] == '\n') ++line_;
      ++i_;
    }
  }
  bool Same(const JsonPathPart& a, const JsonPathPart& b) const {
    // An index of 0 or more marks an array element, whose key is ignored; object members carry -1
    // and compare by key.
    return a.index == b.index && (a.index >= 0 || a.key == b.key);
  }
  void Mark() {
    // Record how much of the target this value's path matches.
    if (cur_.size() > target_.size()) return;
    for (size_t k = 0; k < cur_.size(); ++k)
      if (!Same(cur_[k], target_[k])) return;
    // Strictly deeper, so among duplicate keys matching at the same depth the first one's line
    // stays.
    if (int(cur_.size()) > bestDepth_) {
      bestDepth_ = int(cur_.size());
      bestLine_ = line_;
    }
  }
  std::string String() {
    std::string s;
    ++i_;  // opening quote
    while (i_ < t_.size() && t_[i_] != '"') {
      // Stepping over the backslash keeps an escaped quote from ending the string early.
      if (t_[i_] == '\\' && i_ + 1 < t_.size()) ++i_;
      s.push_back(t_[i_]);
      ++i_;
    }
    ++i_;  // closing quote
    return s;
  }
  void Value() {
    Space();
    if (i_ >= t_.size()) return;
    Mark();
    char c = t_[i_];
    if (c == '{') {
      ++i_;
      Space();
      if (i_ < t_.size() && t_[i_] == '}') { ++i_; return; }
      while (i_ < t_.size()) {
        Space();
        std::string key = String();
        Space();
        ++i_;  // ':'
        cur_.push_back({key, -1});
        Value();
        cur_.pop_back();
        Space();
        if (i_ < t_.size() && t_[i_] == ',') { ++i_; continue; }
        ++i_;  // '}'
        return;
      }
    } else if (c == '[') {
      ++i_;
      Space();
      if (i_ < t_.size() && t_[i_] == ']') { ++i_; return; }
      for (int index = 0; i_ < t_.size(); ++index) {
        cur_.push_back({"", index});
        Value();
        cur_.pop_back();
        Space();
        if (i_ < t_.size() && t_[i_] == ',') { ++i_; continue; }
        ++i_;  // ']'
        return;
      }
    } else if (c == '"') {
      String();
    } else {
      while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != '}' && t_[i_] != ']' &&
             !std::isspace(static_cast<unsigned char>(t_[i_])))
        ++i_;
    }
  }

  const std::string& t_;
  const std::vector<JsonPathPart>& target_;
  std::vector<JsonPathPart> cur_;
  size_t i_ = 0;
  int line_ = 1;
  // Below zero so that the root, whose path is empty, already counts as a match.
  int bestDepth_ = -1;
  int bestLine_ = 1;
};

}  // namespace

// Keys are joined by dots and indices put in brackets: key "levels", index 2, key "name" give
// levels[2].name.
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

int JsonLineOf(const std::string& text, const std::vector<JsonPathPart>& path) {
  return Walker(text, path).Run();
}
