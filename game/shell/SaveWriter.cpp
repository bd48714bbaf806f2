#include "game/shell/SaveWriter.h"

#include <algorithm>
#include <utility>

#include "game/shell/SaveFile.h"

SaveWriter& SaveWriter::Shared() {
  static SaveWriter writer;
  return writer;
}

SaveWriter::SaveWriter() {
  pending_.reserve(kSparePaths);
  sparePaths_.resize(kSparePaths);
  for (std::string& path : sparePaths_) path.reserve(kPathRoom);
}

SaveWriter::~SaveWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SaveWriter::Start() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void SaveWriter::SubmitWrite(const std::string& path, Encoder encode, std::shared_ptr<const void> keep) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A waiting job for the same file is replaced: the later record wins, and the file is
    // written once. The replaced job's path string is reused.
    Job job;
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Job& j) { return j.path == path; });
    if (it != pending_.end()) {
      job.path = std::move(it->path);
      pending_.erase(it);
    } else if (!sparePaths_.empty()) {
      job.path = std::move(sparePaths_.back());
      sparePaths_.pop_back();
    }
    job.path.assign(path);
    job.encode = std::move(encode);
    job.keep = std::move(keep);
    pending_.push_back(std::move(job));
    Start();
  }
  wake_.notify_one();
}


void SaveWriter::SubmitDelete(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Job& j) { return j.path == path; });
    if (it != pending_.end()) pending_.erase(it);
    pending_.push_back(Job{path, nullptr, nullptr});
    Start();
  }
  wake_.notify_one();
}

void SaveWriter::WaitForWrites() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
}

std::vector<std::string> SaveWriter::TakeFailures() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(failures_, {});
}

bool SaveWriter::RetryWanted(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::find(failedPaths_.begin(), failedPaths_.end(), path) == failedPaths_.end()) return false;
  return std::none_of(pending_.begin(), pending_.end(), [&](const Job& j) { return j.path == path; });
}

uint64_t SaveWriter::CompletedJobs() {
  std::lock_guard<std::mutex> lock(mutex_);
  return completed_;
}

void SaveWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stop asked and nothing left to write
    Job job = std::move(pending_.front());
    pending_.erase(pending_.begin());
    busy_ = true;
    lock.unlock();

    // The disk work runs without the lock, so handing over a new save never waits for it.
    std::string bytes, error;
    bool ok = true;
    const bool isWrite = static_cast<bool>(job.encode);
    if (isWrite) {
      ok = job.encode(bytes, error);
      if (ok) ok = SaveFile::Write(job.path, bytes, error);
      job.encode = nullptr;  // drops the record copy here, on this thread
    } else {
      ok = SaveFile::Remove(job.path, error);
    }

    lock.lock();
    job.keep.reset();  // under the lock: Released sees it let go only after the work above
    busy_ = false;
    ++completed_;
    failedPaths_.erase(std::remove(failedPaths_.begin(), failedPaths_.end(), job.path), failedPaths_.end());
    if (!ok) {
      failures_.push_back((isWrite ? "could not write \"" : "could not delete \"") +
                          job.path + "\": " + error);
      failedPaths_.push_back(job.path);
    }
    if (sparePaths_.size() < kSparePaths) sparePaths_.push_back(std::move(job.path));
    if (pending_.empty()) idle_.notify_all();
  }
}
