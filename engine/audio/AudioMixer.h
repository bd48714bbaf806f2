// AudioMixer: a tree of named groups that sources route their output through, and float
// parameters exposed by name that scripts set at run time.
//
// Every mixer has a root group "Master"; AddGroup makes children. A group has a volume
// (in dB, 0 = unchanged, -80 = silent) and a low-pass cutoff in Hz; a source routed to a
// group hears the volumes and low-passes of the group and all its ancestors.
//
// The low-pass is applied with OpenAL's EFX low-pass filter, which is a high-frequency
// shelf (reference 5 kHz) with a gain AL_LOWPASS_GAINHF in 0..1. A cutoff fc maps to the
// gain a second-order low-pass at fc would give at 5 kHz:
//     gainHF = 1 / sqrt(1 + (5000 / fc)^4)
// so 22000 Hz -> 0.997 (open), 10000 Hz -> 0.970, 2000 Hz -> 0.158 and 450 Hz -> 0.0081
// (about -42 dB above 5 kHz: clearly muffled). Cutoffs are clamped to 10..22000 Hz.
//
// Groups and mixers are engine Objects: a source holds its group as a Handle, which reads
// as empty (no group) once the mixer is gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/RecyclingAllocator.h"

namespace engine {

class AudioMixer;

/// The setting an exposed parameter drives.
enum class MixerControl : uint8_t {
  Volume,         // group volume in dB (-80..20)
  LowpassCutoff,  // group low-pass cutoff in Hz (10..22000)
};

/// AL_LOWPASS_GAINHF for a low-pass cutoff in Hz (see the mapping above).
float LowpassGainHF(float cutoffHz);
/// Linear gain for a volume in dB; 0 at -80 dB and below.
float DecibelsToGain(float db);

class AudioMixerGroup : public Object {
 public:
  static constexpr float kOpenCutoff = 22000.0f;

  AudioMixer* audioMixer() const { return mixer_; }
  /// Parent group, null for "Master".
  AudioMixerGroup* parent() const { return parent_; }
  /// Names from the root down, joined by '/': "Master/Music".
  const std::string& path() const { return path_; }

  float volumeDb() const { return volumeDb_; }
  void SetVolumeDb(float db);
  float lowpassCutoff() const { return cutoff_; }
  void SetLowpassCutoff(float hz);

  /// Product of the linear volumes of this group and its ancestors.
  float EffectiveGain() const;
  /// Product of the low-pass gains of this group and its ancestors.
  float EffectiveGainHF() const;

 private:
  friend class AudioMixer;
  AudioMixerGroup(AudioMixer* mixer, AudioMixerGroup* parent, std::string name);

  AudioMixer* mixer_;
  AudioMixerGroup* parent_;
  std::string path_;
  float volumeDb_ = 0.0f;
  float cutoff_ = kOpenCutoff;
};

class AudioMixer : public Object {
 public:
  /// A mixer with one group, "Master".
  explicit AudioMixer(std::string name = "AudioMixer");
  ~AudioMixer() override;

  AudioMixerGroup* master() const { return groups_.front().get(); }
  /// Adds a group under parent (Master when null) and returns it.
  AudioMixerGroup* AddGroup(const std::string& name, AudioMixerGroup* parent = nullptr);
  /// The groups whose path contains subPath (ignoring case), in creation order, so
  /// "Master" gives Master first and then every other group.
  using GroupList = std::vector<AudioMixerGroup*, RecyclingAllocator<AudioMixerGroup*>>;
  GroupList FindMatchingGroups(const std::string& subPath) const;

  /// Exposes a group's volume or low-pass cutoff under a name; false (and a logged
  /// error) when the name is taken or the group belongs to another mixer.
  bool ExposeParameter(const std::string& name, AudioMixerGroup* group, MixerControl control);
  /// Sets an exposed parameter; false (and a logged warning) for an unknown name.
  bool SetFloat(const std::string& name, float value);
  /// Reads an exposed parameter into value; false (value untouched) for an unknown name.
  bool GetFloat(const std::string& name, float& value) const;

 private:
  struct Exposed {
    std::string name;
    AudioMixerGroup* group;
    MixerControl control;
  };
  const Exposed* FindExposed(const std::string& name) const;

  // Recycled: the game scene makes its mixer again at every build.
  std::vector<std::unique_ptr<AudioMixerGroup>, RecyclingAllocator<std::unique_ptr<AudioMixerGroup>>> groups_;
  std::vector<Exposed, RecyclingAllocator<Exposed>> exposed_;
};

}  // namespace engine
