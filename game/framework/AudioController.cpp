/*
 * Plays clips through a pool of sources and keeps volume, vibration and the music list in one
 * State object held by the runtime. A play call takes an idle source, resets it, gives it the clip
 * and lists it as active; stopping unlists it, at once or when a fade completes. Custom sources
 * move instead between a free list and a list of cases. Playing and stopping need a successful
 * Init, whereas the volume, vibration and subscription calls need only a runtime. Running fades
 * are recorded so that reusing a source can cancel its fade.
 */
#include "game/framework/AudioController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/framework/AudioCase.h"
#include "game/framework/AudioCaseCustom.h"
#include "game/framework/VolumeTween.h"

using namespace engine;

namespace {

using Key = PrefsSettings::Key;

// Removes the first match only, which is enough because ListOnce keeps duplicates out. A missing
// item changes nothing.
template <class T> void Unlist(std::vector<T>& list, const T& item) {
  if (auto it = std::find(list.begin(), list.end(), item); it != list.end()) list.erase(it);
}
// A pooled source may still be listed from its last clip, since TakePooled asks only whether it is
// playing.
template <class T> void ListOnce(std::vector<T>& list, const T& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Ids start at 1 and are not reused, which leaves 0 free as the answer of the Subscribe functions
// when there is no runtime.
template <class Callback> struct Subscribers {
  std::vector<std::pair<int, Callback>> entries;
  int nextId = 1;
  int Add(Callback cb) {
    entries.emplace_back(nextId, std::move(cb));
    return nextId++;
  }
  void Remove(int id) {
    std::erase_if(entries, [id](const auto& e) { return e.first == id; });
  }
  // The round runs over a copy: a callback removed during it still gets this value, and one added
  // during it waits for the next.
  template <class V> void Raise(V value) {
    if (entries.empty()) return;
    auto copy = entries;  // a callback may unsubscribe itself
    for (auto& [id, cb] : copy)
      if (cb) cb(value);
  }
};

}  // namespace

// The controller's fields and the facade's class-wide values, kept by the runtime.
struct AudioController::State : RuntimeService {
  // The registered controller.
  bool registered = false;
  std::vector<Music::Field> fields;  // the clip fields of Music
  Handle<GameObject> targetObject;
  std::vector<AudioSource*> audioSources;  // the pool; only grows
  std::vector<AudioSource*> activeSounds;
  std::vector<AudioSource*> activeMusic;
  std::vector<AudioSource*> customSources;  // free custom sources waiting for reuse
  // Shares ownership, so a case stays alive until it is released even if the caller drops its
  // handle.
  std::vector<std::shared_ptr<AudioCaseCustom>> activeCustomSourcesCases;

  // Class-wide values.
  bool vibrationState = true;
  // Copy of the stored volume, and the value in force while no settings store exists.
  float volume = 1;
  std::vector<AudioClipPtr> musicAudioClips;
  Sounds sounds;
  Music music;
  Vibrations vibrations;
  Handle<AudioListener> audioListener;
  Subscribers<OnVolumeChangedCallback> onVolumeChanged;
  Subscribers<OnVibrationChangedCallback> onVibrationChanged;

  // PlayRandomMusic asked for music before any track of the list existed.
  bool musicRequested = false;
  // Fade-outs in flight, so a source that is released or taken again is not faded or
  // stopped later by an old fade.
  struct Fade {
    AudioSource* source;
    TweenCaseRef tween;
  };
  std::vector<Fade> fades;

