/*
 * Starts the installed backend service with one fixed set of options, logs the returned text as
 * information or error, and hands the success flag back to the caller.
 */
#include "game/run/BackendManager.h"

#include <string>

#include "engine/core/Log.h"

engine::BackendOptions BackendInitializeOptions() {
  engine::BackendOptions options;
  options.asynchronousPolling = true;
  options.automaticLocation = true;
  return options;
}

bool InitializeBackendService() {
  const engine::BackendInitializeResult result =
      engine::backend_service::Current().Initialize(BackendInitializeOptions());
  if (result.success) {
    engine::Log::Info("초기화 성공 : " + result.text);
  } else {
    engine::Log::Error("초기화 실패 : " + result.text);
  }
  return result.success;
}
