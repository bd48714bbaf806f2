// Shared set-up for the audio tests: a runtime stepped at exactly 1/60 s per frame,
// helpers for sources and clips, and OpenAL's silent "null" driver for any test that
// opens a device (set before the library first reads its configuration, unless the
// environment already names a driver).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace audio_test {

using namespace engine;

inline const bool kNullDriver = [] {
  setenv("ALSOFT_DRIVERS", "null", 0);
  return true;
}();

constexpr double kFrame = 1.0 / 60.0;

/// A clip of `seconds` of silence at 8 kHz (state tests need no sound).
inline AudioClipPtr Silence(double seconds, const std::string& name = "silence") {
  return AudioClip::Create(name, std::vector<int16_t>(size_t(std::lround(seconds * 8000))), 1,
                           8000);
}

/// A steady sine of `hz` at amplitude 0.5, `seconds` long, at 48 kHz.
inline AudioClipPtr Sine(double hz, double seconds) {
  std::vector<float> s(size_t(seconds * 48000));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * float(std::sin(2 * M_PI * hz * i / 48000.0));
  return AudioClip::FromFloats("sine", s, 1, 48000);
}

class AudioTest : public ::testing::Test {
 protected:
  explicit AudioTest(bool headless = true) {
    RuntimeOptions o;
    o.clock = std::make_unique<SteppedClock>(kFrame);
    o.headless = headless;
    runtime = std::make_unique<Runtime>(std::move(o));
  }

  AudioSource* Source(const std::string& name = "source") {
    return GameObject::Create(name)->AddComponent<AudioSource>();
  }
  void Frames(int n) { runtime->RunFrames(n); }
  AudioDevice& Device() { return *AudioDevice::Current(); }
  /// Seconds of audio time that n frames give at pitch 1.
  static double FramesTime(int n) { return n * double(float(kFrame)); }

  std::unique_ptr<Runtime> runtime;
};

}  // namespace audio_test