  // A source has at most one entry, because both places that start a fade call this first; the
  // search can therefore end at the first match.
  void KillFade(AudioSource* source) {
    for (size_t i = 0; i < fades.size(); ++i)
      if (fades[i].source == source) {
        KillActive(fades[i].tween.get());
        fades.erase(fades.begin() + std::ptrdiff_t(i));
        return;
      }
  }
  // For a fade that has completed: it drops the record without killing the tween, as the call
  // comes from that tween's own callback.
  void ForgetFade(AudioSource* source) {
    std::erase_if(fades, [source](const Fade& f) { return f.source == source; });
  }
  // A new source on the target with the default settings for sounds (not added to a list).
  AudioSource* CreateSource() {
    // The target must be alive here. Init sets it before calling, and the other callers have
    // passed Registered.
    AudioSource* source = targetObject->AddComponent<AudioSource>();
    SetSourceDefaultSettings(source, AudioType::Sound);
    return source;
  }
  // The first pooled source that is not playing; the pool grows by one when all are busy.
  AudioSource* TakePooled() {
    // A source that was taken but not yet started still counts as idle, so a caller must start it
    // before the next one is taken.
    for (AudioSource* source : audioSources)
      if (!source->isPlaying()) return source;
    AudioSource* source = CreateSource();
    audioSources.push_back(source);
    return source;
  }
  // Returns a custom source to the free list and detaches it from its case.
  void FreeCustom(AudioCaseCustom& audioCase, AudioSource* source) {
    // Listing a source twice would let GetCustomSource hand it to two callers.
    ListOnce(customSources, source);
    // The caller may still hold the case; without a source its playing methods do nothing and a
    // second release is ignored.
    audioCase.source = nullptr;
    audioCase.waitingForMusic = false;
  }
};

namespace {

AudioController::State* FindState() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->FindService<AudioController::State>() : nullptr;
}
// Null only without a runtime. Functions that must work before Init, such as SetVolume, come
// through here, and Init later picks up the same state.
AudioController::State* MakeState() {
  Runtime* rt = Runtime::Current();
  return rt ? &rt->Service<AudioController::State>() : nullptr;
}

// The stored master volume; the facade's own value while no settings store is registered
// (tools and tests that run without the start-up modules).
float StoredVolume(const AudioController::State* s) {
  // The settings store wins over the copy in State, so a source being set up gets the value stored
  // at that moment.
  if (PrefsSettings::prefsSettings) return PrefsSettings::GetFloat(Key::Volume);
  return s ? s->volume : 1.0f;
}
bool StoredVibration(const AudioController::State* s) {
  if (PrefsSettings::prefsSettings) return PrefsSettings::GetBool(Key::Vibration);
  return s ? s->vibrationState : true;
}

// Empty results with static lifetime, so that the getters can return a reference even when there
// is no state.
const std::vector<AudioSource*> kNoSources;
const std::vector<std::shared_ptr<AudioCaseCustom>> kNoCases;
const std::vector<AudioClipPtr> kNoClips;
const AudioController::Sounds kNoSounds;
const AudioController::Music kNoMusic;
const AudioController::Vibrations kNoVibrations;

// Takes a pooled source for type and readies clip on it, listed as active: the shared
// path of the four play operations (the caller starts it). Allocates nothing while a
// pooled source is idle.
AudioSource* TakeFor(AudioController::State& s, const AudioClipPtr& clip, AudioController::AudioType type,
                     float volumePercentage, float pitch) {
  // Only logged: the source is still taken and listed, with a null clip.
  if (!clip) Log::Error("[AudioController]: Audio clip is null");
  AudioSource* source = s.TakePooled();
  // Must come before the lines below, because it cancels an old fade and resets clip, volume and
  // pitch. With a master volume of 0.8 and a percentage of 0.5, the source ends at 0.4.
  AudioController::SetSourceDefaultSettings(source, type);
  source->SetClip(clip);
  source->volume *= volumePercentage;
  source->pitch = pitch;
  const bool music = type == AudioController::AudioType::Music;
  ListOnce(music ? s.activeMusic : s.activeSounds, source);
  // A source taken for the other kind leaves that kind's list, so stopping or releasing
  // that kind can't cut what it plays now.
  Unlist(music ? s.activeSounds : s.activeMusic, source);
  return source;
}

}  // namespace

// The object is checked on each call, because the lists hold raw pointers to its components, which
// must not be used once it is gone.
AudioController::State* AudioController::Registered() {
  State* s = FindState();
  return s && s->registered && s->targetObject ? s : nullptr;
}

bool AudioController::IsInitialised() { return Registered() != nullptr; }

