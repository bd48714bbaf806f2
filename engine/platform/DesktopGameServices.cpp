#include "engine/platform/DesktopGameServices.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/platform/DesktopCloudFiles.h"

namespace engine {

using Status = SavedGameRequestStatus;
using namespace cloudfiles;

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string UtcText(int64_t ms) {
  std::time_t t = std::time_t(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::string NewPlayerId() {
  std::random_device rd;
  std::mt19937_64 gen((uint64_t(rd()) << 32) ^ rd() ^ uint64_t(NowMs()));
  return fmt::format("p{:016x}", gen());
}

// The name a request carries back in its metadata, cut to 200 bytes (a longer one is
// refused and logged, not echoed whole); assigned so the job's buffer keeps its capacity.
void AssignFilename(std::string& out, std::string_view name) { out.assign(name.substr(0, 200)); }

}  // namespace

bool DesktopGameServices::IsValidSavedGameName(std::string_view name) { return IsValidCloudId(name); }

std::optional<std::string> DesktopGameServices::CleanPlayerName(std::string_view name, std::string* why) {
  return cloudfiles::CleanPlayerName(name, kMaxPlayerName, why);
}

// --- the core: main-thread state, the worker and the files it keeps ----------------------

class DesktopGameServices::Core {
 public:
  enum class Kind {
    SignInSilent,
    SignInManual,
    CreateAccount,
    Open,
    Read,
    Commit,
    Delete,
    ReportScore,
    ReportProgress,
    LoadBoards,
    LoadAchievements,
    ShowBoards,
    ShowAchievements,
  };

  // One request, from the call through the worker to its delivery in Poll. Jobs are
  // pooled: their strings and buffers keep their capacity, so a request made again and
  // again touches the heap only when it grows.
  struct Job {
    Kind kind = Kind::Open;
    /// Answered without file work (a request refused at the call).
    bool preset = false;
    std::string name;  // saved game, board or achievement id, or the new player's name
    std::string playerId, playerName;
    ConflictResolutionStrategy strategy = ConflictResolutionStrategy::UseLastKnownGood;
    uint64_t baseVersion = 0;
    SavedGameMetadata meta;
    SavedGameMetadataUpdate update;
    std::vector<uint8_t> data;
    int64_t score = 0;
    double progress = 0;

    SignInStatus signIn = SignInStatus::InternalError;
    Status status = Status::InternalError;
    bool ok = false;
    /// A manual sign-in found no account and has no name to make one with.
    bool needName = false;
    PlayerAccount account;
    std::vector<LeaderboardScores> boards;
    std::vector<AchievementState> achievements;
    /// What the worker found to log about this request; logged on the main thread when
    /// the completion is delivered, just before it.
    std::vector<LogLine> notes;

    SignInCallback signInCb;
    OpenCallback metaCb;  // open and commit
    ReadCallback readCb;
    DeleteCallback deleteCb;
    ReportCallback reportCb;
    LeaderboardsCallback boardsCb;
    AchievementsCallback achievementsCb;
  };

  explicit Core(const DesktopGameServicesOptions& options) : options_(options), files_(options.cloudDirectory.string()) {
    todo_.reserve(64);
    batch_.reserve(64);
    done_.reserve(64);
    delivering_.reserve(64);
    for (auto& list : free_) list.reserve(16);
    openHandles_.reserve(8);
    pendingAsks_.reserve(4);
    spare_.reserve(kSpareBuffers);
    for (Kind kind : {Kind::Open, Kind::Read, Kind::Commit, Kind::ReportScore, Kind::ReportProgress})
      for (int i = 0; i < 3; ++i) NewJob(kind);
    worker_ = std::thread([this] { WorkerLoop(); });
  }

  ~Core() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stop_ = true;
    }
    todoCv_.notify_all();
    worker_.join();
    *alive_ = false;
  }

  // --- main thread ----------------------------------------------------------------------

