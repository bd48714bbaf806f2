/*
 * Every draw steps one shared state, held without a lock, through NextUInt. The other draws are
 * built on it, so one extra call shifts all the results after it. Until InitState or SetState is
 * called, the sequence starts from a fixed state.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
// xoshiro128**: small, fast, and good enough for gameplay; seeded through splitmix64.
Random::State gState = {{0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x8AED2A6Bu}};

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::InitState(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  gState.s[0] = uint32_t(a);
  gState.s[1] = uint32_t(a >> 32);
  gState.s[2] = uint32_t(b);
  gState.s[3] = uint32_t(b >> 32);
  // An all-zero state would stay zero and yield 0 forever.
  if ((gState.s[0] | gState.s[1] | gState.s[2] | gState.s[3]) == 0) gState.s[0] = 1;
}

uint32_t Random::NextUInt() {
  uint32_t* s = gState.s;
  uint32_t result = Rotl(s[1] * 5, 7) * 9;
  uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  // Returns without a draw, so an empty range leaves the stream where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
  // For Range(1, 7) the span is 6: a draw of 0x80000000 picks 3 and returns 4.
  uint64_t pick = (uint64_t(NextUInt()) * span) >> 32;  // unbiased enough, no division
  return int(int64_t(minInclusive) + int64_t(pick));
}

float Random::value() { return float(double(NextUInt()) / 4294967295.0); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector2 Random::insideUnitCircle() {
  // Points in the square's corners are thrown away to keep the spread even, so the number of draws
  // used varies per call.
  for (;;) {
    Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Random::State Random::GetState() { return gState; }
void Random::SetState(const State& state) { gState = state; }

}  // namespace engine