void AudioController::Init(const AudioSettings* settings, GameObject* target) {
  State* existing = FindState();
  // Tests the flag and not Registered(), so a second Init is refused even after the target object
  // is gone.
  if (existing && existing->registered) {
    Log::Info("[Audio Controller]: Module already exists!");
    return;
  }
  if (!settings) {
    Log::Error(
        "[AudioController]: Audio Settings is NULL! Please assign audio settings scriptable on Audio Controller "
        "script.");
    return;
  }
  State* s = MakeState();
  if (!s) {
    Log::Error("[AudioController]: no engine runtime is running; audio is off.");
    return;
  }
  if (!target) {
    Log::Error("[AudioController]: no object to carry the audio sources; audio is off.");
    return;
  }
  // Has to be set before the pool is filled below, since CreateSource adds its components to this
  // object.
  s->targetObject = target;
  s->registered = true;
  s->fields.assign(std::begin(Music::kFields), std::end(Music::kFields));
  s->musicAudioClips = settings->MusicList();
  s->sounds = settings->sounds;
  s->music = settings->music;
  s->vibrations = settings->vibrations;
  s->audioSources.clear();
  // Room for the most sources play has been seen to keep busy at once, so the lists don't
  // regrow in the middle of a run; the pool itself still starts small.
  constexpr size_t kListRoom = 32;
  s->audioSources.reserve(kListRoom);
  s->activeSounds.reserve(kListRoom);
  s->activeMusic.reserve(kListRoom);
  // The custom sources too: a restart hands the scene's custom source back to the free
  // list, which would otherwise take its first buffer then.
  s->customSources.reserve(kListRoom);
  s->activeCustomSourcesCases.reserve(kListRoom);
  for (int i = 0; i < AUDIO_SOURCES_AMOUNT; ++i) s->audioSources.push_back(s->CreateSource());
  // Fills the copies that GetVolume and IsVibrationEnabled return. Without a settings store each
  // keeps its present value, so a SetVolume made before Init still counts.
  s->vibrationState = StoredVibration(s);
  s->volume = StoredVolume(s);
}

void AudioController::CreateAudioListener() {
  State* s = MakeState();
  // Needs a runtime but not Init. The handle is empty again if the listener was destroyed, and a
  // new one is then made.
  if (!s || s->audioListener) return;
  GameObject* listener = GameObject::Create("[AUDIO LISTENER]");
  GameObject::DontDestroyOnLoad(listener);
  s->audioListener = listener->AddComponent<AudioListener>();
}

// Clears the clip and the mixer group too, so a caller has to set both after this call.
void AudioController::SetSourceDefaultSettings(AudioSource* source, AudioType type) {
  if (!source) return;
  // A fade left running would go on lowering the volume that is set below.
  if (State* s = FindState()) s->KillFade(source);
  source->loop = type == AudioType::Music;
  source->SetClip(nullptr);
  source->volume = StoredVolume(FindState());
  source->pitch = 1;
  source->spatialBlend = 0;
  source->mute = false;
  source->playOnAwake = false;
  source->outputAudioMixerGroup = nullptr;
}

// --- playing ---------------------------------------------------------------------------------

void AudioController::PlayMusic(const AudioClipPtr& clip, float volumePercentage) {
  // TakeFor returns a source even for a null clip, so the chained Play needs no check.
  if (State* s = Registered()) TakeFor(*s, clip, AudioType::Music, volumePercentage, 1)->Play();
}

void AudioController::PlaySound(const AudioClipPtr& clip, float volumePercentage, float pitch) {
  if (State* s = Registered()) TakeFor(*s, clip, AudioType::Sound, volumePercentage, pitch)->Play();
}

namespace {
// Takes its source by the same path as the plain play calls, but wraps it in a case and starts it
// through that case.
std::shared_ptr<AudioCase> StartSmart(const AudioClipPtr& clip, AudioController::AudioType type,
                                      float volumePercentage, float pitch) {
  AudioController::State* s = AudioController::Registered();
  if (!s) return nullptr;
  auto audioCase = std::make_shared<AudioCase>(clip, TakeFor(*s, clip, type, volumePercentage, pitch), type);
  audioCase->Play();
  return audioCase;
}
}  // namespace

std::shared_ptr<AudioCase> AudioController::PlaySmartMusic(const AudioClipPtr& clip, float volumePercentage,
                                                           float pitch) {
  return StartSmart(clip, AudioType::Music, volumePercentage, pitch);
}

std::shared_ptr<AudioCase> AudioController::PlaySmartSound(const AudioClipPtr& clip, float volumePercentage,
                                                           float pitch) {
  return StartSmart(clip, AudioType::Sound, volumePercentage, pitch);
}

// Counts the entries that hold a track, then walks to the picked one. For the list A, empty, B the
// count is 2; a pick of 1 drops to 0 at A, stays 0 at the empty entry because the clip test comes
// first, and returns B.
AudioClipPtr AudioController::RandomMusicTrack() {
  State* s = Registered();
  if (!s) return nullptr;
  int tracks = 0;
  for (const AudioClipPtr& clip : s->musicAudioClips) tracks += clip ? 1 : 0;
  if (tracks == 0) return nullptr;
  int pick = Random::Range(0, tracks);
  for (const AudioClipPtr& clip : s->musicAudioClips)
    if (clip && pick-- == 0) return clip;
  return nullptr;
}