  Job* Take(Kind kind) {
    std::vector<Job*>& free = free_[size_t(kind)];
    if (free.empty()) NewJob(kind);
    Job* job = free.back();
    free.pop_back();
    job->kind = kind;
    job->preset = false;
    job->needName = false;
    job->ok = false;
    job->status = Status::InternalError;
    job->signIn = SignInStatus::InternalError;
    if (player_) {
      job->playerId.assign(player_->id);
      job->playerName.assign(player_->name);
    } else {
      job->playerId.clear();
      job->playerName.clear();
    }
    return job;
  }

  void Submit(Job* job) {
    ++submitted_;
    {
      std::lock_guard<std::mutex> lock(mu_);
      todo_.push_back(job);
    }
    todoCv_.notify_one();
  }

  void Refuse(Job* job, Status status) {
    job->preset = true;
    job->status = status;
    job->ok = false;
    Submit(job);
  }

  void Poll() {
    if (polling_) return;  // a completion that polls again
    polling_ = true;
    // Nothing asked for is still out (most frames): no lock to take, no worker to wait on.
    if (delivered_ != submitted_) Deliver(options_.deliverOnNextFrame);
    AskForNameIfWaiting();
    polling_ = false;
  }

  bool WaitIdle(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      if (delivered_ == submitted_) return pendingAsks_.empty();
      {
        std::unique_lock<std::mutex> lock(mu_);
        if (!doneCv_.wait_until(lock, deadline, [&] { return finished_ == submitted_; })) return false;
      }
      if (!polling_) {
        polling_ = true;
        Deliver(false);
        polling_ = false;
      } else {
        return false;  // called from a completion: what is left is delivered by the running poll
      }
    }
  }

  bool signedIn() const { return player_.has_value(); }
  const std::optional<PlayerAccount>& player() const { return player_; }

  /// The slot of an open handle, or null when the handle is not (or no longer) open.
  struct OpenHandle {
    uint64_t handle = 0;
    uint64_t version = 0;
    std::string name;
  };
  OpenHandle* FindOpen(const SavedGameMetadata& m) {
    if (!m.isOpen || m.handle == 0) return nullptr;
    for (OpenHandle& h : openHandles_)
      if (h.handle == m.handle && h.name == m.filename) return &h;
    return nullptr;
  }
  uint64_t NextHandle() { return ++nextHandle_; }
  /// The open saved game a read, commit or delete names, its name put on the job; null
  /// once the job is refused (not signed in, or not an open handle of this device).
  OpenHandle* AcceptOpen(Job* job, const SavedGameMetadata& open) {
    if (!signedIn()) {
      Refuse(job, Status::AuthenticationError);
      return nullptr;
    }
    OpenHandle* h = FindOpen(open);
    if (!h) {
      Refuse(job, Status::BadInputError);
      return nullptr;
    }
    job->name.assign(h->name);
    return h;
  }

  // Buffers handed back by commits, for the next commit's data.
  void KeepSpare(std::vector<uint8_t>&& buffer) {
    if (buffer.capacity() == 0) return;
    buffer.clear();
    if (spare_.size() < kSpareBuffers) {
      spare_.push_back(std::move(buffer));
      return;
    }
    // Full: the new one replaces the smallest kept, when it is roomier.
    auto smallest = std::min_element(spare_.begin(), spare_.end(), [](const auto& a, const auto& b) {
      return a.capacity() < b.capacity();
    });
    if (smallest->capacity() < buffer.capacity()) *smallest = std::move(buffer);
  }
  std::vector<uint8_t> TakeSpare() {
    if (spare_.empty()) return {};
    // The roomiest: the record a game commits only grows now and then.
    auto roomiest = std::max_element(spare_.begin(), spare_.end(), [](const auto& a, const auto& b) {
      return a.capacity() < b.capacity();
    });
    std::iter_swap(roomiest, spare_.end() - 1);
    std::vector<uint8_t> b = std::move(spare_.back());
    spare_.pop_back();
    return b;
  }

 private:
  void NewJob(Kind kind) {
    all_.push_back(std::make_unique<Job>());
    Job* job = all_.back().get();
    job->name.reserve(128);
    job->notes.reserve(4);
    job->playerId.reserve(64);
    job->playerName.reserve(128);
    job->meta.filename.reserve(128);
    job->meta.description.reserve(128);
    free_[size_t(kind)].push_back(job);
  }

  void Deliver(bool waitForAll) {
    const uint64_t target = submitted_;
    {
      std::unique_lock<std::mutex> lock(mu_);
      if (waitForAll) doneCv_.wait(lock, [&] { return finished_ >= target; });
      delivering_.swap(done_);
    }
    for (Job* job : delivering_) {
      ++delivered_;
      DeliverOne(job);
    }
    delivering_.clear();
  }

  void Recycle(Job* job) {
    // A commit's data buffer is the caller's: it goes back to the caller's next commit
    // (TakeCommitBuffer) rather than staying with whichever pooled job carried it.
    if (job->kind == Kind::Commit) KeepSpare(std::move(job->data));
    job->signInCb = nullptr;
    job->metaCb = nullptr;
    job->readCb = nullptr;
    job->deleteCb = nullptr;
    job->reportCb = nullptr;
    job->boardsCb = nullptr;
    job->achievementsCb = nullptr;
    job->boards.clear();
    job->achievements.clear();
    job->update = {};
    free_[size_t(job->kind)].push_back(job);
  }

  void DeliverOne(Job* job) {
    if (!job->notes.empty()) {
      for (const LogLine& line : job->notes) Log::Write(line.level, line.message);
      job->notes.clear();
    }
    switch (job->kind) {
      case Kind::SignInSilent:
      case Kind::SignInManual:
      case Kind::CreateAccount: {
        if (job->needName) {
          // No account and no name to make one with: the player is asked (now, or when the
          // screens are installed). A sign-in asked for while the question is up waits for
          // the same answer.
          pendingAsks_.push_back(job);
          AskForNameIfWaiting();
          return;
        }
        if (job->signIn == SignInStatus::Success) {
          player_ = job->account;
          Log::Info(fmt::format("Game services: signed in as \"{}\"", job->account.name));
        }
        SignInCallback cb = std::move(job->signInCb);
        SignInStatus s = job->signIn;
        Recycle(job);
        if (cb) cb(s);
        return;
      }
      case Kind::Open:
        if (job->status == Status::Success) AddOpen(job->meta);
        if (job->metaCb) job->metaCb(job->status, job->meta);
        break;
      case Kind::Commit:
        if (job->metaCb) job->metaCb(job->status, job->meta);
        break;
      case Kind::Read:
        if (job->readCb) job->readCb(job->status, job->data);
        break;
      case Kind::Delete:
        if (job->deleteCb) job->deleteCb(job->status);
        break;
      case Kind::ReportScore:
      case Kind::ReportProgress:
        if (job->reportCb) job->reportCb(job->ok);
        break;
      case Kind::LoadBoards:
        if (job->boardsCb) job->boardsCb(job->ok, job->boards);
        break;
      case Kind::LoadAchievements:
        if (job->achievementsCb) job->achievementsCb(job->ok, job->achievements);
        break;
      case Kind::ShowBoards:
      case Kind::ShowAchievements: {
        const bool boards = job->kind == Kind::ShowBoards;
        GameServicesScreens* screens = game_services::Screens();
        if (!job->ok) {
          Log::Warning(boards ? "Game services: the leaderboards can't be shown (not signed in, or unreadable)"
                              : "Game services: the achievements can't be shown (not signed in, or unreadable)");
        } else if (!screens) {
          Log::Info(boards ? "Game services: no screens installed to show the leaderboards on"
                           : "Game services: no screens installed to show the achievements on");
        } else if (boards) {
          screens->ShowLeaderboards(job->boards);
        } else {
          screens->ShowAchievements(job->achievements);
        }
        break;
      }
    }
    Recycle(job);
  }

  void AddOpen(const SavedGameMetadata& m) {
    OpenHandle* slot = nullptr;
    for (OpenHandle& h : openHandles_)
      if (h.handle == 0) slot = &h;
    if (!slot && openHandles_.size() >= kMaxOpenHandles) {
      // Opened and never committed (a load reads and lets go): the oldest handle lapses.
      slot = &*std::min_element(openHandles_.begin(), openHandles_.end(),
                                [](const OpenHandle& a, const OpenHandle& b) { return a.handle < b.handle; });
    }
    if (!slot) slot = &openHandles_.emplace_back();
    slot->handle = m.handle;
    slot->version = m.version;
    slot->name.assign(m.filename);
  }

 public:
  void CloseOpen(OpenHandle* h) {
    h->handle = 0;
    h->name.clear();
  }

 private:
  void AskForNameIfWaiting() {
    if (pendingAsks_.empty() || asking_) return;
    GameServicesScreens* screens = game_services::Screens();
    if (!screens) return;  // asked again at the next poll
    asking_ = true;
    std::weak_ptr<bool> alive = alive_;
    Core* self = this;
    const uint64_t question = ++question_;
    screens->AskForPlayerName([alive, self, question](std::optional<std::string> name) {
      auto a = alive.lock();
      if (!a || !*a) return;
      self->Answered(question, std::move(name));
    });
  }

  void Answered(uint64_t question, std::optional<std::string> name) {
    // Answered twice, or an old question answered late: only the open question counts.
    if (!asking_ || question != question_) return;
    asking_ = false;
    std::optional<std::string> clean;
    if (name) {
      std::string why;
      clean = cloudfiles::CleanPlayerName(*name, DesktopGameServices::kMaxPlayerName, &why);
      if (!clean) Log::Error("Game services: the player name can't be used: it " + why);
    }
    // Every sign-in waiting on the question: the first makes the account, the others
    // find it made (the worker reads the account before making one).
    for (Job* job : pendingAsks_) {
      job->needName = false;
      job->preset = false;
      if (!clean) {
        job->preset = true;
        job->signIn = SignInStatus::Canceled;
      } else {
        job->kind = Kind::CreateAccount;
        job->name = *clean;
      }
      Submit(job);
    }
    pendingAsks_.clear();
  }

  // --- worker ---------------------------------------------------------------------------

  void WorkerLoop() {
    while (true) {
      {
        std::unique_lock<std::mutex> lock(mu_);
        todoCv_.wait(lock, [&] { return stop_ || !todo_.empty(); });
        if (todo_.empty()) return;  // stopping, and every request asked for is written
        batch_.swap(todo_);
      }
      for (Job* job : batch_) {
        if (!job->preset) Work(*job);
        std::lock_guard<std::mutex> lock(mu_);
        done_.push_back(job);
        ++finished_;
        doneCv_.notify_all();
      }
      batch_.clear();
    }
  }

  void Work(Job& job) {
    files_.SetNotes(&job.notes);
    WorkLocked(job);
    files_.SetNotes(nullptr);
  }

  void WorkLocked(Job& job) {
    CloudFiles::Lock lock(files_);
    if (!lock.ok()) {
      job.status = Status::InternalError;
      job.signIn = SignInStatus::InternalError;
      job.ok = false;
      return;
    }
    switch (job.kind) {
      case Kind::SignInSilent: {
        switch (files_.ReadAccount(job.account)) {
          case AccountRead::Found: job.signIn = SignInStatus::Success; break;
          case AccountRead::Missing: job.signIn = SignInStatus::NotAuthenticated; break;
          case AccountRead::Unreadable: job.signIn = SignInStatus::InternalError; break;
        }
        return;
      }
      case Kind::SignInManual: {
        const AccountRead found = files_.ReadAccount(job.account);
        if (found == AccountRead::Found) {
          job.signIn = SignInStatus::Success;
        } else if (found == AccountRead::Unreadable) {
          job.signIn = SignInStatus::InternalError;  // never a new account over one unread
        } else if (!options_.autoPlayerName.empty()) {
          std::string why;
          auto clean = cloudfiles::CleanPlayerName(options_.autoPlayerName, DesktopGameServices::kMaxPlayerName, &why);
          if (!clean) {
            files_.Note(LogLevel::Error,
                       "Game services: the player name given can't be used: it " + why);
            job.signIn = SignInStatus::InternalError;
            return;
          }
          job.name = *clean;
          CreateAccount(job);
        } else {
          job.needName = true;
        }
        return;
      }
      case Kind::CreateAccount:
        // Another device of this cloud may have made the account since the question.
        switch (files_.ReadAccount(job.account)) {
          case AccountRead::Found: job.signIn = SignInStatus::Success; return;
          case AccountRead::Unreadable: job.signIn = SignInStatus::InternalError; return;
          case AccountRead::Missing: CreateAccount(job); return;
        }
        return;
      case Kind::Open:
        job.status = files_.Open(job.name, job.strategy, job.meta);
        return;
      case Kind::Read:
        job.status = files_.Read(job.name, job.data);
        return;
      case Kind::Commit:
        job.status = files_.Commit(job.name, job.baseVersion, job.update, job.data, NowMs(), job.meta);
        // The buffer goes back to the caller's next commit (TakeCommitBuffer). One filled to
        // the brim is given room here, off the main thread, once: a record that grows by a
        // few bytes then still fits, instead of making a new buffer at each save.
        if (job.data.capacity() < job.data.size() + job.data.size() / 4 + 64) {
          std::vector<uint8_t> roomier;
          roomier.reserve(job.data.size() * 2 + 256);
          roomier.assign(job.data.begin(), job.data.end());
          job.data.swap(roomier);
        }
        return;
      case Kind::Delete:
        job.status = files_.Delete(job.name);
        return;
      case Kind::ReportScore:
        job.ok = files_.ReportScore(job.name, job.playerId, job.playerName, job.score, NowMs());
        return;
      case Kind::ReportProgress:
        job.ok = files_.ReportProgress(job.name, job.playerId, job.progress, NowMs());
        return;
      case Kind::LoadBoards:
      case Kind::ShowBoards:
        job.ok = files_.LoadBoards(job.playerId, job.boards);
        return;
      case Kind::LoadAchievements:
      case Kind::ShowAchievements:
        job.ok = files_.LoadAchievements(job.playerId, job.achievements);
        return;
    }
  }

  void CreateAccount(Job& job) {
    const int64_t now = NowMs();
    job.account.id = NewPlayerId();
    job.account.name = job.name;
    if (files_.WriteAccount(job.account, UtcText(now))) {
      files_.Note(LogLevel::Info, fmt::format("Game services: made the account of \"{}\"", job.account.name));
      job.signIn = SignInStatus::Success;
    } else {
      job.signIn = SignInStatus::InternalError;
    }
  }

  const DesktopGameServicesOptions& options_;
  CloudFiles files_;  // worker only

  std::mutex mu_;
  std::condition_variable todoCv_, doneCv_;
  std::vector<Job*> todo_, done_;  // guarded by mu_
  uint64_t finished_ = 0;          // guarded by mu_
  bool stop_ = false;              // guarded by mu_
  std::vector<Job*> batch_;        // worker only
  std::thread worker_;

  // Main thread only.
  std::vector<std::unique_ptr<Job>> all_;
  // Free jobs per kind: a job's buffers keep the size its kind needs (a read's data, a
  // commit's), which one pool shared by every kind would hand to reports and back.
  static constexpr size_t kKinds = size_t(Kind::ShowAchievements) + 1;
  std::vector<Job*> free_[kKinds];
  std::vector<Job*> delivering_;
  uint64_t submitted_ = 0, delivered_ = 0;
  bool polling_ = false;
  std::optional<PlayerAccount> player_;
  std::vector<Job*> pendingAsks_;  // sign-ins waiting for the player's name
  uint64_t question_ = 0;          // the latest question put to the player
  bool asking_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<OpenHandle> openHandles_;
  uint64_t nextHandle_ = 0;
  static constexpr size_t kSpareBuffers = 4;
  static constexpr size_t kMaxOpenHandles = 32;
  std::vector<std::vector<uint8_t>> spare_;
};

