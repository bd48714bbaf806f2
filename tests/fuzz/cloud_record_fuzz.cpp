// Fuzz target: the cloud copy of the progress as the services hand it over. Any bytes are
// either refused or read into a record that lies within the copy's limits and that, once
// written and read again, is the same record.
#include <cstdint>
#include <span>
#include <string>

#include "game/shell/GooglePlayUserData_V1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Record = GooglePlayUserData_V1;
  Record record;
  std::string why;
  if (!Record::FromBytes(std::span<const uint8_t>(data, size), record, why)) {
    if (why.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  if (record.Energy_Value < 0 || record.Energy_Value > Record::kMaxEnergy || record.Gold_Value < 0 ||
      record.StoreProduct_Values.size() > Record::kMaxProducts)
    __builtin_trap();
  for (const auto& p : record.StoreProduct_Values)
    if (p.UniqueID.empty() || p.UniqueID.size() > Record::kMaxIdLength || p.rewardedVideoWatchedAmount < 0)
      __builtin_trap();
  const std::string text = record.ToJson();
  Record again;
  if (!Record::FromText(text, again, why) || !(again == record)) __builtin_trap();
  return 0;
}
