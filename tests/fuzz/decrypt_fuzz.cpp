// Fuzz target: Decrypt of the keyed text transform. Any text must be refused with a
// reason or give text; a text that decrypts must encrypt back to a text that decrypts to
// the same clear text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "game/shell/Serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool setUp = [] {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    const std::string salt = "Pogovale-salt";  // the shipped salt, without reading the asset
    Serializer::SetEncryptionSalt(std::vector<uint8_t>(salt.begin(), salt.end()));
    return true;
  }();
  (void)setUp;
  engine::LogCapture capture;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string clear, error;
  if (!Serializer::TryDecrypt(text, "key one", clear, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::string back;
  if (!Serializer::TryDecrypt(Serializer::Encrypt(clear, "key one"), "key one", back, error) || back != clear)
    std::abort();
  return 0;
}
