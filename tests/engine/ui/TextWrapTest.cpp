// Wrapping: Thai, which has no spaces between words, breaks between the words of the
// Thai dictionary and never before a vowel or tone mark; every other script wraps as it
// always has (at spaces, between CJK characters, mid-word when a word is too long).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextScript.h"
#include "engine/ui/ThaiBreaker.h"

using namespace engine;

namespace {

using Offsets = std::vector<uint32_t, RecyclingAllocator<uint32_t>>;

std::vector<std::string> Lines(const TextLayout& l, std::string_view text) {
  std::vector<std::string> out;
  for (int i = 0; i < l.lineCount(); ++i) {
    const TextLayout::LineSpan s = l.lineSpan(i);
    out.emplace_back(text.substr(s.begin, s.end - s.begin));
  }
  return out;
}

// Where the dictionary says words start in a text of Thai letters, as split pieces.
std::vector<std::string> Words(std::string_view thai) {
  Offsets at;
  EXPECT_TRUE(ThaiBreaker::Current().FindBreaks(thai, 0, at));
  std::vector<std::string> out;
  size_t from = 0;
  for (const uint32_t b : at) {
    out.emplace_back(thai.substr(from, b - from));
    from = b;
  }
  out.emplace_back(thai.substr(from));
  return out;
}

// Byte offsets where a line may start in `text`: after a space, or a word start the
// breaker gives inside a stretch of Thai letters.
std::vector<size_t> Opportunities(std::string_view text) {
  std::vector<size_t> out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t at = i;
    const char32_t cp = DecodeUtf8(text, i);
    if (IsSpace(cp)) {
      out.push_back(i);
    } else if (ScriptOf(cp) == Script::Thai) {
      size_t stop = i;
      while (stop < text.size()) {
        size_t k = stop;
        if (ScriptOf(DecodeUtf8(text, k)) != Script::Thai) break;
        stop = k;
      }
      Offsets b;
      ThaiBreaker::Current().FindBreaks(text.substr(at, stop - at), uint32_t(at), b);
      out.insert(out.end(), b.begin(), b.end());
      i = stop;
    }
  }
  return out;
}

struct TextWrapTest : uitest::UiTest {
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(FontLibrary::Get().IsAvailable(FontFace::Thai)) << "Thai font missing";
    ASSERT_TRUE(ThaiBreaker::Current().available()) << "libthai's dictionary (libthai-data) missing";
  }
  // Every line fits the width, starts at a break opportunity and never with a mark, and
  // the lines together hold the whole text in order.
  static void ExpectWrappedAtWords(const std::string& text, float wrap, int pixelSize) {
    SCOPED_TRACE(text + " at " + std::to_string(wrap));
    TextSettings s;
    s.pixelSize = pixelSize;
    s.wrapWidth = wrap;
    TextLayout layout;
    layout.Build(text, s, true);
    const std::vector<size_t> ok = Opportunities(text);
    size_t expectedStart = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
      const TextLayout::LineSpan span = layout.lineSpan(i);
      if (i > 0) {
        EXPECT_NE(std::find(ok.begin(), ok.end(), span.begin), ok.end())
            << "line " << i << " starts mid-word: " << text.substr(span.begin);
        size_t k = span.begin;
        EXPECT_FALSE(IsCombiningMark(DecodeUtf8(text, k))) << "line " << i << " starts with a mark";
      }
      // Only the spaces a wrap swallowed lie between one line and the next.
      for (size_t k = expectedStart; k < span.begin; ++k) EXPECT_EQ(text[k], ' ');
      expectedStart = span.end;
    }
    EXPECT_EQ(expectedStart, text.size());
    EXPECT_LE(layout.width(), wrap);
  }
};

TEST_F(TextWrapTest, BreakerGivesDictionaryWordsAndNeverSplitsMarks) {
  // As libthai 0.1.29's dictionary segments them (it knows "นิดเดียว" as one word).
  const std::vector<std::vector<std::string>> cases = {
      {"ภาษา", "ไทย", "ง่าย", "นิดเดียว"},
      {"เล่น", "ต่อ"},
      {"ไทย"},
  };
  for (const auto& words : cases) {
    std::string joined;
    for (const std::string& w : words) joined += w;
    EXPECT_EQ(Words(joined), words);
  }
  // Offsets are shifted by the base and never point at a mark, whatever the text.
  const std::string marks = "ที่นี่น้ำใสเย็นชื่นใจ";
  Offsets at;
  ASSERT_TRUE(ThaiBreaker::Current().FindBreaks(marks, 100, at));
  ASSERT_FALSE(at.empty());
  for (const uint32_t b : at) {
    size_t k = b - 100;
    EXPECT_FALSE(IsCombiningMark(DecodeUtf8(marks, k))) << b;
  }
}

