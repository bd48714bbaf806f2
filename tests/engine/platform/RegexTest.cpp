// Regex: groups found in byte texts, a pattern that does not compile, a search stopped by
// its limit, and a hyphen beside a class escape in a set taken as a literal.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Regex.h"

using engine::Regex;

namespace {

TEST(Regex, FindsTheGroupInsideTheSubject) {
  Regex re(R"re(id=(\d+);)re");
  ASSERT_TRUE(re.ok()) << re.error();
  const std::string subject = std::string("\xff\x00 x id=42; id=7;", 16);
  std::string_view group;
  ASSERT_TRUE(re.Search(subject, group));
  EXPECT_EQ(group, "42");
  EXPECT_EQ(group.data(), subject.data() + 8);  // a view into the subject, not a copy
  EXPECT_FALSE(re.Search("nothing", group));
  EXPECT_TRUE(group.empty());
  EXPECT_FALSE(re.Search(subject, group, 5));  // no such group
}

TEST(Regex, AHyphenBesideAClassEscapeIsLiteral) {
  for (const char* pattern : {R"re(^([\d-.]+)$)re", R"re(^([.-\d]+)$)re", R"re(^([\d.-]+)$)re"}) {
    SCOPED_TRACE(pattern);
    Regex re(pattern);
    ASSERT_TRUE(re.ok()) << re.error();
    std::string_view group;
    EXPECT_TRUE(re.Search("1.2-3", group));
    EXPECT_FALSE(re.Search("1.2/3", group));  // no range from "\d" to "." was made
  }
  // A real range stays a range.
  Regex range(R"re(^[a-c]+$)re");
  std::string_view group;
  EXPECT_TRUE(range.Search("abc", group, 0));
  EXPECT_FALSE(range.Search("a-c", group, 0));
}

TEST(Regex, ABadPatternIsRefusedAndNeverMatches) {
  engine::LogCapture log;
  Regex re("([unclosed");
  EXPECT_FALSE(re.ok());
  EXPECT_NE(re.error().find("offset"), std::string::npos);
  std::string_view group;
  EXPECT_FALSE(re.Search("[unclosed", group));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Regex]"));
}

TEST(Regex, RunawayBacktrackingStopsAtTheLimitAsNoMatch) {
  Regex re(R"re(^(a+)+$)re", {.matchLimit = 100000});
  ASSERT_TRUE(re.ok());
  std::string subject(40, 'a');
  subject += 'b';
  engine::LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  std::string_view group;
  EXPECT_FALSE(re.Search(subject, group));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "taken as no match"));
}

}  // namespace
