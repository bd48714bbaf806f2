/*
 * Jobs wait in one unlocked list, so Compose, Poll and FinishAll must all be called from the same
 * thread. A worker touches only its own heap-allocated Job, whose address holds while the list
 * shifts and which is joined before it is freed. Compose appends, Poll removes and delivers.
 */
#include "engine/audio/ClipComposer.h"

#include <system_error>

#include "engine/core/Log.h"

namespace engine {

ClipComposer::ClipComposer() {
  if (Runtime* rt = Runtime::Current())
    hook_ = rt->AddHook(FramePhase::Input, [this] { Poll(); }, -100);
}

ClipComposer::~ClipComposer() {
  // Every flag is raised before the first join, so the workers wind down together, not one after
  // another.
  for (auto& job : jobs_) job->cancelled.store(true, std::memory_order_relaxed);
  for (auto& job : jobs_)
    if (job->worker.joinable()) job->worker.join();
  if (hook_ && Runtime::Current()) Runtime::Current()->RemoveHook(hook_);
}

ClipComposer* ClipComposer::Current() {
  Runtime* rt = Runtime::Current();
  return rt ? &rt->Service<ClipComposer>() : nullptr;
}

void ClipComposer::Run(Job& job) {
  AudioClipPtr clip = job.recipe(job.cancelled);
  job.clip = std::move(clip);
  job.finished.store(true, std::memory_order_release);
}

void ClipComposer::Compose(Recipe recipe, Done done) {
  if (!recipe) return;
  auto job = std::make_unique<Job>();
  job->recipe = std::move(recipe);
  job->done = std::move(done);
  Job* raw = job.get();
  try {
    job->worker = std::thread([raw] { Run(*raw); });
  } catch (const std::system_error& e) {
    Log::Warning(std::string("[Audio] no worker thread for a clip (") + e.what() +
                 "); making it now");
    // The job's thread stays unjoinable here, hence the joinable() checks before each join.
    Run(*raw);
  }
  jobs_.push_back(std::move(job));
}

void ClipComposer::Poll() {
  // Finished jobs leave the list before their `done` runs, so a `done` that composes
  // again sees a consistent list.
  std::vector<std::unique_ptr<Job>> ready;
  for (size_t i = 0; i < jobs_.size();) {
    if (!jobs_[i]->finished.load(std::memory_order_acquire)) {
      ++i;
      continue;
    }
    ready.push_back(std::move(jobs_[i]));
    // The next job slides into slot i, so i stays: two finished jobs both leave at i = 0.
    jobs_.erase(jobs_.begin() + std::ptrdiff_t(i));
  }
  for (auto& job : ready) {
    if (job->worker.joinable()) job->worker.join();
    if (job->done) job->done(std::move(job->clip));
  }
}

void ClipComposer::FinishAll() {
  // A `done` may compose again during Poll, so one pass may not empty the list.
  while (!jobs_.empty()) {
    for (auto& job : jobs_)
      if (job->worker.joinable()) job->worker.join();
    Poll();
  }
}

}  // namespace engine
