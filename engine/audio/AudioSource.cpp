// AudioSource: playback state and its hand-off to the AudioDevice.
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
void WarnDisabled(const AudioSource& s, const char* what) {
  Log::Warning(std::string("[Audio] can't ") + what + " on the disabled audio source of '" +
               (s.gameObject() ? s.gameObject()->name.str() : std::string("?")) + "'");
}
}  // namespace

AudioSource::~AudioSource() {
  if (!device_) return;
  // Takes the source off the device's lists, which hold plain pointers to it.
  if (state_ != State::Stopped) device_->EndMain(*this);
  if (oneShots_ > 0) device_->EndOneShots(*this);
}

AudioDevice* AudioSource::Device() {
  // Looked up on first play and then kept. Until then Stop, Pause and UnPause have nothing to tell
  // a device and return early.
  if (!device_) device_ = AudioDevice::Current();
  return device_;
}

// Zero, negative and NaN pitches give 0, which freezes the position while the source still counts
// as playing.
float AudioSource::AppliedPitch() const { return pitch > 0.0f ? std::min(pitch, 3.0f) : 0.0f; }

float AudioSource::AppliedVolume() const {
  if (mute) return 0.0f;
  return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

void AudioSource::SetClip(AudioClipPtr clip) {
  if (clip == clip_) return;
  // Ended while clip_ still holds the old clip, so the voice lets go of its buffer first. Setting
  // the same clip again doesn't interrupt playback.
  if (state_ != State::Stopped) device_->EndMain(*this);
  clip_ = std::move(clip);
  position_ = 0;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    WarnDisabled(*this, "play");
    return;
  }
  if (!clip_) return;  // nothing to play: the source stays stopped
  // Resuming also resumes this source's paused one-shots. A playing source starts over from 0, and
  // a stopped one starts at position_, so SetTime(2) before Play begins 2 s in.
  if (state_ == State::Paused) {
    UnPause();
    return;
  }
  if (state_ == State::Playing) position_ = 0;
  AudioDevice* device = Device();
  if (!device) return;
  device->StartMain(*this);
}

void AudioSource::Stop() {
  position_ = 0;
  if (!device_) return;
  if (state_ != State::Stopped) device_->EndMain(*this);
  if (oneShots_ > 0) device_->EndOneShots(*this);
}

void AudioSource::Pause() {
  if (!device_) return;
  if (state_ == State::Playing) device_->PauseMain(*this, true);
  if (oneShots_ > 0) device_->PauseOneShots(*this, true);
}

void AudioSource::UnPause() {
  if (!device_) return;
  if (state_ == State::Paused) device_->PauseMain(*this, false);
  if (oneShots_ > 0) device_->PauseOneShots(*this, false);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  if (!isActiveAndEnabled()) {
    WarnDisabled(*this, "play a one-shot");
    return;
  }
  if (!clip) {
    Log::Warning("[Audio] PlayOneShot was given no clip");
    return;
  }
  AudioDevice* device = Device();
  if (!device) return;
  // Negative and NaN scales become 0: the one-shot still runs its full time, unheard. state_ isn't
  // touched, so the main clip carries on.
  device->StartOneShot(*this, std::move(clip), volumeScale > 0.0f ? volumeScale : 0.0f);
}

bool AudioSource::isPlaying() const {
  if (state_ == State::Playing) return true;
  // Paused one-shots don't count, though they still hold their slots.
  return oneShots_ > 0 && device_ && device_->OneShotPlaying(*this);
}

void AudioSource::SetTime(float seconds) {
  double length = clip_ ? double(clip_->samples()) / clip_->frequency() : 0.0;
  double t = seconds > 0.0f ? double(seconds) : 0.0;
  // Limited to the clip, or 0 without one. A playing source set to its very end stops at a coming
  // Advance, or wraps to 0 when looping.
  position_ = std::min(t, length);
  // device_ is set here, since only the device moves a source out of Stopped.
  if (state_ != State::Stopped) device_->SeekMain(*this);
}

void AudioSource::OnEnable() {
  // Runs at every enable, not just the first. As OnDisable stops and rewinds, the clip then starts
  // from the beginning.
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
