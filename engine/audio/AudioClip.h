// AudioClip: a sound held in memory as 16-bit PCM, mono or stereo, at a sample rate.
//
// Clips are immutable once made and shared (AudioClipPtr): a source playing a clip keeps
// it alive, so a clip can never vanish under a playing voice. The audio device uploads a
// clip to the sound card the first time it is played; once the clip is gone that copy is
// freed at the next upload or when the device closes. A long clip that nothing but the
// device reads (the music) may ask to keep only the device's copy: its samples are freed
// once uploaded, halving what it costs.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
  struct Key {
    explicit Key() = default;
  };

 public:
  /// A clip from interleaved 16-bit samples. Null (and a logged error) when channels is
  /// not 1 or 2, the rate is outside 8000..192000 Hz or the data is not whole frames.
  static AudioClipPtr Create(std::string name, std::vector<int16_t> pcm, int channels,
                             int frequency);
  /// A clip from interleaved float samples in -1..1; values outside are clamped.
  static AudioClipPtr FromFloats(std::string name, std::span<const float> samples, int channels,
                                 int frequency);

  const std::string& name() const { return name_; }
  /// 1 (mono) or 2 (stereo, interleaved left-right).
  int channels() const { return channels_; }
  /// Sample rate in Hz.
  int frequency() const { return frequency_; }
  /// Length in sample frames (one frame holds a sample per channel).
  int samples() const { return frames_; }
  /// Length in seconds.
  float length() const { return float(double(samples()) / frequency_); }
  /// The interleaved samples (empty once released to the audio device).
  const std::vector<int16_t>& data() const { return pcm_; }
  /// Frees the samples once the audio device has uploaded them, for a clip that nothing
  /// else reads: a device opened later (or reopened) can't upload it and plays it silently.
  /// Call on the main thread, before the clip is first played.
  void KeepOnlyOnDevice() const { deviceOnly_ = true; }
  bool keepsOnlyOnDevice() const { return deviceOnly_; }
  /// True once the device holds the only copy of the samples.
  bool samplesReleased() const { return released_; }
  /// Largest absolute sample as a fraction of full scale (0..1).
  float Peak() const;
  /// Unique id for the life of the process (the device's upload cache key).
  uint64_t id() const { return id_; }

  /// Writes the clip as a 16-bit PCM WAV file (for listening to synthesised sounds).
  bool WriteWav(const std::string& path) const;

  /// The audio device's call after an upload: frees the samples of a device-only clip.
  void ReleaseSamplesAfterUpload() const;

  // Public for make_shared only: Key is private, so clips come from Create / FromFloats.
  AudioClip(Key, std::string name, std::vector<int16_t> pcm, int channels, int frequency);

 private:
  std::string name_;
  // Mutable for the one release of a device-only clip's samples after its upload; the
  // clip's sound and length never change.
  mutable std::vector<int16_t> pcm_;
  int channels_;
  int frequency_;
  int frames_;
  mutable bool deviceOnly_ = false;
  mutable bool released_ = false;
  uint64_t id_;
};

}  // namespace engine
