// Fuzz target: the start-up settings asset (the init module list, each module's fields,
// the screen settings), read as the start-up scene reads it.
#include "game/shell/ProjectInitSettings.h"
#include "game/shell/ScreenSettings.h"
#include "tests/fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  nlohmann::json doc;
  if (!fuzz::ParseAsset(data, size, text, doc)) return 0;
  engine::JsonReader reader("fuzz.json", &text);
  ProjectInitSettings settings;
  ScreenSettings screen;
  bool ok = ProjectInitSettings::FromJson(doc, settings, reader);
  if (ok && doc.contains("screenSettings")) {
    reader.Push("screenSettings");
    ok = screen.LoadFields(doc["screenSettings"], reader);
    reader.Pop();
  }
  if (!ok) fuzz::CheckError(reader);
  return 0;
}