// --- the calls -------------------------------------------------------------------------

DesktopGameServices::DesktopGameServices(DesktopGameServicesOptions options)
    : options_(std::move(options)), core_(std::make_unique<Core>(options_)) {}

DesktopGameServices::~DesktopGameServices() = default;

void DesktopGameServices::Activate() {
  Log::Info("Game services: desktop, cloud directory " + options_.cloudDirectory.string());
}

void DesktopGameServices::Authenticate(SignInCallback callback) {
  Core::Job* job = core_->Take(Core::Kind::SignInSilent);
  job->signInCb = std::move(callback);
  core_->Submit(job);
}

void DesktopGameServices::ManuallyAuthenticate(SignInCallback callback) {
  Core::Job* job = core_->Take(Core::Kind::SignInManual);
  job->signInCb = std::move(callback);
  core_->Submit(job);
}

bool DesktopGameServices::IsAuthenticated() const { return core_->signedIn(); }

std::optional<PlayerAccount> DesktopGameServices::Player() const { return core_->player(); }

void DesktopGameServices::OpenWithAutomaticConflictResolution(const std::string& filename, DataSource,
                                                              ConflictResolutionStrategy strategy,
                                                              OpenCallback callback) {
  Core::Job* job = core_->Take(Core::Kind::Open);
  job->metaCb = std::move(callback);
  // Field by field, so the strings keep their capacity.
  job->meta.isOpen = false;
  job->meta.description.clear();
  job->meta.totalTimePlayed = std::chrono::milliseconds(0);
  job->meta.lastModifiedTimestamp = {};
  job->meta.version = 0;
  job->meta.handle = 0;
  AssignFilename(job->meta.filename, filename);
  job->name.assign(job->meta.filename);
  job->strategy = strategy;
  if (!core_->signedIn()) return core_->Refuse(job, Status::AuthenticationError);
  if (!IsValidSavedGameName(filename)) {
    Log::Error("Game services: a saved game can't be named \"" + job->meta.filename + "\"");
    return core_->Refuse(job, Status::BadInputError);
  }
  job->meta.handle = core_->NextHandle();
  core_->Submit(job);
}

