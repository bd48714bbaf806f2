// AudioController: the game's audio facade. Plays one-shot sounds and music through a small
// pool of sources on a persistent object, and hands out "custom" sources that a caller
// drives itself (the run's music). Without Init (tests, tools) every call does nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace engine {
class AudioMixerGroup;
class AudioSource;
class GameObject;
}  // namespace engine

/// A source handed out by GetCustomSource; the caller sets it up and starts it.
class CustomAudioCase {
 public:
  engine::AudioSource* source = nullptr;
  bool autoRelease = true;
  bool released = false;
  /// Routes the source through a mixer group.
  void SetMixerGroup(engine::AudioMixerGroup* group);
  /// Plays a uniformly random track of the music list once. While the list is still
  /// empty (the music is being composed) the case waits and plays when a track arrives.
  void PlayRandomMusic();
  /// Whether PlayRandomMusic is waiting for the first track.
  bool waitingForMusic = false;
  void Play(engine::AudioClipPtr clip);
};

class AudioController {
 public:
  enum class AudioType : int { Music = 0, Sound = 1 };

  /// The named sound set of the game.
  struct Sounds {
    engine::AudioClipPtr buttonSound, defaultHitSound, jumpPlatformSound, energyFieldSound,
        boosterSound, invisiblePlatformSound, powerUpPickUp, portalSound, gameOverSound;
    /// The run's feedback: the whoosh of a slam and the whistle of a fall.
    engine::AudioClipPtr slamSound, fallSound;
    /// The coin cloud: a shimmer when the coins appear and a tick as each one arrives.
    engine::AudioClipPtr coinAppearSound, coinCollectSound;
    /// The combo: a tier reached (played higher for the second tier), the top tier, a
    /// combo of a tier or more lost.
    engine::AudioClipPtr comboTierUpSound, comboUltraSound, comboLostSound;
  };

  /// Registers the facade with its sounds and music; sources live on target (an object
  /// kept across scene loads).
  static void Init(Sounds sounds, std::vector<engine::AudioClipPtr> music, engine::GameObject* target);
  static bool IsInitialised();
  static const Sounds& GetSounds();
  static const std::vector<engine::AudioClipPtr>& MusicAudioClips();
  /// Adds a track to the music list (one composed after Init); custom cases waiting for
  /// music start playing.
  static void AddMusic(engine::AudioClipPtr clip);

  /// Plays clip once at the volume percentage (times the master volume).
  static void PlaySound(const engine::AudioClipPtr& clip, float volumePercentage = 1, float pitch = 1);
  /// Plays clip looping.
  static void PlayMusic(const engine::AudioClipPtr& clip, float volumePercentage = 1);
  /// A source for the caller to drive; released by ReleaseStreams when autoRelease.
  static CustomAudioCase* GetCustomSource(bool autoRelease, AudioType audioType);
  /// Stops music and sounds and takes back the auto-release custom sources.
  static void ReleaseStreams();
  static void SetVolume(float volume);
  static float GetVolume();

 private:
  /// A free pooled source set up for the type, volume and pitch (the pool grows when full).
  static engine::AudioSource* TakeSource(AudioType type, float volumePercentage, float pitch);
};
