// Utf8: the strict decoder at the edges of each length, and whole-text validation.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Utf8.h"

using namespace engine;

namespace {

TEST(Utf8Test, StrictDecodingTakesEachFormAtItsBoundsAndRefusesTheRest) {
  struct Case {
    std::string bytes;
    size_t length;  // 0: refused
    char32_t cp;
  };
  const Case cases[] = {
      {"\x7F", 1, 0x7F},
      {"\xC2\x80", 2, 0x80},
      {"\xDF\xBF", 2, 0x7FF},
      {"\xE0\xA0\x80", 3, 0x800},
      {"\xED\x9F\xBF", 3, 0xD7FF},
      {"\xEE\x80\x80", 3, 0xE000},
      {"\xEF\xBF\xBD", 3, 0xFFFD},  // the replacement character itself is text
      {"\xF0\x90\x80\x80", 4, 0x10000},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\xC0\x80", 0, 0},          // overlong NUL
      {"\xC1\xBF", 0, 0},          // overlong
      {"\xE0\x9F\xBF", 0, 0},      // overlong
      {"\xF0\x8F\xBF\xBF", 0, 0},  // overlong
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xED\xBF\xBF", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xF8\x88\x80\x80", 0, 0},  // no such lead byte
      {"\x80", 0, 0},              // a stray continuation byte
      {"\xE2\x82", 0, 0},          // cut short at the end of the text
      {"\xE2\x28\xA1", 0, 0},      // a continuation byte missing
  };
  for (const Case& c : cases) {
    char32_t cp = 0;
    const size_t n = DecodeUtf8Strict(c.bytes, 0, cp);
    EXPECT_EQ(n, c.length) << testing::PrintToString(c.bytes);
    if (c.length) {
      EXPECT_EQ(cp, c.cp) << testing::PrintToString(c.bytes);
    }
    EXPECT_EQ(IsValidUtf8(c.bytes), c.length == c.bytes.size()) << testing::PrintToString(c.bytes);
  }
  // Decoding from inside a text: the bytes before do not matter, the end of the text does.
  char32_t cp = 0;
  EXPECT_EQ(DecodeUtf8Strict("ab\xC3\xA9", 2, cp), 2u);
  EXPECT_EQ(cp, char32_t(0xE9));
  EXPECT_EQ(DecodeUtf8Strict(std::string_view("ab\xC3\xA9", 3), 2, cp), 0u);
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("Pogo \xE3\x83\xA0\xE3\x82\xAE \xF0\x9F\x98\x80"));
  EXPECT_FALSE(IsValidUtf8("Pogo \xE3\x83\xA0\xE3\x82"));
}

}  // namespace
