// UI benchmark: a page of 60 widgets with 20 labels, at 1280x720, stepped through whole
// runtime frames (layout, routing, collection, tints, Batch2D submission; no GL).
//
//   BM_UiFrame/changing   the 20 labels get new text every frame (scores, a countdown,
//                         "+N" texts): laid out again from cached glyphs
//   BM_UiFrame/static     the same page with every label unchanged
//   BM_UiFrameWithDrag    changing labels and a finger dragging the store grid
//   BM_UiLayoutOnly       the headless frame (layout and routing, drawing skipped)
// Reported per frame: CPU time (the benchmark's time), allocs_per_frame (operator new),
// quads submitted and peak_rss_kib. Targets: at most 0.5 ms per frame, and no
// allocation for labels whose text did not change.
#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <string_view>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

struct Page {
  std::vector<Text*> labels;  // the 20 labels that may change
  int widgets = 0;
  RectTransform* store = nullptr;
};

void Put(Component* c, Vector2 pos, Vector2 size) {
  RectTransform* r = RectOf(c->gameObject());
  r->SetAnchors({0, 0}, {0, 0});
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(pos);
}

// 60 widgets: 20 labels, 12 buttons (with static labels), 12 icons, 6 toggles, a
// radial-filled ring, a drop-down, and a scroll view whose grid holds 8 cells.
Page BuildPage() {
  Page p;
  Canvas* canvas = UIFactory::CreateCanvas("Page");
  Transform* root = canvas->transform();
  for (int i = 0; i < 20; ++i) {
    Text* t = UIFactory::CreateText(root, "Label", "0", 28 + (i % 3) * 6, Color::white());
    if (i % 4 == 0) t->SetOutlineSize(2);
    Put(t, {80.0f + float(i % 5) * 150, 680.0f - float(i / 5) * 50}, {140, 44});
    p.labels.push_back(t);
  }
  for (int i = 0; i < 12; ++i)
    Put(UIFactory::CreateButton(root, "Button", i % 2 ? "Play" : "Home", {150, 56}),
        {90.0f + float(i % 6) * 170, 420.0f - float(i / 6) * 70}, {150, 56});
  for (int i = 0; i < 12; ++i)
    Put(UIFactory::CreateImage(root, "Icon", Color::white(), Sprite::FromIcon(Icon(1 + i % 17))),
        {40.0f + float(i) * 56, 250}, {48, 48});
  for (int i = 0; i < 6; ++i)
    Put(UIFactory::CreateToggle(root, "Toggle", "Sound", i % 2 == 0), {150.0f + float(i % 3) * 330, 180.0f - float(i / 3) * 64},
        {300, 56});
  Image* ring = UIFactory::CreateImage(root, "Ring", Color::green(), Sprite::FromIcon(Icon::Ring));
  ring->type = Image::Type::Filled;
  ring->SetFillAmount(0.66f);
  Put(ring, {1150, 600}, {150, 150});
  Dropdown* d = UIFactory::CreateDropdown(root, "Language", {"English", "한국어", "日本語", "ไทย"});
  Put(d, {1050, 420}, {300, 56});
  RectTransform* content = nullptr;
  ScrollRect* scroll = UIFactory::CreateScrollView(root, "Store", {300, 200}, &content);
  Put(scroll, {1100, 200}, {300, 200});
  content->SetSizeDelta({0, 400});
  auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {90, 90};
  grid->spacing = {8, 8};
  for (int i = 0; i < 8; ++i)
    UIFactory::CreateImage(content, "Cell", Color(0.5f, 0.5f, 0.5f), Sprite::RoundedRect(12));
  p.store = RectOf(scroll->gameObject());
  p.widgets = 20 + 12 + 12 + 6 + 1 + 1 + 1 + 7;
  return p;
}

