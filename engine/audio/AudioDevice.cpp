// AudioDevice: the OpenAL device, its voice pool, clip uploads and mixer-group filters,
// and the per-frame playback clock of sources and one-shots.
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/QuietAudioLibraries.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Length in seconds, 0 without a clip. The count becomes a double before the division, so 72000
// samples at 48000 Hz give 1.5.
double LengthOf(const AudioClip* clip) {
  return clip ? double(clip->samples()) / clip->frequency() : 0.0;
}
}  // namespace

// --- OpenAL back end ----------------------------------------------------------------------

struct AudioDevice::Backend {
  // One pooled OpenAL source. Its cached settings outlive a Release because the OpenAL source
  // keeps them too. Starting values such as gain -1 and filter ~0u match no real setting, so the
  // first Push sends everything.
  struct Voice {
    ALuint al = 0;
    bool busy = false;
    float gain = -1, pitch = -1;  // last values given to OpenAL
    int loop = -1;
    ALuint filter = ~0u;
    uint64_t stamp = 0;
  };
  // An uploaded clip. The weak pointer lets the clip die, and BufferFor frees the OpenAL copy
  // later. An al of 0 records a clip that can't be heard, so it is neither retried nor warned
  // about again.
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint al = 0;
  };
  // One low-pass per mixer group. OpenAL copies a filter's settings when it is attached to a
  // source, so editing the filter alone changes nothing audible. The stamp tells Push that a voice
  // must attach it again.
  struct GroupFilter {
    Handle<const AudioMixerGroup> group;
    ALuint al = 0;
    float gainHF = -1;
    uint64_t stamp = 0;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  bool efx = false;
  LPALGENFILTERS genFilters = nullptr;
  LPALDELETEFILTERS deleteFilters = nullptr;
  LPALFILTERI filteri = nullptr;
  LPALFILTERF filterf = nullptr;
  Voice voices[kVoices];
  int voiceCount = 0;
  std::unordered_map<uint64_t, Buffer> buffers;
  std::vector<GroupFilter> filters;
  uint64_t nextStamp = 1;
  bool warnedBusy = false;

  bool open() const { return context != nullptr; }

  // Makes the context current and the voice pool; false when no context can be made.
  bool Start(ALCdevice* dev, const ALCint* attributes) {
    ALCcontext* ctx = alcCreateContext(dev, attributes);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
      if (ctx) alcDestroyContext(ctx);
      return false;
    }
    device = dev;
    context = ctx;
    // EFX counts as present only if all four entry points resolve. Otherwise no filter is ever
    // made, and the filter pointers are never called.
    efx = alcIsExtensionPresent(dev, "ALC_EXT_EFX") == ALC_TRUE;
    if (efx) {
      genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
      deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
      filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
      filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
      efx = genFilters && deleteFilters && filteri && filterf;
    }
    // Clears any earlier error, so that the check in the loop reports only on alGenSources.
    alGetError();
    voiceCount = 0;
    for (Voice& v : voices) {
      v = Voice{};
      alGenSources(1, &v.al);
      // A device may grant fewer sources than kVoices. The pool is then the voiceCount made so
      // far, and Start still succeeds.
      if (alGetError() != AL_NO_ERROR) break;
      alSourcei(v.al, AL_SOURCE_RELATIVE, AL_TRUE);  // 2D: at the listener, no roll-off
      alSource3f(v.al, AL_POSITION, 0, 0, 0);
      alSourcef(v.al, AL_ROLLOFF_FACTOR, 0);
      ++voiceCount;
    }
    return true;
  }

  // Frees every OpenAL object and closes the device.
  void Stop() {
    // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
    // source. The context is made non-current before it is destroyed, and the device is closed
    // last.
    if (!open()) return;
    for (int i = 0; i < voiceCount; ++i) {
      alSourceStop(voices[i].al);
      alDeleteSources(1, &voices[i].al);
      voices[i] = Voice{};
    }
    voiceCount = 0;
    for (auto& [id, b] : buffers)
      if (b.al) alDeleteBuffers(1, &b.al);
    buffers.clear();
    for (auto& f : filters) deleteFilters(1, &f.al);
    filters.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
    loopback = false;
    renderSamples = nullptr;
    efx = false;
  }

  // The OpenAL buffer holding clip, uploaded on first use; 0 for an empty or failed clip.
  ALuint BufferFor(const AudioClipPtr& clip) {
    // Found entries include those with buffer 0, so a failed clip costs one lookup from then on.
    // An empty clip returns 0 without an entry.
    auto it = buffers.find(clip->id());
    if (it != buffers.end()) return it->second.al;
    if (clip->samples() == 0) return 0;
    // This sweep runs only when a clip new to the table arrives. Buffers in use are not hit: a
    // playing source or one-shot holds its clip and gives up its voice before letting go of it.
    for (auto b = buffers.begin(); b != buffers.end();) {  // free copies of clips now gone
      if (b->second.clip.expired()) {
        if (b->second.al) alDeleteBuffers(1, &b->second.al);
        b = buffers.erase(b);
      } else {
        ++b;
      }
    }
    if (clip->samplesReleased()) {
      // Only a device opened after the clip's first upload gets here.
      Log::Warning("[Audio] clip '" + clip->name() +
                   "' was kept only by an earlier audio device; it plays silently");
      buffers.emplace(clip->id(), Buffer{clip, 0});
      return 0;
    }
    alGetError();
    ALuint al = 0;
    alGenBuffers(1, &al);
    const auto& pcm = clip->data();
    alBufferData(al, clip->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 ALsizei(pcm.size() * sizeof(int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
      Log::Warning("[Audio] could not upload clip '" + clip->name() + "'; it plays silently");
      alDeleteBuffers(1, &al);
      al = 0;
    } else {
      // Reached only after a successful upload, since from here on the OpenAL buffer may be the
      // only copy of the samples.
      clip->ReleaseSamplesAfterUpload();
    }
    buffers.emplace(clip->id(), Buffer{clip, al});
    return al;
  }

  // Follows the mixer groups' low-pass settings; drops filters of groups that are gone.
  void UpdateFilters() {
    // Runs backwards so that the filter moved into a freed slot from the end is one already
    // handled.
    for (size_t i = filters.size(); i-- > 0;) {
      GroupFilter& f = filters[i];
      const AudioMixerGroup* g = f.group.Get();
      if (!g) {
        deleteFilters(1, &f.al);
        f = std::move(filters.back());
        filters.pop_back();
        continue;
      }
      float hf = g->EffectiveGainHF();
      if (hf != f.gainHF) {
        f.gainHF = hf;
        filterf(f.al, AL_LOWPASS_GAINHF, hf);
        // Stamps come from one counter shared by all filters, so a voice also notices when OpenAL
        // reuses a deleted filter's name for another group.
        f.stamp = nextStamp++;
      }
    }
  }

  // The filter of group (made on first use) and the stamp of its current settings.
  const GroupFilter* FilterFor(const AudioMixerGroup* group) {
    // The returned pointer is good only until the next call, since adding a filter can move the
    // vector's contents. Push reads it at once and keeps just the name and stamp.
    for (const GroupFilter& f : filters)
      if (f.group.Get() == group) return &f;
    GroupFilter f;
    genFilters(1, &f.al);
    filteri(f.al, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    // Stays at 1 because group volume is already part of the voice's AL_GAIN. Lowering it here as
    // well would apply the volume twice.
    filterf(f.al, AL_LOWPASS_GAIN, 1.0f);
    f.gainHF = group->EffectiveGainHF();
    filterf(f.al, AL_LOWPASS_GAINHF, f.gainHF);
    f.stamp = nextStamp++;
    f.group = group;
    filters.push_back(std::move(f));
    return &filters.back();
  }

  // Gives the voice its gain, pitch, looping and the group's low-pass where they changed.
  void Push(int index, float gain, float pitch, bool loop, const AudioMixerGroup* group) {
    // Compares with the cached values, so a sound whose settings hold still makes no OpenAL calls
    // in a frame.
    Voice& v = voices[index];
    if (gain != v.gain) alSourcef(v.al, AL_GAIN, v.gain = gain);
    // OpenAL rejects a pitch of 0, so a frozen source gets 0.0001 instead. The cache keeps the
    // unclamped 0, which stops the call from repeating every frame.
    if (pitch != v.pitch) alSourcef(v.al, AL_PITCH, std::max(v.pitch = pitch, 1e-4f));
    if (int(loop) != v.loop) alSourcei(v.al, AL_LOOPING, (v.loop = loop) ? AL_TRUE : AL_FALSE);
    if (!efx) return;
    // A sound without a group gets the null filter with stamp 0, which clears any low-pass left on
    // the voice by its previous user.
    ALuint filter = AL_FILTER_NULL;
    uint64_t stamp = 0;
    if (group) {
      const GroupFilter* f = FilterFor(group);
      filter = f->al;
      stamp = f->stamp;
    }
    if (filter != v.filter || stamp != v.stamp) {
      alSourcei(v.al, AL_DIRECT_FILTER, ALint(filter));
      v.filter = filter;
      v.stamp = stamp;
    }
  }

  // Starts clip at position on a free voice; false (voice stays -1) when none is free.
  bool Bind(int& voice, const AudioClipPtr& clip, double position, float gain, float pitch,
            bool loop, const AudioMixerGroup* group) {
    // The buffer is fetched before a voice is looked for, so a clip that can't be heard never
    // occupies one.
    ALuint buffer = BufferFor(clip);
    if (!buffer) return false;
    int index = -1;
    for (int i = 0; i < voiceCount && index < 0; ++i)
      if (!voices[i].busy) index = i;
    if (index < 0) {
      // Warns once in the life of this backend. SyncMain and SyncOneShot retry on later frames,
      // and each failed retry would otherwise log again.
      if (!warnedBusy)
        Log::Warning("[Audio] all " + std::to_string(voiceCount) +
                     " voices are busy; further sounds play silently until one frees up");
      warnedBusy = true;
      return false;
    }
    Voice& v = voices[index];
    v.busy = true;
    alSourcei(v.al, AL_BUFFER, ALint(buffer));
    // Settings and offset go in before the play call, so the first samples mixed already have the
    // right gain and position. A sound that waited 1.5 s for a voice at pitch 1 starts 1.5 s into
    // its clip.
    Push(index, gain, pitch, loop, group);
    alSourcef(v.al, AL_SEC_OFFSET, float(position));
    alSourcePlay(v.al);
    voice = index;
    return true;
  }

  // Stops the voice and hands it back to the pool.
  void Release(int& voice) {
    // Accepts -1, so callers needn't check whether a voice was bound. The buffer is detached after
    // the stop, as OpenAL won't change the buffer of a playing source, and an attached buffer
    // couldn't be deleted.
    if (voice < 0) return;
    if (open()) {
      Voice& v = voices[voice];
      alSourceStop(v.al);
      alSourcei(v.al, AL_BUFFER, 0);
      v.busy = false;
    }
    voice = -1;
  }

  void SetPaused(int voice, bool paused) {
    // A sound without a voice needs nothing here: its pause state lives in the source or one-shot,
    // and the next sync binds it if it is playing.
    if (voice < 0 || !open()) return;
    if (paused)
      alSourcePause(voices[voice].al);
    else
      alSourcePlay(voices[voice].al);
  }
};

// --- service ------------------------------------------------------------------------------

AudioDevice::AudioDevice() : backend_(std::make_unique<Backend>()) {
  active_.reserve(64);
  Runtime* rt = Runtime::Current();
  if (rt) {
    // Last in the input phase (still before Update). A high order also appends the hook,
    // so a device made from inside an earlier input hook doesn't shift the running one.
    hook_ = rt->AddHook(
        FramePhase::Input, [this] { Advance(Time::unscaledDeltaTime()); }, 1 << 30);
  }
  if (!rt || rt->headless()) {
    Log::Info("[Audio] headless run: no audio device, audio is silent");
    return;
  }
  Open();
}

AudioDevice::~AudioDevice() {
  // Detaches sources still listed, so their destructors don't call back into a device that is
  // gone. Their state and counters are reset to match.
  for (AudioSource* s : active_) {  // only if a source outlives the runtime's objects
    s->state_ = AudioSource::State::Stopped;
    s->activeIndex_ = -1;
    s->voice_ = -1;
    s->oneShots_ = 0;
    s->device_ = nullptr;
  }
  for (OneShot& shot : oneShots_) {
    if (!shot.owner) continue;
    shot.owner->oneShots_ = 0;
    shot.owner->device_ = nullptr;
  }
  Close();
  if (hook_ && Runtime::Current()) Runtime::Current()->RemoveHook(hook_);
}

AudioDevice* AudioDevice::Current() {
  Runtime* rt = Runtime::Current();
  return rt ? &rt->Service<AudioDevice>() : nullptr;
}

bool AudioDevice::Open(const char* deviceName) {
  // The old device goes first, so a failed open leaves silence and not the previous device.
  // Playing sources keep their positions and get voices on the new device at the next Advance.
  Close();
  QuietAudioLibraries();
  ALCdevice* dev = alcOpenDevice(deviceName);
  // No auxiliary sends: the mixers filter the direct path only, and every send the
  // context allows costs memory in each of its voices.
  const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
  if (!dev || !backend_->Start(dev, attributes)) {
    // Start destroys its own context on failure but leaves the device to its caller.
    if (dev) alcCloseDevice(dev);
    Log::Info("[Audio] no audio device could be opened: audio is silent");
    return false;
  }
  const ALCchar* name = nullptr;
  if (alcIsExtensionPresent(dev, "ALC_ENUMERATE_ALL_EXT"))
    name = alcGetString(dev, ALC_ALL_DEVICES_SPECIFIER);
  if (!name) name = alcGetString(dev, ALC_DEVICE_SPECIFIER);
  deviceName_ = name ? name : "audio device";
  Log::Info("[Audio] opened the audio device \"" + deviceName_ + "\"" +
            (backend_->efx ? "" : " (no EFX: mixer low-pass is off)"));
  return true;
}

bool AudioDevice::OpenLoopback(int sampleRate) {
  Close();
  // Looked up with a null device because none exists yet. Both functions must be found before a
  // device is opened.
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* dev = openLoopback && render ? openLoopback(nullptr) : nullptr;
  // A loopback device has no hardware format to follow, so the context must be told channels,
  // sample type and rate. They match the interleaved stereo floats of RenderLoopback.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               sampleRate,
                               0};
  if (!dev || !backend_->Start(dev, attributes)) {
    if (dev) alcCloseDevice(dev);
    Log::Info("[Audio] the loopback device could not be opened: audio is silent");
    return false;
  }
  backend_->loopback = true;
  backend_->renderSamples = render;
  deviceName_ = "loopback";
  Log::Info("[Audio] opened the loopback audio device at " + std::to_string(sampleRate) + " Hz");
  return true;
}

void AudioDevice::RenderLoopback(float* out, int frames) {
  // out must hold two floats per frame: 480 frames fill 960 floats. Without a loopback device it
  // is filled with silence, so the caller never reads stale samples.
  if (frames <= 0) return;
  if (backend_->loopback)
    backend_->renderSamples(backend_->device, out, frames);
  else
    std::fill(out, out + size_t(frames) * 2, 0.0f);
}

void AudioDevice::Close() {
  if (!backend_->open()) return;
  // Only the voices are taken away. State, position and pause flags stay, so Advance keeps the
  // time and a later device can resume each sound where it has got to.
  for (AudioSource* s : active_) backend_->Release(s->voice_);
  for (OneShot& shot : oneShots_) backend_->Release(shot.voice);
  backend_->Stop();
  deviceName_.clear();
}

bool AudioDevice::isOpen() const { return backend_->open(); }
bool AudioDevice::hasLowpass() const { return backend_->open() && backend_->efx; }

int AudioDevice::voicesInUse() const {
  int n = 0;
  for (int i = 0; i < backend_->voiceCount; ++i) n += backend_->voices[i].busy;
  return n;
}

int AudioDevice::oneShotCount() const {
  int n = 0;
  for (const OneShot& shot : oneShots_) n += shot.owner != nullptr;
  return n;
}

unsigned AudioDevice::VoiceOf(const AudioSource& source) const {
  return source.voice_ >= 0 && backend_->open() ? backend_->voices[source.voice_].al : 0;
}

uint64_t AudioDevice::Frame() const { return Time::frameCount(); }

// --- the frame clock ----------------------------------------------------------------------

void AudioDevice::Advance(double seconds) {
  const uint64_t frame = Frame();
  // Must come before the syncs below, so that voices see the new filter stamps in the same frame.
  if (backend_->open() && backend_->efx) backend_->UpdateFilters();
  for (size_t i = active_.size(); i-- > 0;) {  // ending a source moves the last one here
    AudioSource& s = *active_[i];
    // A sound started or resumed earlier in this same frame is not advanced, since the frame's
    // time passed before it began.
    if (s.state_ == AudioSource::State::Playing && s.startFrame_ != frame) {
      // The engine's clock, not OpenAL, decides when a clip ends, which gives the same timing with
      // no device. A step of 0.02 s at pitch 1.5 moves the position by 0.03 s.
      s.position_ += seconds * s.AppliedPitch();
      const double length = LengthOf(s.clip_.get());
      if (s.position_ >= length) {
        if (s.loop && length > 0) {
          // Keeps the overshoot: with a 2 s clip, 1.9 + 0.3 = 2.2 wraps to 0.2, and 5.0 after a
          // long frame wraps to 1.0. A zero-length clip ends even when looping, as it has nothing
          // to wrap within. The voice loops by itself, so no seek is sent.
          s.position_ = std::fmod(s.position_, length);
        } else {
          EndMain(s);
          continue;
        }
      }
    }
    SyncMain(s);
  }
  for (OneShot& shot : oneShots_) {
    if (!shot.owner) continue;
    if (!shot.paused && shot.startFrame != frame) {
      // Uses the owner's current pitch, so changing it also affects one-shots already running.
      // One-shots never loop and end at the clip's length.
      shot.position += seconds * shot.owner->AppliedPitch();
      if (shot.position >= LengthOf(shot.clip.get())) {
        EndOneShot(shot);
        continue;
      }
    }
    SyncOneShot(shot);
  }
}

void AudioDevice::SyncMain(AudioSource& s) {
  if (!backend_->open()) return;
  const AudioMixerGroup* group = s.outputAudioMixerGroup.Get();
  // Linear gains multiply: volume 0.5 through a group at -6 dB (0.501) gives about 0.25. A source
  // with no group, or whose mixer is gone, plays at its own volume.
  const float gain = s.AppliedVolume() * (group ? group->EffectiveGain() : 1.0f);
  if (s.voice_ >= 0)
    backend_->Push(s.voice_, gain, s.AppliedPitch(), s.loop, group);
  else if (s.state_ == AudioSource::State::Playing)
    backend_->Bind(s.voice_, s.clip_, s.position_, gain, s.AppliedPitch(), s.loop, group);
}

void AudioDevice::SyncOneShot(OneShot& shot) {
  if (!backend_->open()) return;
  const AudioSource& s = *shot.owner;
  const AudioMixerGroup* group = s.outputAudioMixerGroup.Get();
  // volumeScale was fixed when the one-shot started, while the owner's volume, mute and group are
  // read afresh on each sync.
  const float gain = s.AppliedVolume() * shot.volumeScale * (group ? group->EffectiveGain() : 1.0f);
  if (shot.voice >= 0)
    backend_->Push(shot.voice, gain, s.AppliedPitch(), false, group);
  else if (!shot.paused)
    backend_->Bind(shot.voice, shot.clip, shot.position, gain, s.AppliedPitch(), false, group);
}

// --- calls from AudioSource ---------------------------------------------------------------

void AudioDevice::StartMain(AudioSource& s) {
  // A restarted source is already listed, and a second entry would advance it twice per frame. The
  // start position is whatever the caller left in position_.
  if (s.activeIndex_ < 0) {
    s.activeIndex_ = int(active_.size());
    active_.push_back(&s);
  }
  backend_->Release(s.voice_);  // a restart binds afresh at the new position
  s.state_ = AudioSource::State::Playing;
  s.startFrame_ = Frame();
  SyncMain(s);
}

void AudioDevice::EndMain(AudioSource& s) {
  backend_->Release(s.voice_);
  s.state_ = AudioSource::State::Stopped;
  s.position_ = 0;
  if (s.activeIndex_ >= 0) {
    // Fills the gap with the last entry: ending A in {A, B, C} leaves {C, B} with C at index 0.
    // The source's own index is cleared last, because it may itself be the last entry.
    AudioSource* last = active_.back();
    active_[size_t(s.activeIndex_)] = last;
    last->activeIndex_ = s.activeIndex_;
    active_.pop_back();
    s.activeIndex_ = -1;
  }
}

void AudioDevice::PauseMain(AudioSource& s, bool pause) {
  // A paused source stays in active_ and keeps its voice, so it resumes at the same point and
  // can't lose the voice to another sound.
  s.state_ = pause ? AudioSource::State::Paused : AudioSource::State::Playing;
  if (!pause) s.startFrame_ = Frame();
  backend_->SetPaused(s.voice_, pause);
}

void AudioDevice::SeekMain(AudioSource& s) {
  // Without a voice, position_ alone is enough, as Bind starts from it.
  if (s.voice_ >= 0 && backend_->open())
    alSourcef(backend_->voices[s.voice_].al, AL_SEC_OFFSET, float(s.position_));
}

void AudioDevice::StartOneShot(AudioSource& s, AudioClipPtr clip, float volumeScale) {
  // The first free slot wins. In a full table the lowest order loses its place, paused or not and
  // whoever owns it: of orders 7, 3 and 9, the one with 3 is ended.
  OneShot* slot = nullptr;
  for (OneShot& shot : oneShots_) {
    if (!shot.owner) {
      slot = &shot;
      break;
    }
    if (!slot || shot.order < slot->order) slot = &shot;  // the oldest, if none is free
  }
  if (slot->owner) EndOneShot(*slot);
  slot->owner = &s;
  slot->clip = std::move(clip);
  slot->position = 0;
  slot->volumeScale = volumeScale;
  slot->startFrame = Frame();
  slot->order = nextOrder_++;
  slot->paused = false;
  // Counted after the eviction above, which lowers the count of the evicted owner. That owner can
  // be this same source.
  ++s.oneShots_;
  SyncOneShot(*slot);
}

void AudioDevice::EndOneShot(OneShot& shot) {
  // Needs a slot with an owner. The voice is released before the clip is dropped, so the clip's
  // buffer is no longer attached when BufferFor later frees it.
  backend_->Release(shot.voice);
  --shot.owner->oneShots_;
  shot.owner = nullptr;
  shot.clip.reset();
}

void AudioDevice::EndOneShots(AudioSource& s) {
  for (OneShot& shot : oneShots_)
    if (shot.owner == &s) EndOneShot(shot);
}

void AudioDevice::PauseOneShots(AudioSource& s, bool pause) {
  for (OneShot& shot : oneShots_) {
    // Skipping one-shots already in the wanted state matters on resume: alSourcePlay on a playing
    // source would start it again from the beginning.
    if (shot.owner != &s || shot.paused == pause) continue;
    shot.paused = pause;
    if (!pause) shot.startFrame = Frame();
    backend_->SetPaused(shot.voice, pause);
  }
}

bool AudioDevice::OneShotPlaying(const AudioSource& s) const {
  for (const OneShot& shot : oneShots_)
    if (shot.owner == &s && !shot.paused) return true;
  return false;
}

}  // namespace engine
