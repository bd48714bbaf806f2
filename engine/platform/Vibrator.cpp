#include "engine/platform/Vibrator.h"

#ifdef __ANDROID__
#include "engine/platform/AndroidVibrator.h"
#else
#include "engine/platform/ControllerRumble.h"
#endif

namespace engine {

Vibrator& Vibrator::Platform() {
  // Never destroyed: the platform's service outlives every runtime and SDL's own shut-down.
#ifdef __ANDROID__
  static Vibrator* vibrator = new AndroidVibrator();
#else
  static Vibrator* vibrator = new ControllerRumble();
#endif
  return *vibrator;
}

}  // namespace engine
