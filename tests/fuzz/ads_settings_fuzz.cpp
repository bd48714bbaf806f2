// Fuzz target: the ads settings asset, read as the start-up module reads it.
#include "game/shell/AdsData.h"
#include "tests/fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Asset asset(data, size);
  if (!asset.ok) return 0;
  AdsData settings;
  if (!AdsData::FromJson(asset.doc, settings, asset.reader)) {
    fuzz::CheckError(asset.reader);
    // A refused asset changes nothing.
    if (settings.privacyLink != AdsData().privacyLink || settings.interstitialShowingDelay != 30) __builtin_trap();
    return 0;
  }
  // What was accepted is within the limits the facade relies on.
  if (!(settings.interstitialShowingDelay >= 0 && settings.interstitialShowingDelay <= AdsData::kMaxDelaySeconds))
    __builtin_trap();
  for (const std::string* link : {&settings.privacyLink, &settings.termsOfUseLink})
    if (link->rfind("http", 0) != 0 || link->find(' ') != std::string::npos) __builtin_trap();
  return 0;
}
