// Shared body of the XML and JSON save-record fuzz targets: decode, and whatever decodes
// must encode and decode back to the same record.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "game/shell/GlobalSave.h"

// Returns 0 both for refused input and for a record that survives the round trip; any broken
// expectation aborts, which the fuzzer reports as a crash.
inline int FuzzSaveText(const uint8_t* data, size_t size, Serializer::SerializeType kind) {
  static const bool quiet = (engine::Log::SetMinimumLevel(engine::LogLevel::Error), true);
  (void)quiet;
  engine::LogCapture capture;
  std::string text(reinterpret_cast<const char*>(data), size);
  GlobalSave record;
  std::string error;
  if (!Serializer::Decode(text, kind, "", record, error)) {
    // A refusal must say why: false with an empty error counts as a failure.
    if (error.empty()) std::abort();
    return 0;
  }
  std::string again;
  if (!Serializer::Encode(record, kind, "", again, error)) std::abort();
  GlobalSave reread;
  if (!Serializer::Decode(again, kind, "", reread, error)) std::abort();
  // Equal sizes are settled first, because the loop below indexes both saveObjects lists with one
  // i.
  if (reread.buildId != record.buildId || reread.levelId != record.levelId ||
      reread.saveObjects.size() != record.saveObjects.size() ||
      reread.saveObjectsList.size() != record.saveObjectsList.size())
    std::abort();
  // Both the hash and the JSON content must match, in the same order.
  for (size_t i = 0; i < record.saveObjects.size(); ++i)
    if (reread.saveObjects[i]->Hash() != record.saveObjects[i]->Hash() ||
        reread.saveObjects[i]->Json() != record.saveObjects[i]->Json())
      std::abort();
  return 0;
}
