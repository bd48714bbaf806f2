// AndroidVibrator: the phone's vibrator service, reached through SDL's access to the Java
// side (SDL_AndroidGetJNIEnv, SDL_AndroidGetActivity). Built on Android only.
//
// Set up once on first use: the activity's "vibrator" system service and its application
// context are kept (as global references) for the life of the process. A Java exception
// in any call is cleared and logged, and the call does nothing.
#pragma once

#ifdef __ANDROID__

#include <jni.h>

#include "engine/platform/Vibrator.h"

namespace engine {

class AndroidVibrator : public Vibrator {
 public:
  bool IsOnMobile() const override { return true; }
  /// Context.VIBRATOR_SERVICE from the application context, then its hasVibrator().
  bool HasVibrator() override;
  void Vibrate(int64_t milliseconds) override;
  void Vibrate(std::span<const int64_t> pattern, int repeat) override;
  void Cancel() override;

 private:
  /// The thread's JNI environment once the vibrator and context are held; null when not.
  JNIEnv* Setup();
  bool setUp_ = false;
  jobject vibrator_ = nullptr;
  jobject context_ = nullptr;
};

}  // namespace engine

#endif  // __ANDROID__