// Writes a number without allocating and hands it to the label.
void SetNumber(Text* t, int value, const char* prefix = "") {
  char buf[32];
  char* at = buf;
  for (const char* c = prefix; *c; ++c) *at++ = *c;
  at = std::to_chars(at, buf + sizeof(buf), value).ptr;
  t->SetText(std::string_view(buf, size_t(at - buf)));
}

void UpdateLabels(Page& p, int frame) {
  for (size_t i = 0; i < p.labels.size(); ++i) {
    const int v = frame * int(i + 1) % 100000;
    SetNumber(p.labels[i], v, i % 4 == 1 ? "+" : "");
  }
}

struct Fixture {
  explicit Fixture(bool headless) {
    Screen::SetSize(1280, 720);
    RuntimeOptions o;
    o.headless = headless;  // not headless: Batch2D records every quad (no window, no GL)
    rt = std::make_unique<Runtime>(std::move(o));
    page = BuildPage();
    // Warm up: every digit rasterised at every label's size, every buffer at its size.
    for (Text* t : page.labels) t->SetText("+0123456789");
    rt->Frame();
    for (int f = 0; f < 30; ++f) {
      UpdateLabels(page, f * 7 + 1);
      rt->Frame();
    }
  }
  std::unique_ptr<Runtime> rt;
  Page page;
};

void Report(benchmark::State& state, uint64_t allocs, int frames, const Page& page) {
  state.counters["allocs_per_frame"] = double(allocs) / double(frames);
  state.counters["widgets"] = page.widgets;
  state.counters["graphics"] = UISystem::Require().collectedCount();
  state.counters["peak_rss_kib"] = double(bench::PeakRssKiB());
}

void BM_UiFrame(benchmark::State& state) {
  const bool changing = state.range(0) != 0;
  Fixture fx(false);
  int frame = 100;
  int quads = 0;
  const int hook = fx.rt->AddHook(FramePhase::Render, [&] {
    quads = Batch2D::Get().submissionCount();
  }, Batch2D::kFlushOrder - 1);
  const uint64_t a0 = bench::AllocationCount();
  int frames = 0;
  for (auto _ : state) {
    if (changing) UpdateLabels(fx.page, ++frame);
    fx.rt->Frame();
    ++frames;
  }
  Report(state, bench::AllocationCount() - a0, frames, fx.page);
  state.counters["quads"] = quads;
  fx.rt->RemoveHook(hook);
  state.SetLabel(changing ? "20 labels change every frame" : "labels unchanged");
}
BENCHMARK(BM_UiFrame)->Arg(1)->Arg(0)->ArgName("changing")->Unit(benchmark::kMicrosecond);

void BM_UiFrameWithDrag(benchmark::State& state) {
  Fixture fx(false);
  const Vector3 c = fx.page.store->worldCenter();
  const float h = float(Screen::height());
  Input::FeedPointerDown({c.x, h - c.y});
  fx.rt->Frame();
  int frame = 100;
  float dy = 0;
  const uint64_t a0 = bench::AllocationCount();
  int frames = 0;
  for (auto _ : state) {
    UpdateLabels(fx.page, ++frame);
    dy = dy > 60 ? -60 : dy + 3;  // back and forth over the grid
    Input::FeedPointerMove({c.x, h - c.y - dy});
    fx.rt->Frame();
    ++frames;
  }
  Input::FeedPointerUp({c.x, h - c.y});
  fx.rt->Frame();
  Report(state, bench::AllocationCount() - a0, frames, fx.page);
}
BENCHMARK(BM_UiFrameWithDrag)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutOnly(benchmark::State& state) {
  Fixture fx(true);
  int frame = 100;
  const uint64_t a0 = bench::AllocationCount();
  int frames = 0;
  for (auto _ : state) {
    UpdateLabels(fx.page, ++frame);
    fx.rt->Frame();
    ++frames;
  }
  Report(state, bench::AllocationCount() - a0, frames, fx.page);
  state.SetLabel("headless: layout and routing, no drawing");
}
BENCHMARK(BM_UiLayoutOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
