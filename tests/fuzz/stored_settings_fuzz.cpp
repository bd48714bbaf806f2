// Fuzz target: the stored-settings file. The bytes become settings.json in a scratch
// data directory; loading must never crash, hang or grow without bound, and whatever
// was loaded must save and load back to the same values.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/StoredSettings.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {
const std::string& Dir() {
  static const std::string dir = fuzz::MakeScratchDir("pogo_fuzz_settings");
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::StoredSettings;
  const std::string& dir = Dir();
  engine::WriteFileAtomically(dir + "/" + StoredSettings::kFileName,
                              std::string(reinterpret_cast<const char*>(data), size));
  StoredSettings::Load(dir);
  // A value read as stored must come back unchanged after a save and a new start.
  const int i = StoredSettings::GetInt("settings_Vibration", -7);
  const std::string s = StoredSettings::GetString("GDPR_STATE", "none");
  StoredSettings::SetInt("fuzz_marker", 1);
  if (!StoredSettings::Save()) return 0;
  StoredSettings::Load(dir);
  if (StoredSettings::GetInt("settings_Vibration", -7) != i || StoredSettings::GetString("GDPR_STATE", "none") != s ||
      StoredSettings::GetInt("fuzz_marker") != 1)
    std::abort();
  return 0;
}
