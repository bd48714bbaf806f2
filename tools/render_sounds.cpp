// render_sounds: writes every clip of the game's sound set, every landing-sound take and
// every music loop as a 16-bit WAV file into the directory given (default build/sounds),
// and prints one line per clip with its length, peak, RMS and loudest 50 ms, for a
// listen-check.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/scenes/SoundSet.h"

namespace {

double Db(double v) { return v > 0 ? 20.0 * std::log10(v) : -120.0; }

void Report(const engine::AudioClip& clip) {
  const auto& d = clip.data();
  const size_t window = size_t(clip.frequency() / 20);  // 50 ms
  double sum = 0, windowSum = 0, loudest = 0;
  int peak = 0;
  for (size_t i = 0; i < d.size(); ++i) {
    const double v = double(d[i]) * d[i];
    sum += v;
    windowSum += v;
    if (i >= window) windowSum -= double(d[i - window]) * d[i - window];
    loudest = std::max(loudest, windowSum);
    peak = std::max(peak, std::abs(int(d[i])));
  }
  const double n = std::max<double>(1, double(d.size()));
  std::printf("%-22s %7.3f s  peak %6.1f dBFS  rms %6.1f dBFS  loudest 50 ms %6.1f dBFS\n",
              clip.name().c_str(), double(clip.length()), Db(peak / 32768.0),
              Db(std::sqrt(sum / n) / 32768.0),
              Db(std::sqrt(loudest / double(std::min(window, d.size()) + 0.0)) / 32768.0));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::fprintf(stderr, "usage: render_sounds [DIR]   (default build/sounds)\n");
    return 2;
  }
  const std::string dir = argc > 1 ? argv[1] : "build/sounds";
  const auto clips = game::MakeEveryClip();
  const int written = game::WriteClips(clips, dir);
  if (written < 0) return 1;
  for (const auto& clip : clips) Report(*clip);
  std::printf("%d files written to %s\n", written, dir.c_str());
  return written == int(clips.size()) ? 0 : 1;
}