TEST_F(TextWrapTest, ThaiWrapsBetweenWordsAndFits) {
  // The consent panel's kind of text: long, with few spaces.
  const std::string consent =
      "เราใช้ข้อมูลของคุณเพื่อแสดงโฆษณาที่เหมาะกับคุณ คุณสามารถเปลี่ยนการตั้งค่านี้ได้ทุกเมื่อในหน้าการตั้งค่า";
  for (const float wrap : {160.0f, 260.0f, 420.0f}) ExpectWrappedAtWords(consent, wrap, 28);

  TextSettings s;
  s.pixelSize = 28;
  TextLayout unwrapped, wrapped;
  unwrapped.Build(consent, s, false);
  EXPECT_EQ(unwrapped.lineCount(), 1);
  s.wrapWidth = 260;
  wrapped.Build(consent, s, false);
  EXPECT_GE(wrapped.lineCount(), int(unwrapped.width() / 260));
  EXPECT_NEAR(wrapped.height(), unwrapped.height() * float(wrapped.lineCount()), 1.0f);

  // Thai with Latin and digits between spaces: "+1" stays whole, breaks fall at the spaces.
  const std::string mixed = "โล่ +1 วินาที";
  for (const float wrap : {90.0f, 200.0f}) ExpectWrappedAtWords(mixed, wrap, 30);
  s.pixelSize = 30;
  s.wrapWidth = 90;
  wrapped.Build(mixed, s, false);
  EXPECT_EQ(Lines(wrapped, mixed), (std::vector<std::string>{"โล่ +1", "วินาที"}));
  s.wrapWidth = 200;
  wrapped.Build(mixed, s, false);
  EXPECT_EQ(Lines(wrapped, mixed), (std::vector<std::string>{mixed}));

  // A word wider than the line is cut between its letters, never before a mark, and only
  // where nothing else fits: the short word before it keeps its own line.
  const std::string longWord = "ไป ประชาธิปไตย";
  s.pixelSize = 30;
  s.wrapWidth = 50;
  wrapped.Build(longWord, s, true);
  const std::vector<std::string> pieces = Lines(wrapped, longWord);
  ASSERT_GE(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], "ไป");
  std::string rest;
  for (size_t i = 1; i < pieces.size(); ++i) {
    size_t k = 0;
    EXPECT_FALSE(IsCombiningMark(DecodeUtf8(pieces[i], k))) << pieces[i];
    rest += pieces[i];
  }
  EXPECT_EQ(rest, "ประชาธิปไตย");
  EXPECT_LE(wrapped.width(), 50);

  // Stray bytes (a cut sequence, a lone 0xFF) end a stretch of Thai: the lines still hold
  // the whole text, in order, and nothing reads past it.
  const std::string stray = "ภาษาไทย\xE0\xB8ง่าย\xFFนิดเดียว";
  s.wrapWidth = 90;
  wrapped.Build(stray, s, true);
  std::string joined;
  for (const std::string& line : Lines(wrapped, stray)) joined += line;
  EXPECT_EQ(joined, stray);
  EXPECT_GT(wrapped.lineCount(), 1);
}

// Words that end in a tone mark or an upper vowel (ใช้, ได้, ให้) have ink past their pen:
// a wrapped line must not open a gap after them, so it matches the same text unwrapped.
TEST_F(TextWrapTest, WrappedThaiLinesAreAsTightAsTheTextShapedWhole) {
  auto expectSameQuads = [](const LayoutVector<TextQuad>& got, const LayoutVector<TextQuad>& want,
                            size_t from, float dy) {
    ASSERT_GE(got.size(), from + want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE("quad " + std::to_string(i));
      EXPECT_NEAR(got[from + i].x, want[i].x, 1.0f);
      EXPECT_NEAR(got[from + i].y, want[i].y + dy, 1.0f);
      EXPECT_NEAR(got[from + i].w, want[i].w, 1.0f);
    }
  };
  struct Case {
    const char* text;
    int pixelSize;
    int outline;
  };
  const Case cases[] = {
      {"เราและพันธมิตรโฆษณาใช้ข้อมูลจากอุปกรณ์นี้", 28, 0},
      {"เกมเล่นได้ฟรี การแตะ “ยอมรับ” ถือว่าคุณยอมรับข้อกำหนด", 30, 0},
      {"ข้อมูลของคุณจะถูกใช้เพื่อแสดงโฆษณาที่ปรับให้เหมาะกับคุณ", 24, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextSettings s;
    s.pixelSize = c.pixelSize;
    s.outline = c.outline;
    TextLayout whole, wrapped;
    whole.Build(c.text, s, true);
    ASSERT_EQ(whole.lineCount(), 1);

    // Just wide enough for the whole text: one line, drawn as the text unwrapped.
    s.wrapWidth = whole.width();
    wrapped.Build(c.text, s, true);
    EXPECT_EQ(wrapped.lineCount(), 1);
    EXPECT_FLOAT_EQ(wrapped.width(), whole.width());
    EXPECT_EQ(wrapped.quads().size(), whole.quads().size());
    expectSameQuads(wrapped.quads(), whole.quads(), 0, 0);
    expectSameQuads(wrapped.outlineQuads(), whole.outlineQuads(), 0, 0);
    // A pixel narrower and the last word moves down.
    s.wrapWidth = whole.width() - 1;
    wrapped.Build(c.text, s, true);
    EXPECT_EQ(wrapped.lineCount(), 2);
    EXPECT_LE(wrapped.width(), s.wrapWidth);

    // Wrapped in a few lines: each line is as wide, and its glyphs sit where they do, as
    // when its own words are laid out unwrapped.
    s.wrapWidth = std::floor(whole.width() * 0.45f);
    wrapped.Build(c.text, s, true);
    ASSERT_GE(wrapped.lineCount(), 3);
    const float lineHeight = wrapped.height() / float(wrapped.lineCount());
    const std::vector<std::string> lines = Lines(wrapped, c.text);
    TextSettings alone = s;
    alone.wrapWidth = 0;
    float widest = 0;
    size_t quad = 0, outlineQuad = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(lines[i]);
      TextLayout one;
      one.Build(lines[i], alone, true);
      widest = std::max(widest, one.width());
      expectSameQuads(wrapped.quads(), one.quads(), quad, lineHeight * float(i));
      expectSameQuads(wrapped.outlineQuads(), one.outlineQuads(), outlineQuad,
                      lineHeight * float(i));
      quad += one.quads().size();
      outlineQuad += one.outlineQuads().size();
    }
    EXPECT_EQ(quad, wrapped.quads().size());
    EXPECT_FLOAT_EQ(wrapped.width(), widest);
  }
}