void DesktopGameServices::ReadBinaryData(const SavedGameMetadata& open, ReadCallback callback) {
  Core::Job* job = core_->Take(Core::Kind::Read);
  job->readCb = std::move(callback);
  job->data.clear();
  if (!core_->AcceptOpen(job, open)) return;
  core_->Submit(job);
}

void DesktopGameServices::CommitUpdate(const SavedGameMetadata& open, const SavedGameMetadataUpdate& update,
                                       std::vector<uint8_t> data, CommitCallback callback) {
  Core::Job* job = core_->Take(Core::Kind::Commit);
  job->metaCb = std::move(callback);
  AssignFilename(job->meta.filename, open.filename);
  job->meta.isOpen = false;
  job->meta.handle = 0;
  Core::OpenHandle* h = core_->AcceptOpen(job, open);
  if (!h) return;
  // A commit closes the handle, whatever its answer.
  job->baseVersion = h->version;
  core_->CloseOpen(h);
  if (data.size() > kMaxSavedGameBytes || (update.coverImagePng && update.coverImagePng->size() > kMaxCoverBytes) ||
      (update.description && (update.description->size() > kMaxDescriptionBytes || !IsValidUtf8(*update.description))) ||
      (update.playedTime && update.playedTime->count() < 0)) {
    Log::Error(fmt::format("Game services: the commit of \"{}\" is refused: {} bytes of data (at most {}), or a description "
                           "(at most {} bytes of UTF-8), picture or played time out of bounds",
                           job->name, data.size(), kMaxSavedGameBytes, kMaxDescriptionBytes));
    return core_->Refuse(job, Status::BadInputError);
  }
  if (!update.IsEmpty()) job->update = update;
  job->data.swap(data);
  core_->KeepSpare(std::move(data));
  core_->Submit(job);
}

