// The libcurl client while a host name takes long to resolve (a phone on a dead or
// captive network: the name server never answers): the request's own timeout still ends
// it, and a shutdown (the game quitting) does not wait for the name lookup.
//
// The lookup is slowed by a getaddrinfo of this binary's own that stands before the C
// library's for one made-up host name; every other name resolves as usual.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>

#include <atomic>
#include <chrono>
#include <string_view>
#include <thread>

#include "engine/platform/HttpClient.h"

using namespace std::chrono_literals;

namespace {
constexpr std::string_view kSlowHost = "slow-name-server.test";
constexpr auto kLookupTime = 3s;
std::atomic<int> gSlowLookups{0};
}  // namespace

extern "C" int getaddrinfo(const char* __restrict name, const char* __restrict service,
                           const struct addrinfo* __restrict hints, struct addrinfo** __restrict result) {
  using Fn = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
  static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "getaddrinfo"));
  if (name && std::string_view(name) == kSlowHost) {
    ++gSlowLookups;
    std::this_thread::sleep_for(kLookupTime);
    return EAI_AGAIN;
  }
  return real(name, service, hints, result);
}

namespace {

using engine::CurlHttpClient;
using engine::HttpRequestOptions;
using engine::HttpResult;
using Clock = std::chrono::steady_clock;

HttpRequestOptions SlowHostRequest(long connectTimeoutMs, long totalTimeoutMs) {
  HttpRequestOptions o;
  o.url = "http://" + std::string(kSlowHost) + "/version";
  o.connectTimeoutMs = connectTimeoutMs;
  o.totalTimeoutMs = totalTimeoutMs;
  return o;
}

TEST(SlowResolverTest, TheTimeoutEndsARequestStillResolvingItsHost) {
  CurlHttpClient client;
  const auto start = Clock::now();
  auto request = client.Send(SlowHostRequest(300, 600));
  while (!request->isDone() && Clock::now() - start < 5s) std::this_thread::sleep_for(5ms);
  const auto took = Clock::now() - start;
  ASSERT_TRUE(request->isDone());
  ASSERT_GT(gSlowLookups.load(), 0) << "the lookup did not go through the slowed getaddrinfo";
  EXPECT_EQ(request->result(), HttpResult::ConnectionError);
  EXPECT_LT(took, 1500ms) << "the request waited for the name lookup, not for its timeout";
  client.Shutdown();
}

TEST(SlowResolverTest, ShutdownDoesNotWaitForANameLookup) {
  CurlHttpClient client;
  auto request = client.Send(SlowHostRequest(20000, 20000));
  const int before = gSlowLookups.load();
  for (auto until = Clock::now() + 2s; gSlowLookups.load() == before && Clock::now() < until;)
    std::this_thread::sleep_for(1ms);
  ASSERT_GT(gSlowLookups.load(), before);
  const auto start = Clock::now();
  client.Shutdown();
  const auto took = Clock::now() - start;
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->error(), "aborted");
  EXPECT_LT(took, 1000ms) << "quitting waited for the name lookup";
}

}  // namespace
