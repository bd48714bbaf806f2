// The desktop backend service and its registry: one start-up succeeds and names its
// options, a second is refused, and the registry hands out and takes back services.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/BackendService.h"
#include "engine/platform/LocalBackendService.h"

using engine::BackendOptions;
using engine::LocalBackendService;

TEST(LocalBackendServiceTest, FirstInitializeSucceedsNamingItsOptionsAndEveryLaterOneIsRefused) {
  struct Case {
    bool polling, location;
    const char* text;
  } cases[] = {
      {true, true, "statusCode: 200, message: local backend ready (asynchronous polling on, automatic location on)"},
      {false, true, "statusCode: 200, message: local backend ready (asynchronous polling off, automatic location on)"},
      {true, false, "statusCode: 200, message: local backend ready (asynchronous polling on, automatic location off)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LocalBackendService service;
    EXPECT_FALSE(service.initialized());
    const auto first = service.Initialize(BackendOptions{c.polling, c.location});
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.text, c.text);
    EXPECT_TRUE(service.initialized());
    for (int again = 0; again < 2; ++again) {
      const auto refused = service.Initialize(BackendOptions{c.polling, c.location});
      EXPECT_FALSE(refused.success);
      EXPECT_EQ(refused.text, "statusCode: 409, message: local backend is already initialized");
    }
  }
}

TEST(BackendServiceRegistryTest, DefaultsToTheLocalServiceAndInstallSwapsAndResets) {
  engine::backend_service::Install(nullptr);
  engine::BackendService& local = engine::backend_service::Current();
  ASSERT_NE(dynamic_cast<LocalBackendService*>(&local), nullptr);
  EXPECT_EQ(&engine::backend_service::Current(), &local) << "the default is made once, not per call";
  EXPECT_TRUE(local.Initialize({}).success);

  // Installing hands back the previous service; the installed one is what Current gives.
  auto mine = std::make_unique<LocalBackendService>();
  LocalBackendService* raw = mine.get();
  std::unique_ptr<engine::BackendService> previous = engine::backend_service::Install(std::move(mine));
  EXPECT_EQ(previous.get(), &local);
  EXPECT_EQ(&engine::backend_service::Current(), raw);

  // Null goes back to a fresh local service, which starts once again.
  EXPECT_EQ(engine::backend_service::Install(nullptr).get(), raw);
  EXPECT_TRUE(engine::backend_service::Current().Initialize({}).success);
  engine::backend_service::Install(nullptr);
}
