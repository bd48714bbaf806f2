// AudioController: the game's audio facade. It plays looping music and one-shot sounds
// through a pool of sources that starts at AUDIO_SOURCES_AMOUNT and only grows, hands out
// "custom" sources that a caller drives itself (the run's music) and recycles them, and
// keeps the master volume and the vibration permission in the stored device settings
// (PrefsSettings Volume and Vibration), announcing changes of either.
//
// Every operation is static and acts on the registered controller. The controller and
// the facade's state belong to the running engine::Runtime (one per application, one per
// test); they are registered once by Init and stay for the runtime's life. Without a
// registered controller (or a runtime) the play operations do nothing and never fail.
//
// Sources sit on the object given to Init (the start-up object, kept across scene loads),
// so music and sounds survive scene reloads. Fades and the end-of-clip notification run
// through the tween engine in scaled time. Everything belongs to the main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/framework/AudioSettings.h"
#include "game/framework/TweenCase.h"
#include "game/shell/PrefsSettings.h"

namespace engine {
class AudioListener;
class AudioSource;
class GameObject;
}  // namespace engine

class AudioCase;
class AudioCaseCustom;

class AudioController {
 public:
  enum class AudioType : int { Music = 0, Sound = 1 };

  using Sounds = AudioSettings::Sounds;
  using Music = AudioSettings::Music;
  using Vibrations = AudioSettings::Vibrations;
  using OnVolumeChangedCallback = std::function<void(float volume)>;
  using OnVibrationChangedCallback = std::function<void(bool state)>;

  static constexpr int AUDIO_SOURCES_AMOUNT = 4;
  /// The stored settings this class needs: Volume as a float and Vibration as a bool.
  static constexpr PrefsSettings::RequireSettingAttribute requireVolume{"Volume", PrefsSettings::FieldType::Float};
  static constexpr PrefsSettings::RequireSettingAttribute requireVibration{"Vibration", PrefsSettings::FieldType::Bool};

  // --- set-up ---------------------------------------------------------------------------

  /// Registers the controller: takes the music list and the sound set from settings, makes
  /// the pool's sources on target and reads the stored volume and vibration permission back.
  /// A second call, a missing settings asset or a missing target is refused with a log line.
  static void Init(const AudioSettings* settings, engine::GameObject* target);
  static bool IsInitialised();
  /// Makes the "[AUDIO LISTENER]" object (kept across scene loads) once.
  static void CreateAudioListener();

  // --- playing ----------------------------------------------------------------------------

  /// Plays clip looping on a pooled source at the master volume times volumePercentage.
  static void PlayMusic(const engine::AudioClipPtr& clip, float volumePercentage = 1);
  /// Plays clip once on a pooled source at the master volume times volumePercentage.
  static void PlaySound(const engine::AudioClipPtr& clip, float volumePercentage = 1, float pitch = 1);
  /// As PlayMusic, with pitch, returning a handle of the playing source (null without a controller).
  static std::shared_ptr<AudioCase> PlaySmartMusic(const engine::AudioClipPtr& clip, float volumePercentage = 1,
                                                   float pitch = 1);
  /// As PlaySound, returning a handle of the playing source (null without a controller).
  static std::shared_ptr<AudioCase> PlaySmartSound(const engine::AudioClipPtr& clip, float volumePercentage = 1,
                                                   float pitch = 1);
  /// Plays a uniformly random track of the music list, looping. Nothing when the list has
  /// no entry; when it has entries but no track yet (they are being composed), the first
  /// track that arrives starts playing.
  static void PlayRandomMusic();
  /// Adds a track (one composed after Init) to the music list: it fills the first empty
  /// entry, or is appended. Music and custom cases waiting for a track start playing.
  static void AddMusic(engine::AudioClipPtr clip);

  // --- custom sources ---------------------------------------------------------------------

  /// A source set up for audioType that the caller fills and starts; a released one is
  /// reused. With autoRelease, ReleaseStreams takes it back. Null without a controller.
  static std::shared_ptr<AudioCaseCustom> GetCustomSource(bool autoRelease, AudioType audioType);
  /// Takes a custom source back at once (fadeTime 0) or after fading it out. The case's
  /// source is cleared when it is taken back, so a kept case can't drive a reused source.
  static void ReleaseCustomSource(AudioCaseCustom* audioCase, float fadeTime = 0);

  // --- stopping ---------------------------------------------------------------------------

  /// StopSound for a Sound case, StopMusic otherwise; a custom case is released.
  static void StopStream(AudioCase* audioCase, float fadeTime = 0);
  static void StopStream(AudioCaseCustom* audioCase, float fadeTime = 0);
  /// Stops one active sound (music) source: at once, unlisted and without its clip with
  /// fadeTime 0; otherwise faded out to 0, then unlisted and stopped. Inactive: nothing.
  static void StopSound(engine::AudioSource* source, float fadeTime = 0);
  static void StopMusic(engine::AudioSource* source, float fadeTime = 0);
  /// Stops all music, then all sounds, then takes back the auto-release custom sources.
  static void ReleaseStreams();

  // --- settings ---------------------------------------------------------------------------

  /// Stores the master volume and applies it to every active source and custom case.
  static void SetVolume(float volume);
  static float GetVolume();
  /// Stores the vibration permission.
  static void SetVibrationState(bool state);
  static bool IsVibrationEnabled();
  /// The stored volume is at least 0.00005 (as single-precision stored + (-0.00005) >= 0).
  static bool IsAudioModuleEnabled();
  /// The stored vibration permission.
  static bool IsVibrationModuleEnabled();

  /// Announcements of SetVolume and SetVibrationState; Subscribe returns an id for Unsubscribe.
  static int SubscribeVolumeChanged(OnVolumeChangedCallback callback);
  static void UnsubscribeVolumeChanged(int id);
  static int SubscribeVibrationChanged(OnVibrationChangedCallback callback);
  static void UnsubscribeVibrationChanged(int id);

  // --- read-only state ----------------------------------------------------------------------

  static const Sounds& GetSounds();
  static const Music& GetMusic();
  static const Vibrations& GetVibrations();
  static const std::vector<engine::AudioClipPtr>& MusicAudioClips();
  static engine::AudioListener* GetAudioListener();

  /// The pool, its active lists and the custom lists (tests and diagnostics; empty without
  /// a controller).
  static const std::vector<engine::AudioSource*>& AudioSources();
  static const std::vector<engine::AudioSource*>& ActiveSounds();
  static const std::vector<engine::AudioSource*>& ActiveMusic();
  static const std::vector<engine::AudioSource*>& CustomSources();
  static const std::vector<std::shared_ptr<AudioCaseCustom>>& ActiveCustomSourcesCases();

  /// Applies the default settings for type to source: loop for Music only, no clip, the
  /// stored volume, pitch 1, plain stereo, not muted, not playing on creation, no mixer group.
  static void SetSourceDefaultSettings(engine::AudioSource* source, AudioType type);

  /// The controller's fields and the facade's values, kept by the running runtime.
  struct State;
  /// The registered controller's state, or null (no runtime, no Init, or its object is gone).
  static State* Registered();

 private:
  friend class AudioCaseCustom;
  /// Walk their list from the last entry: stop, clear the clip, unlist. ReleaseCustomStreams
  /// takes back only the auto-release cases and frees their sources for reuse.
  static void ReleaseMusic();
  static void ReleaseSounds();
  static void ReleaseCustomStreams();
  /// A uniformly random track among the music list's entries that hold one; null when none does.
  static engine::AudioClipPtr RandomMusicTrack();
};
