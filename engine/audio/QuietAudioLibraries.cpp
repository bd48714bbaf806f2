#include "engine/audio/QuietAudioLibraries.h"

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <mutex>

namespace engine {

namespace {
// ALSA's error handler type is variadic; the arguments are ignored.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void QuietAudioLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    // One process-wide handler in libasound.so.2, shared with the copy OpenAL Soft loads.
    snd_lib_error_set_handler(&IgnoreAlsaError);
    // OpenAL Soft reads its log level on its first call; ALSOFT_LOGLEVEL=3 brings it back.
    setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
  });
}

}  // namespace engine
