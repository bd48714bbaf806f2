// AudioSource: a component that plays clips: one main clip with play / pause / stop /
// loop and a playing position, plus any number of fire-and-forget one-shots.
//
// Playback time is kept by the engine, not read back from the sound card: every frame
// a playing source advances by the frame's unscaled time times its pitch (audio ignores
// the time scale), starting the frame after Play. So isPlaying, time and the end of a clip
// are the same with a sound card, without one and in headless runs; the sound card, when
// there is one, only makes it audible. A source whose object is deactivated, or which is
// disabled, stops (main clip and one-shots).
//
// The plain settings below are read every frame and may be changed at any time.
#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioDevice;

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  /// Loudness 0..1 (values outside are clamped when applied).
  float volume = 1.0f;
  /// Playback speed, 0..3: 2 plays an octave up in half the time; 0 holds still.
  float pitch = 1.0f;
  /// Whether the main clip starts over at its end instead of stopping.
  bool loop = false;
  /// Silences the source; it keeps playing (and its time advancing).
  bool mute = false;
  /// Plays the main clip each time the source becomes enabled and active.
  bool playOnAwake = false;
  /// Kept for callers that set it; every source plays non-positional (2D) sound.
  float spatialBlend = 0.0f;
  /// The mixer group the source plays through; empty plays straight to the output.
  Handle<AudioMixerGroup> outputAudioMixerGroup;

  /// The main clip.
  const AudioClipPtr& clip() const { return clip_; }
  /// Replaces the main clip; a different clip stops the main clip first.
  void SetClip(AudioClipPtr clip);

  /// Starts the main clip: from time 0 when playing, from where it was when paused, from
  /// time() (0 unless set) when stopped. Refused with a warning when the source is disabled.
  void Play();
  /// Stops the main clip and every one-shot; time goes back to 0.
  void Stop();
  /// Holds the main clip and the one-shots where they are.
  void Pause();
  /// Continues after Pause.
  void UnPause();
  /// Plays clip once on a free voice at volume * volumeScale, leaving the main clip alone.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

  /// True while the main clip or a one-shot plays (not while paused).
  bool isPlaying() const;
  /// Position of the main clip in seconds.
  float time() const { return float(position_); }
  /// Moves the main clip to seconds (clamped into the clip).
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioDevice;
  enum class State : uint8_t { Stopped, Playing, Paused };

  AudioDevice* Device();
  /// Pitch as applied: clamped to 0..3.
  float AppliedPitch() const;
  /// Gain as applied before the mixer: 0 when muted, else volume clamped to 0..1.
  float AppliedVolume() const;

  AudioClipPtr clip_;
  State state_ = State::Stopped;
  double position_ = 0;
  uint64_t startFrame_ = 0;
  int activeIndex_ = -1;  // slot in the device's list of active sources
  int voice_ = -1;        // sound-card voice, -1 when silent
  int oneShots_ = 0;      // live one-shots started by this source
  AudioDevice* device_ = nullptr;
};

}  // namespace engine
