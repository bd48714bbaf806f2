// Opening a web address: only http and https addresses reach the opener, unchanged;
// anything else is refused with an error and never opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"

using namespace engine;

namespace {

struct UrlOpenerTest : ::testing::Test {
  std::vector<std::string> opened;
  bool answer = true;
  UrlOpenerTest() {
    SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return answer;
    });
  }
  ~UrlOpenerTest() override { SetUrlOpener(nullptr); }
};

TEST_F(UrlOpenerTest, WebAddressesArePassedOnAsTheyAre) {
  for (const char* url : {"https://example.com/terms", "http://example.com", "HTTPS://Example.com/a?b=c#d",
                          "https://example.com/%20privacy"}) {
    SCOPED_TRACE(url);
    opened.clear();
    EXPECT_TRUE(OpenURL(url));
    EXPECT_EQ(opened, std::vector<std::string>{url});
  }
  // The opener's failure is the caller's answer.
  answer = false;
  EXPECT_FALSE(OpenURL("https://example.com"));
}

TEST_F(UrlOpenerTest, AnythingElseIsRefusedAndLogged) {
  const std::string tooLong = "https://example.com/" + std::string(kMaxUrlLength, 'a');
  for (std::string url : {std::string(), std::string("example.com"), std::string("file:///etc/passwd"),
                          std::string("javascript:alert(1)"), std::string("mailto:a@example.com"),
                          std::string("https://"), std::string("https:///path"), std::string("httpx://example.com"),
                          std::string("https://example.com/a b"), std::string("https://example.com/\n--flag"),
                          std::string("https://example.com/\xc3\xa9"), std::string(" https://example.com"),
                          std::string("https://example.com/\0x", 22), tooLong}) {
    SCOPED_TRACE(url.substr(0, 40));
    LogCapture log;
    EXPECT_FALSE(OpenURL(url));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[UrlOpener]: refused to open"));
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(UrlOpenerTest, ARefusalLogsTheAddressWithoutItsQuery) {
  // A query can carry a sign-in token: the log line names the page only.
  LogCapture log;
  EXPECT_FALSE(OpenURL("https://example.com/help page?uth=c2VjcmV0K3Rva2Vu#frag"));
  ASSERT_TRUE(log.Contains(LogLevel::Error, "https://example.com/help page..."));
  for (const LogLine& line : log.lines()) EXPECT_EQ(line.message.find("c2VjcmV0"), std::string::npos);
}

}  // namespace
