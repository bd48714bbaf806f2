// Thai text layout benchmark: wrapped Thai labels laid out again, as pages do when they
// are rebuilt, resized or switched between texts.
//
//   BM_ThaiRelayout/texts:1   one consent-length Thai text, laid out at two widths in turn
//   BM_ThaiRelayout/texts:4   four Thai texts (achievement and store lines) in turn
//   BM_EnglishRelayout/...    the same with the English texts, for comparison
//   BM_ThaiDictionaryOpen     opening libthai's dictionary: the one-time cost of the first
//                             Thai text that wraps
// Reported per layout: CPU time, allocs_per_layout (operator new) and
// dictionary_calls_per_layout (calls into the library, which allocates with malloc of its
// own). Target: both 0 once every text has been seen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/core/Runtime.h"
#include "engine/render/Screen.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/ThaiBreaker.h"

using namespace engine;

namespace {

const char* const kTexts[] = {
    "เราและพันธมิตรด้านโฆษณาใช้ข้อมูลจากอุปกรณ์นี้เพื่อแสดงโฆษณาและให้เกมนี้เล่นได้ฟรี "
    "เมื่อแตะ “ยอมรับ” แสดงว่าคุณยอมรับข้อกำหนดการใช้งานและนโยบายความเป็นส่วนตัวของเรา",
    "กระโดดต่อเนื่องให้ได้คอมโบสิบครั้งในรอบเดียว",
    "โล่ป้องกันการตกหนึ่งครั้ง +1 วินาที",
    "เก็บเหรียญให้ครบหนึ่งพันเหรียญเพื่อปลดล็อกลูกบอลใหม่",
};

const char* const kEnglish[] = {
    "We and our advertising partners use data from this device to show ads and keep this game "
    "free. By tapping \u201cAccept\u201d you agree to our Terms of Use and Privacy Policy.",
    "Chain ten combos in one run",
    "Shield saves you from one fall +1 second",
    "Collect a thousand coins to unlock a new ball",
};

void Relayout(benchmark::State& state, const char* const* textList) {
  Screen::SetSize(1280, 720);
  RuntimeOptions o;
  o.headless = false;  // glyphs and shaped words rasterised, as a drawn page has them
  auto rt = std::make_unique<Runtime>(std::move(o));
  const int texts = int(state.range(0));
  TextSettings settings[2];
  settings[0].pixelSize = settings[1].pixelSize = 28;
  settings[0].wrapWidth = 520;
  settings[1].wrapWidth = 380;
  TextLayout layout;
  // Warm up: every text at both widths, so the breaks, shaped words and buffers exist.
  for (int t = 0; t < texts; ++t)
    for (const TextSettings& s : settings) layout.Build(textList[t], s, true);
  ThaiBreaker& breaker = ThaiBreaker::Current();
  const uint64_t a0 = bench::AllocationCount(), c0 = breaker.libraryCalls();
  int64_t n = 0;
  int lines = 0;
  for (auto _ : state) {
    layout.Build(textList[n % texts], settings[(n / texts) % 2], true);
    lines += layout.lineCount();
    ++n;
  }
  state.counters["allocs_per_layout"] = double(bench::AllocationCount() - a0) / double(n);
  state.counters["dictionary_calls_per_layout"] = double(breaker.libraryCalls() - c0) / double(n);
  state.counters["lines_per_layout"] = double(lines) / double(n);
}
void BM_ThaiRelayout(benchmark::State& state) { Relayout(state, kTexts); }
void BM_EnglishRelayout(benchmark::State& state) { Relayout(state, kEnglish); }
BENCHMARK(BM_ThaiRelayout)->Arg(1)->Arg(4)->ArgName("texts")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnglishRelayout)->Arg(1)->Arg(4)->ArgName("texts")->Unit(benchmark::kMicrosecond);

void BM_ThaiDictionaryOpen(benchmark::State& state) {
  for (auto _ : state) {
    ThaiBreaker breaker;
    benchmark::DoNotOptimize(breaker.available());
  }
}
BENCHMARK(BM_ThaiDictionaryOpen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
