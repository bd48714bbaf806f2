/*
 * Passes the text to the engine's JSON parser with the stored-file size cap, and hands back its
 * reason on failure.
 */
#include "game/shell/JsonLimits.h"

#include "engine/core/JsonRead.h"
#include "game/shell/Serializer.h"

bool ParseJsonLimited(std::string_view text, nlohmann::json& out, std::string* error, int maxDepth) {
  std::string reason;
  bool ok = engine::ParseJsonText(std::string(text), "save", out, reason, maxDepth, Serializer::kMaxFileBytes);
  if (!ok && error) *error = reason;
  return ok;
}
