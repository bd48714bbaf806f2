/*
 * Controls one audio source through a handle: playback calls go straight to the source, while
 * volume fades and the end callback run through the tween engine.
 */
#include "game/framework/AudioCase.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "game/framework/Tween.h"
#include "game/framework/VolumeTween.h"

using namespace engine;

namespace {
// Waits seconds of scaled time, then calls back.
Routine CallAfter(float seconds, AudioCase::AudioCallback callback) {
  co_await WaitForSeconds(seconds);
  if (callback) callback();
}
}  // namespace

AudioCase::AudioCase(AudioClipPtr clip, AudioSource* source, AudioController::AudioType type)
    : source(source), type(type) {
  if (source) source->SetClip(std::move(clip));
}

void AudioCase::Play() {
  if (AudioSource* s = source.Get()) s->Play();
}

void AudioCase::Stop() {
  if (AudioSource* s = source.Get()) s->Stop();
  // Keeps the callback from firing for a sound cut short.
  if (endRoutine) Tween::StopRoutine(endRoutine);
}

void AudioCase::FadeOut(float value, float time, bool stop) {
  AudioSource* s = source.Get();
  if (!s) return;
  TweenCase* fade = DOVolume(s, value, time);
  if (stop)
    fade->OnComplete([target = source] {
      if (AudioSource* t = target.Get()) t->Stop();
    });
}

void AudioCase::FadeIn(float value, float time) {
  if (AudioSource* s = source.Get()) DOVolume(s, value, time);
}

AudioCase* AudioCase::OnComplete(AudioCallback callback) {
  onAudioEnded = std::move(callback);
  AudioSource* s = source.Get();
  if (s && s->clip()) {
    if (endRoutine) Tween::StopRoutine(endRoutine);  // one notification per case
    // The wait counts from this call, not from Play: a 3-second clip calls back 3 scaled seconds
    // from now.
    endRoutine = Tween::InvokeRoutine(CallAfter(s->clip()->length(), onAudioEnded));
  }
  return this;
}
