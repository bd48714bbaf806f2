// AudioMixer: group tree, effective gains and exposed parameters.
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float kShelfReferenceHz = 5000.0f;  // OpenAL's low-pass shelf frequency

bool ContainsNoCase(const std::string& text, const std::string& part) {
  // Takes unsigned char because std::tolower is undefined for negative values, which a plain char
  // can hold for non-ASCII text.
  auto lower = [](unsigned char c) { return std::tolower(c); };
  auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                        [&](char a, char b) { return lower(a) == lower(b); });
  return it != text.end();
}
}  // namespace

float LowpassGainHF(float cutoffHz) {
  // Infinite and NaN cutoffs count as fully open. At 5000 Hz the ratio is 1 and the gain 1 /
  // sqrt(2), about 0.707.
  if (!std::isfinite(cutoffHz)) cutoffHz = AudioMixerGroup::kOpenCutoff;
  float fc = std::clamp(cutoffHz, 10.0f, AudioMixerGroup::kOpenCutoff);
  float r = kShelfReferenceHz / fc;
  return 1.0f / std::sqrt(1.0f + r * r * r * r);
}

float DecibelsToGain(float db) {
  if (!(db > -80.0f)) return 0.0f;  // also NaN
  // 0 dB gives 1, -6 dB about 0.501, and anything from 20 dB up gives 10.
  return std::pow(10.0f, std::min(db, 20.0f) / 20.0f);
}

// --- AudioMixerGroup --------------------------------------------------------------------

AudioMixerGroup::AudioMixerGroup(AudioMixer* mixer, AudioMixerGroup* parent, std::string name)
    : Object(name),
      mixer_(mixer),
      parent_(parent),
      path_(parent ? parent->path() + "/" + name : name) {}

void AudioMixerGroup::SetVolumeDb(float db) {
  // NaN and both infinities become 0 dB, so a bad value leaves the level unchanged and never
  // reaches the gain product.
  volumeDb_ = std::isfinite(db) ? std::clamp(db, -80.0f, 20.0f) : 0.0f;
}

void AudioMixerGroup::SetLowpassCutoff(float hz) {
  cutoff_ = std::isfinite(hz) ? std::clamp(hz, 10.0f, kOpenCutoff) : kOpenCutoff;
}

float AudioMixerGroup::EffectiveGain() const {
  float g = 1.0f;
  // Walks up to the root on each call, so a change to a parent needs no notice to its children.
  // Two levels at -6 dB give 0.501 * 0.501, about 0.251, and a level at -80 dB silences everything
  // below it.
  for (const AudioMixerGroup* p = this; p; p = p->parent_) g *= DecibelsToGain(p->volumeDb_);
  return g;
}

float AudioMixerGroup::EffectiveGainHF() const {
  float g = 1.0f;
  // Cutoffs combine as gains, not as the lowest frequency: a group and its parent both at 5000 Hz
  // give 0.707 * 0.707, about 0.5.
  for (const AudioMixerGroup* p = this; p; p = p->parent_) g *= LowpassGainHF(p->cutoff_);
  return g;
}

// --- AudioMixer ---------------------------------------------------------------------------

AudioMixer::AudioMixer(std::string name) : Object(std::move(name)) {
  // Master must stay the first entry, because master() returns the front. Plain new is used since
  // make_unique can't reach the private constructor.
  groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(this, nullptr, "Master")));
}

AudioMixer::~AudioMixer() = default;

AudioMixerGroup* AudioMixer::AddGroup(const std::string& name, AudioMixerGroup* parent) {
  // A parent from another mixer is replaced by Master, so parent links never cross mixers. The
  // returned pointer stays valid as the vector grows, because each group has its own allocation.
  if (!parent || parent->audioMixer() != this) parent = master();
  groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(this, parent, name)));
  return groups_.back().get();
}

AudioMixer::GroupList AudioMixer::FindMatchingGroups(const std::string& subPath) const {
  GroupList found;
  for (const auto& g : groups_)
    if (ContainsNoCase(g->path(), subPath)) found.push_back(g.get());
  return found;
}

bool AudioMixer::ExposeParameter(const std::string& name, AudioMixerGroup* group,
                                 MixerControl control) {
  if (!group || group->audioMixer() != this) {
    Log::Error("[Audio] mixer '" + this->name + "' can't expose '" + name +
               "': the group is not one of its own");
    return false;
  }
  if (FindExposed(name)) {
    Log::Error("[Audio] mixer '" + this->name + "' already exposes '" + name + "'");
    return false;
  }
  exposed_.push_back({name, group, control});
  return true;
}

const AudioMixer::Exposed* AudioMixer::FindExposed(const std::string& name) const {
  // Names must match exactly, including case. The result points into exposed_, so it doesn't
  // survive a later ExposeParameter.
  for (const auto& e : exposed_)
    if (e.name == name) return &e;
  return nullptr;
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
  const Exposed* e = FindExposed(name);
  if (!e) {
    Log::Warning("[Audio] mixer '" + this->name + "' has no exposed parameter '" + name + "'");
    return false;
  }
  // Goes through the group's setters, so their limits apply: setting a volume parameter to 30
  // stores 20, and GetFloat then reads 20.
  if (e->control == MixerControl::Volume)
    e->group->SetVolumeDb(value);
  else
    e->group->SetLowpassCutoff(value);
  return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
  const Exposed* e = FindExposed(name);
  if (!e) return false;
  value = e->control == MixerControl::Volume ? e->group->volumeDb() : e->group->lowpassCutoff();
  return true;
}

}  // namespace engine
