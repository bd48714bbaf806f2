// Fuzz target: the start-up settings asset (the init module list, each module's fields,
// the screen settings), read as the start-up scene reads it.
#include "game/shell/ProjectInitSettings.h"
#include "game/shell/ScreenSettings.h"
#include "tests/fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  nlohmann::json doc;
  if (!fuzz::ParseAsset(data, size, text, doc)) return 0;
  ProjectInitSettings settings;
  std::string error;
  if (!ProjectInitSettings::FromJson(doc, settings, error) && error.empty()) __builtin_trap();
  ScreenSettings screen;
  error.clear();
  if (doc.is_object() && doc.contains("screenSettings") && !screen.LoadFields(doc["screenSettings"], error) &&
      error.empty())
    __builtin_trap();
  return 0;
}
