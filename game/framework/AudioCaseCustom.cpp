/*
 * Lets a caller drive one audio source directly, while default settings, release and the choice of
 * a random track go through AudioController. The source is looked up again on each call, because a
 * release clears it; the playing methods then do nothing.
 */
#include "game/framework/AudioCaseCustom.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

using namespace engine;

AudioCaseCustom::AudioCaseCustom(AudioClipPtr clip, AudioSource* source, AudioController::AudioType type,
                                 bool autoRelease)
    : AudioCase(std::move(clip), source, type), autoRelease(autoRelease) {}

void AudioCaseCustom::SetSourceTypeDefaultSettings(AudioController::AudioType sourceType) {
  AudioController::SetSourceDefaultSettings(source.Get(), sourceType);
}

void AudioCaseCustom::ReleaseCustomSource(float fadeTime) { AudioController::ReleaseCustomSource(this, fadeTime); }

void AudioCaseCustom::Play() {
  AudioSource* s = source.Get();
  if (!s) return;
  if (!s->clip()) {
    Log::Info("Audio clip is null");
    return;
  }
  s->Play();
}

void AudioCaseCustom::Play(AudioClipPtr clip) {
  AudioSource* s = source.Get();
  if (!s) return;
  s->SetClip(std::move(clip));
  s->Play();
}

void AudioCaseCustom::SetMixerGroup(AudioMixerGroup* group) {
  if (AudioSource* s = source.Get()) s->outputAudioMixerGroup = group;
}

void AudioCaseCustom::PlayRandomMusic() {
  AudioSource* s = source.Get();
  if (!s) return;
  AudioClipPtr track = AudioController::RandomMusicTrack();
  // Set before the early return, so that AddMusic finds this case and calls here again once a
  // track arrives; a successful draw clears it.
  waitingForMusic = !track;
  if (!track) return;
  Play(std::move(track));
  s->loop = false;  // one track per scene load
}