std::vector<uint8_t> DesktopGameServices::TakeCommitBuffer() { return core_->TakeSpare(); }

void DesktopGameServices::Delete(const SavedGameMetadata& open, DeleteCallback callback) {
  Core::Job* job = core_->Take(Core::Kind::Delete);
  job->deleteCb = std::move(callback);
  Core::OpenHandle* h = core_->AcceptOpen(job, open);
  if (!h) return;
  core_->CloseOpen(h);
  core_->Submit(job);
}

void DesktopGameServices::ReportScore(int64_t score, const std::string& boardId, ReportCallback callback) {
  Core::Job* job = core_->Take(Core::Kind::ReportScore);
  job->reportCb = std::move(callback);
  job->score = score;
  if (!core_->signedIn() || !IsValidCloudId(boardId) || score < -kMaxScore || score > kMaxScore) {
    if (core_->signedIn()) Log::Error(fmt::format("Game services: a score of {} can't be reported", score));
    return core_->Refuse(job, Status::BadInputError);
  }
  job->name.assign(boardId);
  core_->Submit(job);
}

void DesktopGameServices::ReportProgress(const std::string& achievementId, double progress, ReportCallback callback) {
  Core::Job* job = core_->Take(Core::Kind::ReportProgress);
  job->reportCb = std::move(callback);
  if (!core_->signedIn() || !IsValidCloudId(achievementId) || !std::isfinite(progress)) {
    if (core_->signedIn()) Log::Error("Game services: an achievement's progress can't be reported");
    return core_->Refuse(job, Status::BadInputError);
  }
  job->progress = std::clamp(progress, 0.0, 100.0);
  job->name.assign(achievementId);
  core_->Submit(job);
}

