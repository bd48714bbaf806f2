// Fuzz target: the save file reader. The first byte picks what the rest is: 0, the whole
// file (header, checksum and payload, as read from disk); otherwise the payload alone,
// wrapped in a valid header here so the fuzzer reaches the record decoder past the
// checksum. Whatever decodes must be usable as the game uses it (restore every entry,
// flush) and must encode and decode back to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "game/shell/GlobalSave.h"

namespace {
bool Same(const GlobalSave& a, const GlobalSave& b) {
  if (a.buildId != b.buildId || a.levelId != b.levelId || a.saveObjects.size() != b.saveObjects.size() ||
      a.saveObjectsList.size() != b.saveObjectsList.size())
    return false;
  for (size_t i = 0; i < a.saveObjects.size(); ++i)
    if (a.saveObjects[i]->Hash() != b.saveObjects[i]->Hash() || a.saveObjects[i]->Json() != b.saveObjects[i]->Json())
      return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetMinimumLevel(engine::LogLevel::Error), true);
  (void)quiet;
  engine::LogCapture capture;  // keeps the decoder's error lines off the output
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string file = data[0] == 0 ? rest : Serializer::WrapBinary(rest);
  GlobalSave record;
  std::string error;
  if (!Serializer::Decode(file, Serializer::SerializeType::Binary, "", record, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::string again;
  if (!Serializer::Encode(record, Serializer::SerializeType::Binary, "", again, error)) std::abort();
  GlobalSave reread;
  if (!Serializer::Decode(again, Serializer::SerializeType::Binary, "", reread, error) || !Same(record, reread))
    std::abort();
  record.Init(0.0f);
  for (const auto& entry : record.saveObjects) record.GetSaveObject<SimpleIntSave>(entry->Hash());
  record.Flush();
  return 0;
}
