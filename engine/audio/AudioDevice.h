// AudioDevice: the sound output of a runtime (a RuntimeService) and the playback clock of
// every AudioSource.
//
// On creation it opens OpenAL's default device, except in headless runs, which open none.
// When no device opens the game runs silently: sources, one-shots and mixers behave
// exactly the same (the engine keeps their time), nothing is heard. One info line says
// which device opened or that audio is silent.
//
// With a device, a fixed pool of kVoices OpenAL sources is made once and reused: a playing
// AudioSource or one-shot takes a free voice and gives it back when it ends, so steady
// play allocates nothing. When every voice is busy the newcomer plays inaudibly (its state
// still advances) and takes a voice as soon as one frees up. One-shots live in a fixed
// table of kOneShots; when it is full the oldest one-shot is ended for the new one.
//
// Once per frame, last in FramePhase::Input (before Update), the device advances every
// playing source and one-shot by the frame's unscaled time, ends clips that reached their
// end, and pushes volume, pitch, loop and the mixer group's low-pass to the voices.
// The device, sources and mixers belong to the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Runtime.h"

namespace engine {

class AudioSource;
class AudioMixerGroup;

class AudioDevice : public RuntimeService {
 public:
  static constexpr int kVoices = 32;
  static constexpr int kOneShots = 64;

  AudioDevice();
  ~AudioDevice() override;

  /// The device of the current runtime (made on first use), or null without a runtime.
  static AudioDevice* Current();

  /// Opens an output device by name (null: the default) in place of the current one;
  /// false, and silent audio, when it can't be opened.
  bool Open(const char* deviceName = nullptr);
  /// Opens OpenAL's loopback device: nothing plays until RenderLoopback mixes it (tests
  /// and offline rendering). False when the library lacks it.
  bool OpenLoopback(int sampleRate = 48000);
  /// Mixes the next frames of a loopback device into out (interleaved stereo floats).
  void RenderLoopback(float* out, int frames);
  /// Closes the device; playing sources go on silently.
  void Close();

  bool isOpen() const;
  /// Name of the open device, empty when silent.
  const std::string& deviceName() const { return deviceName_; }
  /// Whether mixer low-passes are applied (the device has the EFX extension).
  bool hasLowpass() const;

  /// Voices bound to sources or one-shots now.
  int voicesInUse() const;
  /// One-shots playing or paused now.
  int oneShotCount() const;
  /// The OpenAL source name playing the source's main clip, 0 when none (tests).
  unsigned VoiceOf(const AudioSource& source) const;

  /// Advances playback by seconds of unscaled time (the frame hook calls it).
  void Advance(double seconds);

 private:
  friend class AudioSource;
  struct Backend;
  struct OneShot {
    AudioSource* owner = nullptr;
    AudioClipPtr clip;
    double position = 0;
    float volumeScale = 1;
    uint64_t startFrame = 0;
    uint64_t order = 0;
    int voice = -1;
    bool paused = false;
  };

  // --- calls from AudioSource -----------------------------------------------------------
  void StartMain(AudioSource& s);
  void EndMain(AudioSource& s);
  void PauseMain(AudioSource& s, bool pause);
  void SeekMain(AudioSource& s);
  void StartOneShot(AudioSource& s, AudioClipPtr clip, float volumeScale);
  void EndOneShots(AudioSource& s);
  void PauseOneShots(AudioSource& s, bool pause);
  bool OneShotPlaying(const AudioSource& s) const;

  void EndOneShot(OneShot& shot);
  void SyncMain(AudioSource& s);
  void SyncOneShot(OneShot& shot);
  uint64_t Frame() const;

  std::unique_ptr<Backend> backend_;
  std::string deviceName_;
  std::vector<AudioSource*> active_;  // sources playing or paused
  OneShot oneShots_[kOneShots];
  uint64_t nextOrder_ = 0;
  int hook_ = 0;
};

}  // namespace engine
