// AudioCaseCustom: a source handed out by AudioController::GetCustomSource for a caller
// to fill and start itself (the run controller's music with its low-pass). It is taken
// back by ReleaseCustomSource, or by ReleaseStreams when autoRelease is set; its source
// then waits in the facade for the next GetCustomSource.
#pragma once

#include "game/framework/AudioCase.h"

namespace engine {
class AudioMixerGroup;
}

class AudioCaseCustom : public AudioCase {
 public:
  AudioCaseCustom(engine::AudioClipPtr clip, engine::AudioSource* source, AudioController::AudioType type,
                  bool autoRelease);

  /// Taken back by ReleaseStreams.
  bool autoRelease;
  /// PlayRandomMusic is waiting for the first track of the music list.
  bool waitingForMusic = false;

  /// Applies the facade's default source settings for type to the source.
  void SetSourceTypeDefaultSettings(AudioController::AudioType type);
  /// Hands this case back to the facade.
  void ReleaseCustomSource(float fadeTime = 0);
  /// Starts the source when it has a clip; otherwise logs "Audio clip is null".
  void Play() override;
  /// Gives the source clip and starts it.
  void Play(engine::AudioClipPtr clip);
  /// Routes the source through a mixer group (the music's low-pass).
  void SetMixerGroup(engine::AudioMixerGroup* group);
  /// Plays a uniformly random track of the music list once (no loop). While the list
  /// holds no track yet (the music is being composed) the case waits and plays when the
  /// first one arrives.
  void PlayRandomMusic();
};