void AudioController::PlayRandomMusic() {
  State* s = Registered();
  // A list without entries drops the request, while one whose entries are all empty remembers it
  // below.
  if (!s || s->musicAudioClips.empty()) return;
  // Only entries that hold a track are drawn: an empty one would loop silence on a pooled
  // source for good. With none yet, the first track to arrive plays.
  AudioClipPtr track = RandomMusicTrack();
  if (!track) {
    s->musicRequested = true;
    return;
  }
  PlayMusic(track, 1);
}

void AudioController::AddMusic(AudioClipPtr clip) {
  State* s = Registered();
  if (!s || !clip) return;
  // Filling a gap keeps the list's length: A, empty, empty becomes A, B, empty when B arrives.
  auto empty = std::find(s->musicAudioClips.begin(), s->musicAudioClips.end(), nullptr);
  if (empty != s->musicAudioClips.end())
    *empty = std::move(clip);
  else
    s->musicAudioClips.push_back(std::move(clip));
  if (s->musicRequested) {
    // Cleared before the call, because PlayRandomMusic sets the flag itself when it finds no
    // track.
    s->musicRequested = false;
    PlayRandomMusic();
  }
  // A waiting case may be released by another's callback: walk a copy.
  auto cases = s->activeCustomSourcesCases;
  // The flag is read at each step, so a case released earlier in this loop is skipped: FreeCustom
  // has cleared its flag.
  for (auto& c : cases)
    if (c->waitingForMusic) c->PlayRandomMusic();
}

// --- custom sources --------------------------------------------------------------------------

std::shared_ptr<AudioCaseCustom> AudioController::GetCustomSource(bool autoRelease, AudioType audioType) {
  State* s = Registered();
  if (!s) return nullptr;
  AudioSource* source;
  if (s->customSources.empty()) {
    source = s->CreateSource();
  } else {
    source = s->customSources.front();
    s->customSources.erase(s->customSources.begin());
  }
  // A reused source still carries the loop, volume and mixer settings of its last user until this
  // call resets them.
  SetSourceDefaultSettings(source, audioType);
  auto audioCase = std::allocate_shared<AudioCaseCustom>(engine::RecyclingAllocator<AudioCaseCustom>(), nullptr,
                                                         source, audioType, autoRelease);  // recycled: one per scene
  // From here on ReleaseCustomSource accepts the case; it ignores a source that no listed case
  // holds.
  s->activeCustomSourcesCases.push_back(audioCase);
  return audioCase;
}

void AudioController::ReleaseCustomSource(AudioCaseCustom* audioCase, float fadeTime) {
  State* s = Registered();
  if (!s || !audioCase || !audioCase->source) return;
  AudioSource* source = audioCase->source.Get();
  auto& cases = s->activeCustomSourcesCases;
  // Searches by source to find the list's owning entry, since the argument is only a raw pointer.
  auto it = std::find_if(cases.begin(), cases.end(), [source](const auto& c) { return c->source == source; });
  if (it == cases.end()) return;
  // A new release replaces a fade already running, so a call with fadeTime 0 can cut a long fade
  // short.
  s->KillFade(source);
  if (fadeTime <= 0) {
    source->Stop();
    source->SetClip(nullptr);
    std::shared_ptr<AudioCaseCustom> held = *it;  // keeps the case alive while it is detached
    cases.erase(it);
    s->FreeCustom(*held, source);
    return;
  }
  // The case stays listed with its source until the fade completes, so GetCustomSource can't hand
  // the source out in the meantime.
  TweenCase* fade = DOVolume(source, 0, fadeTime);
  // Captures the source and not the case, and searches the list again at the end, because entries
  // may have moved or gone while the fade ran.
  fade->OnComplete([s, source] {
    s->ForgetFade(source);
    auto& list = s->activeCustomSourcesCases;
    auto found = std::find_if(list.begin(), list.end(), [source](const auto& c) { return c->source == source; });
    // The clip stays set on this path; SetSourceDefaultSettings drops it when the source is next
    // taken.
    source->Stop();
    if (found == list.end()) return;
    std::shared_ptr<AudioCaseCustom> held = *found;
    list.erase(found);
    s->FreeCustom(*held, source);
  });
  s->fades.push_back({source, TweenCaseRef(fade)});
}

// --- stopping --------------------------------------------------------------------------------