TEST_F(TextWrapTest, RelayingOutTheSameThaiAsksTheDictionaryOnce) {
  ThaiBreaker& breaker = ThaiBreaker::Current();
  TextSettings s;
  s.pixelSize = 30;
  s.wrapWidth = 150;
  const std::string text = "กดค้างเพื่อกระโดดให้สูงขึ้นแล้วเก็บเหรียญให้ได้มากที่สุด";
  TextLayout a, b;
  const uint64_t before = breaker.libraryCalls();
  a.Build(text, s, true);
  const uint64_t calls = breaker.libraryCalls();
  EXPECT_GT(calls, before) << "a new text is broken by the dictionary";
  const std::vector<std::string> lines = Lines(a, text);
  for (int i = 0; i < 3; ++i) {
    a.Build(text, s, true);
    b.Build(text, s, true);  // another label with the same text
  }
  EXPECT_EQ(breaker.libraryCalls(), calls);
  EXPECT_EQ(Lines(b, text), lines);
}

TEST_F(TextWrapTest, WithoutTheDictionaryThaiWrapsAtSpacesOnly) {
  LogCapture log;
  ThaiBreaker missing("/nonexistent/thbrk.tri");
  EXPECT_FALSE(missing.available());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  Offsets none;
  EXPECT_FALSE(missing.FindBreaks("ภาษาไทย", 0, none));
  EXPECT_TRUE(none.empty());

  ThaiBreaker* previous = ThaiBreaker::Install(&missing);
  const std::string text = "ภาษาไทยง่ายนิดเดียว เล่นต่อ";
  TextSettings s;
  s.pixelSize = 30;
  s.wrapWidth = 60;  // narrower than either part
  TextLayout layout;
  layout.Build(text, s, true);
  ThaiBreaker::Install(previous);
  EXPECT_EQ(Lines(layout, text), (std::vector<std::string>{"ภาษาไทยง่ายนิดเดียว", "เล่นต่อ"}));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "laying out logs nothing more";
}

TEST_F(TextWrapTest, OtherScriptsWrapAsBefore) {
  struct Case {
    const char* text;
    float wrap;
    std::vector<std::string> lines;
    float width;
  };
  // Lines and widths as laid out before Thai words could break.
  const Case cases[] = {
      {"Watch a video to get more coins", 200, {"Watch a video", "to get more", "coins"}, 198},
      {"Watch a video to get more coins", 330, {"Watch a video to get", "more coins"}, 289},
      {"Supercalifragilisticexpialidocious word", 150,
       {"Supercalif", "ragilistice", "xpialidoci", "ous word"}, 139},
      {"動画を見てコインをもっと手に入れよう", 200, {"動画を見てコ", "インをもっと", "手に入れよう"}, 180},
      {"친구와 함께 더 많은 코인을 받으세요", 220, {"친구와 함께 더", "많은 코인을", "받으세요"}, 182},
      {"Shield +1 second, then 2x coins", 240, {"Shield +1", "second, then 2x", "coins"}, 223},
      {"Line one\nand a second line that wraps", 260, {"Line one", "and a second line", "that wraps"},
       247},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextSettings s;
    s.pixelSize = 30;
    s.wrapWidth = c.wrap;
    TextLayout layout;
    layout.Build(c.text, s, true);
    EXPECT_EQ(Lines(layout, c.text), c.lines);
    EXPECT_FLOAT_EQ(layout.width(), c.width);
  }
  const std::string consent =
      "We use your data to show ads that suit you. You can change this at any time in Settings.";
  TextSettings s;
  s.pixelSize = 28;
  s.wrapWidth = 520;
  TextLayout layout;
  layout.Build(consent, s, true);
  EXPECT_EQ(Lines(layout, consent),
            (std::vector<std::string>{"We use your data to show ads that suit",
                                      "you. You can change this at any time in", "Settings."}));
  EXPECT_FLOAT_EQ(layout.width(), 507);
}

}  // namespace
