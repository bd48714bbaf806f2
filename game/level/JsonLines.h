// JsonLines: finds the line of a value inside JSON text by its path, so a settings reader
// that rejects a value can report "file:line: reason" like the JSON parser does.
#pragma once

#include <string>
#include <vector>

struct JsonPathPart {
  std::string key;  // an object member, or empty for an array element
  int index = -1;   // the array index, or -1 for an object member
};

/// "levels[2].maxLevel" style text of a path.
std::string JsonPathText(const std::vector<JsonPathPart>& path);
/// Line (1-based) where the value at `path` starts in valid JSON `text`; the line of the
/// deepest part of the path that exists when the whole path does not.
int JsonLineOf(const std::string& text, const std::vector<JsonPathPart>& path);
