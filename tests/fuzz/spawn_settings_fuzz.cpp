// Fuzz target: the spawn settings asset, and, when accepted, the generator run on it for
// a few hundred queues (every accepted setting must keep generation bounded).
#include "engine/core/Random.h"
#include "game/level/SpawnSettingsHandler.h"
#include "tests/fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  nlohmann::json doc;
  if (!fuzz::ParseAsset(data, size, text, doc)) return 0;
  SpawnSettingsHandler h;
  std::string error;
  std::vector<JsonPathPart> where;
  if (!SpawnSettingsHandler::FromJson(doc, h, error, nullptr, &where)) {
    if (error.empty() || JsonLineOf(text, where) < 1) __builtin_trap();
    return 0;
  }
  engine::Random::InitState(size);
  h.Init();
  size_t columns = 0;
  for (int i = 0; i < 300; ++i) {
    columns += h.GetNextSpawnQueue().size();
    h.GetNextComboSpacing();
    h.SpawnPowerUp();
    h.GetPowerupType();
  }
  if (columns > 300u * 2000u) __builtin_trap();  // a queue is a few groups of at most 200
  return 0;
}