namespace {
// The list comes as a pointer to member, so that one body serves sounds and music and the fade
// callback can reach the same list later.
void StopListed(AudioController::State* s, std::vector<AudioSource*> AudioController::State::*list,
                AudioSource* source, float fadeTime) {
  if (!s || !source) return;
  auto& active = s->*list;
  auto it = std::find(active.begin(), active.end(), source);
  // A source that has since been taken for the other kind is not in this list, so StopSound leaves
  // it alone when it now plays music.
  if (it == active.end()) return;
  s->KillFade(source);
  if (fadeTime <= 0) {
    source->Stop();
    source->SetClip(nullptr);
    active.erase(it);
    return;
  }
  // The source stays listed while it fades, so ReleaseList can still find it, cancel the fade and
  // stop it at once.
  TweenCase* fade = DOVolume(source, 0, fadeTime);
  fade->OnComplete([s, list, source] {
    s->ForgetFade(source);
    Unlist(s->*list, source);
    source->Stop();
  });
  s->fades.push_back({source, TweenCaseRef(fade)});
}
}  // namespace

void AudioController::StopStream(AudioCase* audioCase, float fadeTime) {
  if (!audioCase) return;
  // Comes before the type test because custom sources are in neither active list: StopSound and
  // StopMusic would ignore them.
  if (auto* custom = dynamic_cast<AudioCaseCustom*>(audioCase)) return ReleaseCustomSource(custom, fadeTime);
  if (audioCase->type == AudioType::Sound)
    StopSound(audioCase->source.Get(), fadeTime);
  else
    StopMusic(audioCase->source.Get(), fadeTime);
}

void AudioController::StopStream(AudioCaseCustom* audioCase, float fadeTime) {
  ReleaseCustomSource(audioCase, fadeTime);
}

void AudioController::StopSound(AudioSource* source, float fadeTime) {
  StopListed(Registered(), &State::activeSounds, source, fadeTime);
}

void AudioController::StopMusic(AudioSource* source, float fadeTime) {
  StopListed(Registered(), &State::activeMusic, source, fadeTime);
}

namespace {
void ReleaseList(AudioController::State& s, std::vector<AudioSource*>& list) {
  // Walks backwards so that erasing an entry leaves the lower indexes valid: three entries are
  // visited as 2, 1, 0. The test reads i before lowering it, so an empty list is never indexed.
  for (size_t i = list.size(); i-- > 0;) {
    AudioSource* source = list[i];
    // Without this, an old fade's callback could unlist and stop the source after it has been
    // taken for another clip.
    s.KillFade(source);
    source->Stop();
    source->SetClip(nullptr);
    list.erase(list.begin() + std::ptrdiff_t(i));
  }
}
}  // namespace

void AudioController::ReleaseStreams() {
  ReleaseMusic();
  ReleaseSounds();
  ReleaseCustomStreams();
}

void AudioController::ReleaseMusic() {
  if (State* s = Registered()) {
    s->musicRequested = false;  // a start-up request still waiting for its track ends too
    ReleaseList(*s, s->activeMusic);
  }
}

void AudioController::ReleaseSounds() {
  if (State* s = Registered()) ReleaseList(*s, s->activeSounds);
}

void AudioController::ReleaseCustomStreams() {
  State* s = Registered();
  if (!s) return;
  auto& cases = s->activeCustomSourcesCases;
  for (size_t i = cases.size(); i-- > 0;) {
    // This copy keeps the case alive after the erase below, which may drop the last other owner.
    std::shared_ptr<AudioCaseCustom> c = cases[i];
    if (!c->autoRelease) continue;  // kept cases go on playing
    cases.erase(cases.begin() + std::ptrdiff_t(i));
    // The case is unlisted even if its source is already gone; only a source that still exists
    // goes back to the free list.
    if (AudioSource* source = c->source.Get()) {
      s->KillFade(source);
      source->Stop();
      source->SetClip(nullptr);
      s->FreeCustom(*c, source);
    }
  }
}

// --- settings --------------------------------------------------------------------------------

