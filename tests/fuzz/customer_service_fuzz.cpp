// Fuzz target: the customer-service settings file and the sign-in's reply. What the
// sign-in relies on: settings marked ready have https addresses without a query and a
// token that can't end its header line; a reply taken gives a non-empty token.
#include <string>
#include <string_view>

#include "engine/platform/UrlOpener.h"
#include "game/shell/CustomerServiceConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CustomerServiceConfig config;
  std::string error;
  if (CustomerServiceConfig::ParseFile(text, config, &error)) {
    config.Check();
    if (config.state == CustomerServiceConfig::State::Ready) {
      const engine::HttpRequestOptions request = config.SignInRequest("ORBEL", "TarnwickBasic");
      if (request.url.rfind("https://", 0) != 0 || !request.httpsOnly) __builtin_trap();
      for (const auto& [name, value] : request.headers)
        if (value.find_first_of("\r\n") != std::string::npos) __builtin_trap();
      const std::string page = config.PageUrl("ORBEL", "ENG", "TarnwickBasic", "a+/=");
      if (page.find('?') != page.find("?mid=") || page.find('#') != std::string::npos) __builtin_trap();
      if (page.size() <= engine::kMaxUrlLength && !engine::IsOpenableURL(page)) __builtin_trap();
    } else if (config.state == CustomerServiceConfig::State::Invalid && config.problem.empty()) {
      __builtin_trap();
    }
  } else if (error.empty()) {
    __builtin_trap();
  }
  std::string token, problem;
  if (CustomerServiceConfig::ReadSignInReply(text, token, problem) ? token.empty() : problem.empty()) __builtin_trap();
  return 0;
}
