// Text lookups over the shipped locale table: the time per lookup and the heap
// allocations per lookup (none: the maps are searched with the key's view and the text
// comes back as a view into the table), for a text the selected language has, for one
// that falls back to English (after its one warning) and for a key no language has.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "bench/support/AllocCounter.h"
#include "engine/core/Paths.h"
#include "engine/core/Log.h"
#include "engine/platform/Localization.h"
#include "game/ui/TextUtils.h"

namespace {

// The shipped table, with the texts of `emptied` taken out (a language still being
// translated) when it is not empty.
void LoadShipped(const char* emptied) {
  std::ifstream in(engine::Paths::assetsPath() + "locale_table.json");
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(text.str());
  for (nlohmann::json& l : doc["locales"])
    if (l["code"] == emptied) l["texts"] = nlohmann::json::object();
  engine::Localization::LoadTableText(doc.dump());
}

void Lookups(benchmark::State& state, const char* code, bool unknownKeys, const char* emptied = "") {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  TextUtils::EnsureLocaleTable();
  LoadShipped(emptied);
  engine::Localization::SelectLocale(engine::Localization::FindLocale(code));
  std::vector<std::string> keys = {"PopupButton_OK", "GameOver_Title", "Setting_Language", "Menu_TapToPlay",
                                   "Skin_Sunny", "Leaderboards_Rank", "Achievement_Combo_200_Desc"};
  if (unknownKeys)
    for (std::string& k : keys) k += "_Missing";
  for (const std::string& k : keys) benchmark::DoNotOptimize(TextUtils::LocalizeTextView(k));  // the warnings
  const uint64_t before = bench::AllocationCount();
  size_t lookups = 0, bytes = 0;
  for (auto _ : state) {
    for (const std::string& k : keys) {
      const std::string_view text = TextUtils::LocalizeTextView(k);
      bytes += text.size();
      ++lookups;
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["allocs_per_lookup"] = double(bench::AllocationCount() - before) / double(lookups);
  state.counters["lookups"] = double(lookups);
}

void BM_LookupEnglish(benchmark::State& s) { Lookups(s, "en-US", false); }
void BM_LookupKorean(benchmark::State& s) { Lookups(s, "ko-KR", false); }
void BM_LookupFallingBackToEnglish(benchmark::State& s) { Lookups(s, "th-TH", false, "th-TH"); }
void BM_LookupKeyNoLanguageHas(benchmark::State& s) { Lookups(s, "ko-KR", true); }

}  // namespace

BENCHMARK(BM_LookupEnglish);
BENCHMARK(BM_LookupKorean);
BENCHMARK(BM_LookupFallingBackToEnglish);
BENCHMARK(BM_LookupKeyNoLanguageHas);

BENCHMARK_MAIN();
