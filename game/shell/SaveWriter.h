// SaveWriter: the thread that writes save files, so the main thread never waits for the
// disk. One write at a time; a job handed over while an earlier one for the same file is
// still waiting replaces it (the later record wins); jobs for one file run in the order
// handed over. Failures are kept for the main thread to log (the log is main-thread
// only), and the file is marked for a retry.
//
// Thread rules: Submit, WaitForWrites, TakeFailures and RetryWanted are called from one
// (the main) thread; the job functions run on the writer thread and must touch nothing
// the main thread changes (they get their own copy of the record).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SaveWriter {
 public:
  /// Produces the file's bytes; false and a reason when it can't.
  using Encoder = std::function<bool(std::string& bytes, std::string& error)>;

  /// Sets aside room for a burst of saves (see pending_), so handing one over takes no heap
  /// however the writer's timing falls.
  SaveWriter();
  /// Finishes the jobs handed over, then stops the thread.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  /// The writer every save of the game goes through.
  static SaveWriter& Shared();

  /// Hands over a write of path (encode runs on the writer thread). Returns at once.
  /// `keep` (optional) is held until the job has run or been replaced, then let go under
  /// the writer's lock: it keeps alive what encode reads, and Released tells when the
  /// writer is done with it.
  void SubmitWrite(const std::string& path, Encoder encode, std::shared_ptr<const void> keep = nullptr);
  /// Whether nothing but the caller's own reference holds `kept` any more (no job keeps
  /// it), checked under the writer's lock so the caller may then change what it points at.
  template <class T> bool Released(const std::shared_ptr<T>& kept) {
    std::lock_guard<std::mutex> lock(mutex_);
    return kept.use_count() == 1;
  }
  /// Hands over the removal of path and its backup, after the writes already handed over.
  void SubmitDelete(const std::string& path);
  /// Blocks until every job handed over has run.
  void WaitForWrites();
  /// Failure messages since the last call (oldest first).
  std::vector<std::string> TakeFailures();
  /// True when the last finished write of path failed and no later write of it has
  /// succeeded or is waiting.
  bool RetryWanted(const std::string& path);
  /// Jobs finished since start (successful or not).
  uint64_t CompletedJobs();

 private:
  struct Job {
    std::string path;
    Encoder encode;  // empty: delete
    std::shared_ptr<const void> keep;
  };
  void Run();
  void Start();

  std::mutex mutex_;
  std::condition_variable wake_;  // a job is waiting or stop was asked
  std::condition_variable idle_;  // nothing waits and nothing runs
  // A short list kept with its storage, as are the path strings of finished jobs, so
  // handing over a save needs no heap. The strings are made up front: how many are out at
  // once (one being written, one waiting) depends on how the writer's timing falls.
  static constexpr size_t kSparePaths = 4;
  static constexpr size_t kPathRoom = 256;  // a data directory's path and a file name
  std::vector<Job> pending_;
  std::vector<std::string> sparePaths_;
  bool busy_ = false;
  bool stop_ = false;
  uint64_t completed_ = 0;
  std::vector<std::string> failures_;
  std::vector<std::string> failedPaths_;
  std::thread thread_;
};
