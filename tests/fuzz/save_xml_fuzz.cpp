// Fuzz target: the XML kind of the save-record reader.
#include "tests/fuzz/save_text_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzSaveText(data, size, Serializer::SerializeType::Xml);
}
