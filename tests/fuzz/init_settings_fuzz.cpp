// Fuzz target: the start-up settings asset (the init module list, each module's fields,
// the screen settings), read as the start-up scene reads it.
#include "game/shell/ProjectInitSettings.h"
#include "game/shell/ScreenSettings.h"
#include "tests/fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Asset asset(data, size);
  if (!asset.ok) return 0;
  ProjectInitSettings settings;
  ScreenSettings screen;
  bool ok = ProjectInitSettings::FromJson(asset.doc, settings, asset.reader);
  if (ok && asset.doc.contains("screenSettings")) {
    asset.reader.Push("screenSettings");
    ok = screen.LoadFields(asset.doc["screenSettings"], asset.reader);
    asset.reader.Pop();
  }
  if (!ok) fuzz::CheckError(asset.reader);
  return 0;
}
