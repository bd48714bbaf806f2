// AudioClip: validation, float conversion, peak and WAV output.
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::atomic<uint64_t> gNextClipId{0};

bool Valid(const std::string& name, size_t count, int channels, int frequency) {
  if (channels != 1 && channels != 2) {
    Log::Error("[Audio] clip '" + name + "' needs 1 or 2 channels, not " +
               std::to_string(channels));
    return false;
  }
  if (frequency < 8000 || frequency > 192000) {
    Log::Error("[Audio] clip '" + name + "' has an unsupported sample rate of " +
               std::to_string(frequency) + " Hz");
    return false;
  }
  if (count % size_t(channels) != 0) {
    Log::Error("[Audio] clip '" + name + "' holds a partial stereo frame");
    return false;
  }
  return true;
}

void PutLE(std::FILE* f, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(int((v >> (8 * i)) & 0xFF), f);
}
}  // namespace

AudioClip::AudioClip(Key, std::string name, std::vector<int16_t> pcm, int channels, int frequency)
    : name_(std::move(name)),
      pcm_(std::move(pcm)),
      channels_(channels),
      frequency_(frequency),
      frames_(int(pcm_.size() / size_t(channels))),
      id_(++gNextClipId) {}

void AudioClip::ReleaseSamplesAfterUpload() const {
  if (!deviceOnly_ || released_) return;
  std::vector<int16_t>().swap(pcm_);
  released_ = true;
}

AudioClipPtr AudioClip::Create(std::string name, std::vector<int16_t> pcm, int channels,
                               int frequency) {
  if (!Valid(name, pcm.size(), channels, frequency)) return nullptr;
  return std::make_shared<const AudioClip>(Key{}, std::move(name), std::move(pcm), channels,
                                           frequency);
}

AudioClipPtr AudioClip::FromFloats(std::string name, std::span<const float> samples, int channels,
                                   int frequency) {
  if (!Valid(name, samples.size(), channels, frequency)) return nullptr;
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    float v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
    // Rounds half away from zero, as lround does, without its call per sample.
    const float scaled = v * 32767.0f;
    pcm[i] = int16_t(scaled + (scaled >= 0.0f ? 0.5f : -0.5f));
  }
  return std::make_shared<const AudioClip>(Key{}, std::move(name), std::move(pcm), channels,
                                           frequency);
}

float AudioClip::Peak() const {
  int peak = 0;
  for (int16_t s : pcm_) peak = std::max(peak, std::abs(int(s)));
  return std::min(1.0f, float(peak) / 32767.0f);
}

bool AudioClip::WriteWav(const std::string& path) const {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    Log::Error("[Audio] can't write " + path);
    return false;
  }
  const uint32_t dataBytes = uint32_t(pcm_.size() * 2);
  std::fputs("RIFF", f);
  PutLE(f, 36 + dataBytes, 4);
  std::fputs("WAVEfmt ", f);
  PutLE(f, 16, 4);
  PutLE(f, 1, 2);  // PCM
  PutLE(f, uint32_t(channels_), 2);
  PutLE(f, uint32_t(frequency_), 4);
  PutLE(f, uint32_t(frequency_ * channels_ * 2), 4);
  PutLE(f, uint32_t(channels_ * 2), 2);
  PutLE(f, 16, 2);
  std::fputs("data", f);
  PutLE(f, dataBytes, 4);
  for (int16_t s : pcm_) PutLE(f, uint32_t(uint16_t(s)), 2);
  bool ok = std::fclose(f) == 0;
  if (!ok) Log::Error("[Audio] can't write " + path);
  return ok;
}

}  // namespace engine
