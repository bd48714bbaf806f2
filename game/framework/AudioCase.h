// AudioCase: the handle of one playing source, returned by the facade's PlaySmartMusic
// and PlaySmartSound. It starts, stops and fades its source, and can call back when the
// clip has played its length (in scaled time, through the tween engine's routine host).
//
// The source is held by handle: once its object is gone every operation does nothing.
#pragma once

#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/framework/AudioController.h"

namespace engine {
class AudioSource;
}

class AudioCase {
 public:
  using AudioCallback = std::function<void()>;

  /// Stores source and type and gives the source clip.
  AudioCase(engine::AudioClipPtr clip, engine::AudioSource* source, AudioController::AudioType type);
  virtual ~AudioCase() = default;
  AudioCase(const AudioCase&) = delete;
  AudioCase& operator=(const AudioCase&) = delete;

  engine::Handle<engine::AudioSource> source;
  AudioController::AudioType type;
  AudioCallback onAudioEnded;
  /// The end-notification routine started by OnComplete; empty until then.
  engine::RoutineHandle endRoutine;

  /// Starts the source.
  virtual void Play();
  /// Stops the source and the end-notification routine.
  void Stop();
  /// Animates the source's volume to value over time seconds of scaled time; with stop,
  /// the source stops when the animation completes.
  void FadeOut(float value, float time, bool stop);
  /// Animates the source's volume to value over time seconds of scaled time.
  void FadeIn(float value, float time);
  /// Stores callback and, when the source has a clip, calls it once the clip's length in
  /// seconds of scaled time has passed. Returns this case.
  AudioCase* OnComplete(AudioCallback callback);
};
