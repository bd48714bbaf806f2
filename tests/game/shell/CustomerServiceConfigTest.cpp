// The customer-service settings: the file's checks (a JSON object of strings within its
// caps, reasons that never quote the text), the environment winning value by value, the
// three states with their reasons, and the sign-in address.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/shell/CustomerServiceConfig.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLine;

namespace {

// The tests search errors and log lines for "U2Vj", the first four characters of this text, so a
// new value here needs new search strings too, or those checks would pass without testing
// anything. It must also stay valid Base64, since one row below expects it to reach Ready.
constexpr const char* kSecret = "U2StgeQ8FB1tOP5wIb==";

TEST(CustomerServiceConfigTest, TheFileMustBeAnObjectOfStringsWithinItsCapsAndItsFaultsNeverQuoteIt) {
  struct Case {
    const char* name;
    std::string text;
    const char* reason;  // null: read
  };
  // The first row's numeric "note" is accepted, so only the known keys must hold strings. The
  // missing comma comes right after the token, where a parser message that quoted nearby text
  // would expose it. The token of 1025 characters is one past its cap of 1024, while the
  // 17000-character address breaks the 16384-byte limit on the whole file, so that reason names no
  // key.
  const Case cases[] = {
      {"all three", std::string(R"({"token": ")") + kSecret + R"(", "api_host": "https://a.test", "page_url": "https://b.test/p", "note": 1})", nullptr},
      {"a comma missing after the token", std::string(R"({"token": ")") + kSecret + R"(" "api_host": "https://a.test"})", "not a JSON object"},
      {"an array", R"(["https://a.test"])", "not a JSON object"},
      {"a token that is a number", R"({"token": 12})", "\"token\" is not a string"},
      {"a token past its cap", R"({"token": ")" + std::string(1025, 'A') + R"("})", "\"token\" is longer than 1024 bytes"},
      {"a file past its cap", R"({"page_url": ")" + std::string(17000, 'a') + R"("})", "larger than 16384 bytes"},
      {"nested deeper than any settings file", std::string(64, '[') + std::string(64, ']'), "not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CustomerServiceConfig config;
    std::string error;
    EXPECT_EQ(CustomerServiceConfig::ParseFile(c.text, config, &error), c.reason == nullptr);
    if (c.reason) {
      EXPECT_EQ(error, c.reason);
    } else {
      EXPECT_EQ(config.token, kSecret);
      EXPECT_EQ(config.apiHost, "https://a.test");
      EXPECT_EQ(config.pageUrl, "https://b.test/p");
    }
    // This runs for the accepted row too, so a successful read must not leave token text in the
    // error either.
    EXPECT_EQ(error.find("U2Vj"), std::string::npos);
  }
}

TEST(CustomerServiceConfigTest, TheEnvironmentWinsValueByValueOverTheDataDirectorysFile) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("pogo_cs_config_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Load takes no arguments: it finds its file through this path and the rest through the
  // environment, so both must be prepared before the first call.
  engine::Paths::SetPersistentDataPath(dir.string());
  // Variables inherited from the developer's shell would otherwise count as settings, and the
  // NotConfigured check below would fail.
  for (const char* v : {CustomerServiceConfig::kTokenVariable, CustomerServiceConfig::kEndpointVariable,
                        CustomerServiceConfig::kPageVariable})
    unsetenv(v);

  EXPECT_EQ(CustomerServiceConfig::Load().state, CustomerServiceConfig::State::NotConfigured) << "no file, no variables";

  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before Load reads it.
  std::ofstream(dir / CustomerServiceConfig::kFileName)
      << R"({"token": ")" << kSecret << R"(", "api_host": "https://file.test/api", "page_url": "https://file.test/page"})";
  setenv(CustomerServiceConfig::kPageVariable, "https://env.test/page", 1);
  setenv(CustomerServiceConfig::kEndpointVariable, "", 1);  // set but empty: the file's value stands
  CustomerServiceConfig config = CustomerServiceConfig::Load();
  EXPECT_EQ(config.state, CustomerServiceConfig::State::Ready) << config.problem;
  EXPECT_EQ(config.token, kSecret);
  EXPECT_EQ(config.apiHost, "https://file.test/api");
  EXPECT_EQ(config.pageUrl, "https://env.test/page");
  EXPECT_TRUE(config.caFile.empty()) << "only tests name a trust file";

  // A broken file is reported and ignored; the variables alone then decide.
  std::ofstream(dir / CustomerServiceConfig::kFileName) << R"({"token": ")" << kSecret << R"(",)";
  LogCapture log;
  config = CustomerServiceConfig::Load();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "customer_service.json: not a JSON object; the file is ignored"));
  // The page variable is still set, so this is a partial configuration, Invalid rather than
  // NotConfigured. The token stands before the break in the file, yet it is not picked up.
  EXPECT_EQ(config.state, CustomerServiceConfig::State::Invalid);
  EXPECT_EQ(config.problem, "no access token is set");
  for (const LogLine& line : log.lines()) EXPECT_EQ(line.message.find("U2Vj"), std::string::npos) << line.message;

  unsetenv(CustomerServiceConfig::kPageVariable);
  unsetenv(CustomerServiceConfig::kEndpointVariable);
  fs::remove_all(dir);
}

TEST(CustomerServiceConfigTest, OnlyHttpsAddressesAndABase64TokenAreReady) {
  struct Case {
    const char* token;
    const char* api;
    const char* page;
    CustomerServiceConfig::State state;
    const char* problem;
  };
  using S = CustomerServiceConfig::State;
  // Nothing set at all is NotConfigured, but a single missing value is Invalid. Each Invalid row
  // has just one fault, so the expected problem does not depend on the order of the checks. The
  // upper-case HTTPS row shows that the scheme is matched without regard to case, and "ab=c" fails
  // because padding may only end the text.
  const Case cases[] = {
      {"", "", "", S::NotConfigured, ""},
      {kSecret, "https://a.test/", "HTTPS://b.test/p", S::Ready, ""},
      {kSecret, "http://a.test", "https://b.test/p", S::Invalid, "the API address is not an https:// address"},
      {kSecret, "https://a.test", "ftp://b.test/p", S::Invalid, "the page address is not an https:// address"},
      {kSecret, "https://a.test", "https://b.test/p?lang=x", S::Invalid, "the page address carries a query or fragment; give the address alone"},
      {kSecret, "https://a b.test", "https://b.test/p", S::Invalid, "the API address is not a valid address (a host, printable characters, no spaces)"},
      {"abc\r\nHost: evil", "https://a.test", "https://b.test/p", S::Invalid, "the access token is not Base64 text"},
      {"ab=c", "https://a.test", "https://b.test/p", S::Invalid, "the access token is not Base64 text"},
      {kSecret, "", "https://b.test/p", S::Invalid, "no API address (api_host) is set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.api) + " " + c.page);
    CustomerServiceConfig config;
    config.token = c.token;
    config.apiHost = c.api;
    config.pageUrl = c.page;
    // Check judges the fields as they stand, so these rows need no file or environment.
    config.Check();
    EXPECT_EQ(config.state, c.state);
    EXPECT_EQ(config.problem, c.problem);
  }

  CustomerServiceConfig config;
  config.token = kSecret;
  config.apiHost = "https://cs.test/v2//";
  // Both trailing slashes are dropped before the path is joined, and the base's own "/v2" is kept.
  EXPECT_EQ(config.SignInUrl(), "https://cs.test/v2/Auth/Sign-In.php");
  const engine::HttpRequestOptions request = config.SignInRequest("OR BEL", "a&b=c");
  // The space becomes %20, & becomes %26 and = becomes %3D, so an ID of "a&b=c" stays one value
  // instead of adding a field named b.
  EXPECT_EQ(request.body, "MID=OR%20BEL&ID=a%26b%3Dc");
  EXPECT_TRUE(request.httpsOnly);
  // With no redirects allowed, the form cannot be passed on to another address by the server's
  // answer.
  EXPECT_EQ(request.maxRedirects, 0);
}

}  // namespace
