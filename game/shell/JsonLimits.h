// JsonLimits: parsing JSON we did not write ourselves (save-object texts, save records)
// with a cap on nesting depth, so a hostile file can't make a parse take unbounded memory.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

/// Deepest nesting of arrays and objects accepted in stored JSON.
constexpr int kMaxStoredJsonDepth = 32;

/// Parses text into out; false (and a reason) when it is not JSON or nests deeper than
/// maxDepth.
bool ParseJsonLimited(std::string_view text, nlohmann::json& out, std::string* error = nullptr,
                      int maxDepth = kMaxStoredJsonDepth);
