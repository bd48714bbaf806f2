// The version check's search of a store page, over 2 MiB pages (the reply cap) built to be
// as slow as possible for the two patterns: headings that start the first pattern and
// never finish it, version-like tails with the closing tag just wrong, and script arrays
// one bracket short. The time per page is what a hostile or broken page would cost the
// main thread at a game-scene start.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "game/shell/Initialiser.h"

namespace {

std::string Repeat(std::string_view unit, size_t bytes = size_t(2) << 20) {
  std::string page;
  page.reserve(bytes + unit.size());
  while (page.size() < bytes) page += unit;
  return page;
}

void Search(benchmark::State& state, const std::string& page) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);  // one warning per page is not the cost
  for (auto _ : state) benchmark::DoNotOptimize(Initialiser::FindPublishedVersion(page));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}

void BM_HeadingsNeverFinished(benchmark::State& state) {
  static const std::string page = Repeat("Current Version <b>x</b> ");
  Search(state, page);
}
BENCHMARK(BM_HeadingsNeverFinished)->Unit(benchmark::kMillisecond);

void BM_VersionWithWrongClosingTag(benchmark::State& state) {
  static const std::string page = Repeat("Current Version>1.2.3</spam>");
  Search(state, page);
}
BENCHMARK(BM_VersionWithWrongClosingTag)->Unit(benchmark::kMillisecond);

void BM_OneHeadingThenDigits(benchmark::State& state) {
  static const std::string page = "Current Version" + Repeat(">1.2.3.4.5.6.7.8.9<");
  Search(state, page);
}
BENCHMARK(BM_OneHeadingThenDigits)->Unit(benchmark::kMillisecond);

void BM_ArraysOneBracketShort(benchmark::State& state) {
  static const std::string page = Repeat(R"([[["1.2.3"] [[["1.2.3.4.5.6.7.8)");
  Search(state, page);
}
BENCHMARK(BM_ArraysOneBracketShort)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