void DesktopGameServices::LoadLeaderboards(LeaderboardsCallback callback) {
  Core::Job* job = core_->Take(Core::Kind::LoadBoards);
  job->boardsCb = std::move(callback);
  if (!core_->signedIn()) return core_->Refuse(job, Status::AuthenticationError);
  core_->Submit(job);
}

void DesktopGameServices::LoadAchievements(AchievementsCallback callback) {
  Core::Job* job = core_->Take(Core::Kind::LoadAchievements);
  job->achievementsCb = std::move(callback);
  if (!core_->signedIn()) return core_->Refuse(job, Status::AuthenticationError);
  core_->Submit(job);
}

void DesktopGameServices::ShowLeaderboardUI() {
  Core::Job* job = core_->Take(Core::Kind::ShowBoards);
  if (!core_->signedIn()) return core_->Refuse(job, Status::AuthenticationError);
  core_->Submit(job);
}

void DesktopGameServices::ShowAchievementsUI() {
  Core::Job* job = core_->Take(Core::Kind::ShowAchievements);
  if (!core_->signedIn()) return core_->Refuse(job, Status::AuthenticationError);
  core_->Submit(job);
}

void DesktopGameServices::Poll() { core_->Poll(); }

bool DesktopGameServices::WaitIdle(std::chrono::milliseconds timeout) { return core_->WaitIdle(timeout); }

}  // namespace engine