void AudioController::SetVolume(float volume) {
  // NaN and infinities are refused before the state, the store or a source is touched.
  if (!std::isfinite(volume)) {
    Log::Warning("[Audio Controller]: a volume that is not a number was ignored");
    return;
  }
  State* s = MakeState();
  // The state and the store are written before the callbacks run, so a callback that calls
  // GetVolume gets the new value. This also works before Init, when there are no sources to
  // update.
  if (s) s->volume = volume;
  if (PrefsSettings::prefsSettings) PrefsSettings::SetFloat(Key::Volume, volume);
  if (State* r = Registered()) {
    for (AudioSource* source : r->activeSounds) source->volume = volume;
    for (AudioSource* source : r->activeMusic) source->volume = volume;
    for (auto& c : r->activeCustomSourcesCases)
      if (c->source) c->source->volume = volume;
  }
  if (s) s->onVolumeChanged.Raise(volume);
}

float AudioController::GetVolume() {
  // Answers from the copy in State, not from the settings store; 1 when there is no state.
  State* s = FindState();
  return s ? s->volume : 1.0f;
}

void AudioController::SetVibrationState(bool state) {
  // Follows SetVolume's order, with the values written first and subscribers told last, but has no
  // sources to update.
  State* s = MakeState();
  if (s) s->vibrationState = state;
  if (PrefsSettings::prefsSettings) PrefsSettings::SetBool(Key::Vibration, state);
  if (s) s->onVibrationChanged.Raise(state);
}

bool AudioController::IsVibrationEnabled() {
  State* s = FindState();
  return s ? s->vibrationState : true;
}

bool AudioController::IsAudioModuleEnabled() {
  // In single precision: the threshold is 0.00005 as a float, not as a double.
  return StoredVolume(FindState()) + (-0.00005f) >= 0.0f;
}

// Asks the settings store first, while IsVibrationEnabled answers from the copy in State;
// SetVibrationState writes both.
bool AudioController::IsVibrationModuleEnabled() { return StoredVibration(FindState()); }

// Can be called before Init: the state made here is the one Init fills, and Init leaves the
// subscribers in place.
int AudioController::SubscribeVolumeChanged(OnVolumeChangedCallback callback) {
  State* s = MakeState();
  return s ? s->onVolumeChanged.Add(std::move(callback)) : 0;
}
void AudioController::UnsubscribeVolumeChanged(int id) {
  // Creates no state, as there would be nothing to remove; an unknown id changes nothing.
  if (State* s = FindState()) s->onVolumeChanged.Remove(id);
}
int AudioController::SubscribeVibrationChanged(OnVibrationChangedCallback callback) {
  State* s = MakeState();
  return s ? s->onVibrationChanged.Add(std::move(callback)) : 0;
}
void AudioController::UnsubscribeVibrationChanged(int id) {
  if (State* s = FindState()) s->onVibrationChanged.Remove(id);
}

// --- read-only state -------------------------------------------------------------------------

const AudioController::Sounds& AudioController::GetSounds() {
  // Needs only the state, not a registered controller, so the sets stay readable after the target
  // object is gone. The source lists further down go through Registered and read as empty then.
  State* s = FindState();
  return s ? s->sounds : kNoSounds;
}
const AudioController::Music& AudioController::GetMusic() {
  State* s = FindState();
  return s ? s->music : kNoMusic;
}
const AudioController::Vibrations& AudioController::GetVibrations() {
  State* s = FindState();
  return s ? s->vibrations : kNoVibrations;
}
// Refers to the live list, which AddMusic may grow, so iterators into it must not be kept across
// that call.
const std::vector<AudioClipPtr>& AudioController::MusicAudioClips() {
  State* s = FindState();
  return s ? s->musicAudioClips : kNoClips;
}
// Null until CreateAudioListener has run, and again once the listener is gone.
AudioListener* AudioController::GetAudioListener() {
  State* s = FindState();
  return s ? s->audioListener.Get() : nullptr;
}
const std::vector<AudioSource*>& AudioController::AudioSources() {
  State* s = Registered();
  return s ? s->audioSources : kNoSources;
}
const std::vector<AudioSource*>& AudioController::ActiveSounds() {
  State* s = Registered();
  return s ? s->activeSounds : kNoSources;
}
const std::vector<AudioSource*>& AudioController::ActiveMusic() {
  State* s = Registered();
  return s ? s->activeMusic : kNoSources;
}
const std::vector<AudioSource*>& AudioController::CustomSources() {
  State* s = Registered();
  return s ? s->customSources : kNoSources;
}
// Refers to the live list, which a release shortens; copy it before calling anything that may
// release a case, as AddMusic does.
const std::vector<std::shared_ptr<AudioCaseCustom>>& AudioController::ActiveCustomSourcesCases() {
  State* s = Registered();
  return s ? s->activeCustomSourcesCases : kNoCases;
}
