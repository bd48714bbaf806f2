#include "game/framework/AudioController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {
struct State {
  AudioController::Sounds sounds;
  std::vector<AudioClipPtr> music;
  Handle<GameObject> target;
  std::vector<Handle<AudioSource>> pool;
  std::vector<std::unique_ptr<CustomAudioCase>> custom;
  float volume = 1;
  bool initialised = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void CustomAudioCase::SetMixerGroup(AudioMixerGroup* group) {
  if (source) source->outputAudioMixerGroup = group;
}

void CustomAudioCase::PlayRandomMusic() {
  const auto& list = S().music;
  waitingForMusic = source && list.empty();
  if (!source || list.empty()) return;
  Play(list[size_t(Random::Range(0, int(list.size())))]);
  source->loop = false;  // one track per scene load
}

void CustomAudioCase::Play(AudioClipPtr clip) {
  if (!source || !clip) return;
  source->SetClip(std::move(clip));
  source->Play();
}

void AudioController::Init(Sounds sounds, std::vector<AudioClipPtr> music, GameObject* target) {
  State& s = S();
  s.sounds = std::move(sounds);
  s.music = std::move(music);
  s.target = target;
  s.pool.clear();
  s.custom.clear();
  s.initialised = target != nullptr;
  for (int i = 0; i < 4 && target; ++i) s.pool.emplace_back(target->AddComponent<AudioSource>());
}

bool AudioController::IsInitialised() { return S().initialised && S().target; }
const AudioController::Sounds& AudioController::GetSounds() { return S().sounds; }
const std::vector<AudioClipPtr>& AudioController::MusicAudioClips() { return S().music; }

void AudioController::AddMusic(AudioClipPtr clip) {
  State& s = S();
  if (!clip) return;
  s.music.push_back(std::move(clip));
  for (auto& c : s.custom)
    if (c->waitingForMusic) c->PlayRandomMusic();
}

AudioSource* AudioController::TakeSource(AudioType type, float volumePercentage, float pitch) {
  State& s = S();
  if (!IsInitialised()) return nullptr;
  AudioSource* src = nullptr;
  for (auto& h : s.pool)
    if (AudioSource* free = h.Get(); free && !free->isPlaying()) {
      src = free;
      break;
    }
  if (!src) {  // every pooled source is busy: the pool grows by one
    src = s.target->AddComponent<AudioSource>();
    s.pool.emplace_back(src);
  }
  src->loop = type == AudioType::Music;
  src->volume = s.volume * volumePercentage;
  src->pitch = pitch;
  src->outputAudioMixerGroup = nullptr;
  return src;
}

void AudioController::PlaySound(const AudioClipPtr& clip, float volumePercentage, float pitch) {
  if (!clip) return;
  if (AudioSource* src = TakeSource(AudioType::Sound, volumePercentage, pitch)) {
    src->SetClip(clip);
    src->Play();
  }
}

void AudioController::PlayMusic(const AudioClipPtr& clip, float volumePercentage) {
  if (!clip) return;
  if (AudioSource* src = TakeSource(AudioType::Music, volumePercentage, 1)) {
    src->SetClip(clip);
    src->Play();
  }
}

CustomAudioCase* AudioController::GetCustomSource(bool autoRelease, AudioType audioType) {
  State& s = S();
  if (!IsInitialised()) return nullptr;
  AudioSource* src = s.target->AddComponent<AudioSource>();
  src->loop = audioType == AudioType::Music;
  src->volume = s.volume;
  auto c = std::make_unique<CustomAudioCase>();
  c->source = src;
  c->autoRelease = autoRelease;
  s.custom.push_back(std::move(c));
  return s.custom.back().get();
}

void AudioController::ReleaseStreams() {
  State& s = S();
  for (auto& h : s.pool)
    if (AudioSource* src = h.Get()) src->Stop();
  for (auto it = s.custom.begin(); it != s.custom.end();) {
    if ((*it)->autoRelease) {
      if ((*it)->source) {
        (*it)->source->Stop();
        GameObject::Destroy((*it)->source);
      }
      it = s.custom.erase(it);
    } else {
      ++it;
    }
  }
}

void AudioController::SetVolume(float volume) { S().volume = volume; }
float AudioController::GetVolume() { return S().volume; }
