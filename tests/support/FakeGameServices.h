// FakeGameServices: game services in memory for game tests. Saved games live in a map;
// every call is recorded; switches make sign-in, open, read, commit and delete fail with a
// chosen status, and hold the answers (until ReleaseHeld, or for a number of polls).
//
// Like the real services, completions run only from Poll, never inside the call that
// asked. Answers keep their order; one queued while Poll runs waits for the next Poll.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/GameServices.h"

namespace gstest {

class FakeGameServices final : public engine::GameServices {
 public:
  using Status = engine::SavedGameRequestStatus;

  struct SavedGame {
    std::vector<uint8_t> data;
    uint64_t version = 0;
  };
  struct Report {
    enum class Kind { Score, Progress } kind;
    std::string id;  // board or achievement id
    double value = 0;
  };

  // --- switches -------------------------------------------------------------------------
  /// The device has an account: a silent sign-in succeeds.
  bool hasAccount = true;
  engine::PlayerAccount account{"fake-player-1", "Tester"};
  /// The silent sign-in answers this instead of its normal answer.
  std::optional<engine::SignInStatus> failSilent;
  /// The interactive sign-in answers `interactiveFailure` this many more times...
  int failInteractiveTimes = 0;
  /// ...or every time.
  bool failInteractiveAlways = false;
  engine::SignInStatus interactiveFailure = engine::SignInStatus::Canceled;
  std::optional<Status> failOpen, failRead, failCommit, failDelete;
  /// Reports answer false.
  bool failReports = false;
  /// Every answer made from now on waits for ReleaseHeld.
  bool hold = false;
  /// Every answer made from now on waits this many polls more.
  int delayPolls = 0;

  // --- journal --------------------------------------------------------------------------
  int activations = 0;
  int silentSignIns = 0;
  int interactiveSignIns = 0;
  std::vector<std::string> opens;
  std::vector<engine::ConflictResolutionStrategy> openStrategies;
  std::vector<std::string> reads;
  int commits = 0;
  /// Every commit asked for, successful or not (data as given).
  std::vector<std::pair<std::string, std::vector<uint8_t>>> commitsAsked;
  std::vector<engine::SavedGameMetadataUpdate> commitUpdates;
  std::vector<std::string> deletes;
  std::vector<Report> reports;
  int leaderboardUIShows = 0;
  int achievementsUIShows = 0;
  int polls = 0;

  // --- state ----------------------------------------------------------------------------
  std::map<std::string, SavedGame> saved;
  std::map<std::string, int64_t> bestScores;
  std::map<std::string, double> progress;
  bool signedIn = false;

  /// The committed text of a saved game ("" when none).
  std::string SavedText(const std::string& name) const {
    auto it = saved.find(name);
    return it == saved.end() ? std::string() : std::string(it->second.data.begin(), it->second.data.end());
  }
  void SetSavedText(const std::string& name, const std::string& text) {
    SavedGame& g = saved[name];
    g.data.assign(text.begin(), text.end());
    ++g.version;
  }
  /// Answers waiting in the queue.
  size_t Pending() const { return queue_.size(); }
  /// Lets every held answer go at the next Poll.
  void ReleaseHeld() {
    hold = false;
    for (Answer& a : queue_) a.held = false;
  }

  // --- GameServices ---------------------------------------------------------------------
  void Activate() override { ++activations; }
  void Authenticate(SignInCallback callback) override {
    ++silentSignIns;
    engine::SignInStatus status =
        failSilent ? *failSilent : hasAccount ? engine::SignInStatus::Success : engine::SignInStatus::NotAuthenticated;
    Queue([this, status, callback = std::move(callback)] {
      if (status == engine::SignInStatus::Success) signedIn = true;
      if (callback) callback(status);
    });
  }
  void ManuallyAuthenticate(SignInCallback callback) override {
    ++interactiveSignIns;
    engine::SignInStatus status = engine::SignInStatus::Success;
    if (failInteractiveAlways || failInteractiveTimes > 0) {
      if (failInteractiveTimes > 0) --failInteractiveTimes;
      status = interactiveFailure;
    }
    Queue([this, status, callback = std::move(callback)] {
      if (status == engine::SignInStatus::Success) signedIn = hasAccount = true;
      if (callback) callback(status);
    });
  }
  bool IsAuthenticated() const override { return signedIn; }
  std::optional<engine::PlayerAccount> Player() const override {
    if (!signedIn) return std::nullopt;
    return account;
  }

  void OpenWithAutomaticConflictResolution(const std::string& filename, engine::DataSource,
                                           engine::ConflictResolutionStrategy strategy,
                                           OpenCallback callback) override {
    opens.push_back(filename);
    openStrategies.push_back(strategy);
    engine::SavedGameMetadata meta;
    meta.filename = filename;
    Status status = Check(failOpen);
    if (status == Status::Success) {
      meta.isOpen = true;
      meta.version = saved.count(filename) ? saved[filename].version : 0;
      meta.handle = ++nextHandle_;
      openHandles_.push_back(meta.handle);
    }
    Queue([status, meta, callback = std::move(callback)] {
      if (callback) callback(status, meta);
    });
  }
  void ReadBinaryData(const engine::SavedGameMetadata& open, ReadCallback callback) override {
    reads.push_back(open.filename);
    Status status = CheckOpen(failRead, open);
    std::vector<uint8_t> data;
    if (status == Status::Success && saved.count(open.filename)) data = saved[open.filename].data;
    Queue([status, data = std::move(data), callback = std::move(callback)] {
      if (callback) callback(status, data);
    });
  }
  void CommitUpdate(const engine::SavedGameMetadata& open, const engine::SavedGameMetadataUpdate& update,
                    std::vector<uint8_t> data, CommitCallback callback) override {
    commitsAsked.emplace_back(open.filename, data);
    commitUpdates.push_back(update);
    Status status = CheckOpen(failCommit, open);
    engine::SavedGameMetadata meta = open;
    if (status == Status::Success) {
      ++commits;
      SavedGame& g = saved[open.filename];
      g.data = std::move(data);
      meta.version = ++g.version;
    }
    Close(open);
    meta.isOpen = false;
    meta.handle = 0;
    Queue([status, meta, callback = std::move(callback)] {
      if (callback) callback(status, meta);
    });
  }
  void Delete(const engine::SavedGameMetadata& open, DeleteCallback callback) override {
    deletes.push_back(open.filename);
    Status status = CheckOpen(failDelete, open);
    if (status == Status::Success) saved.erase(open.filename);
    Close(open);
    Queue([status, callback = std::move(callback)] {
      if (callback) callback(status);
    });
  }

  void ReportScore(int64_t score, const std::string& boardId, ReportCallback callback) override {
    reports.push_back({Report::Kind::Score, boardId, double(score)});
    bool ok = signedIn && !failReports;
    if (ok) {
      auto [it, fresh] = bestScores.emplace(boardId, score);
      if (!fresh) it->second = std::max(it->second, score);
    }
    Queue([ok, callback = std::move(callback)] {
      if (callback) callback(ok);
    });
  }
  void ReportProgress(const std::string& achievementId, double value, ReportCallback callback) override {
    reports.push_back({Report::Kind::Progress, achievementId, value});
    bool ok = signedIn && !failReports;
    if (ok) {
      double& p = progress[achievementId];
      p = std::clamp(std::max(p, value), 0.0, 100.0);
    }
    Queue([ok, callback = std::move(callback)] {
      if (callback) callback(ok);
    });
  }
  void LoadLeaderboards(LeaderboardsCallback callback) override {
    std::vector<engine::LeaderboardScores> boards = Boards();
    bool ok = signedIn;
    Queue([ok, boards = std::move(boards), callback = std::move(callback)] {
      if (callback) callback(ok, boards);
    });
  }
  void LoadAchievements(AchievementsCallback callback) override {
    std::vector<engine::AchievementState> states = States();
    bool ok = signedIn;
    Queue([ok, states = std::move(states), callback = std::move(callback)] {
      if (callback) callback(ok, states);
    });
  }
  void ShowLeaderboardUI() override {
    ++leaderboardUIShows;
    Queue([this] {
      if (auto* s = engine::game_services::Screens()) s->ShowLeaderboards(Boards());
    });
  }
  void ShowAchievementsUI() override {
    ++achievementsUIShows;
    Queue([this] {
      if (auto* s = engine::game_services::Screens()) s->ShowAchievements(States());
    });
  }

  void Poll() override {
    ++polls;
    // Only what was queued before this poll runs now; answers keep their order.
    std::vector<Answer> waiting = std::move(queue_);
    queue_.clear();
    std::vector<Answer> keep;
    std::vector<std::function<void()>> ready;
    for (Answer& a : waiting) {
      if (a.held || a.pollsLeft > 0 || !keep.empty()) {
        if (!a.held && a.pollsLeft > 0) --a.pollsLeft;
        keep.push_back(std::move(a));
      } else {
        ready.push_back(std::move(a.run));
      }
    }
    std::vector<Answer> queuedMeanwhile;
    for (auto& run : ready) run();
    queuedMeanwhile = std::move(queue_);
    queue_ = std::move(keep);
    for (Answer& a : queuedMeanwhile) queue_.push_back(std::move(a));
  }
  bool WaitIdle(std::chrono::milliseconds) override {
    for (int i = 0; i < 10000 && !queue_.empty(); ++i) {
      if (std::any_of(queue_.begin(), queue_.end(), [](const Answer& a) { return a.held; })) return false;
      Poll();
    }
    return queue_.empty();
  }

 private:
  struct Answer {
    std::function<void()> run;
    bool held = false;
    int pollsLeft = 0;
  };

  void Queue(std::function<void()> run) { queue_.push_back({std::move(run), hold, delayPolls}); }
  Status Check(const std::optional<Status>& failure) const {
    if (!signedIn) return Status::AuthenticationError;
    return failure ? *failure : Status::Success;
  }
  /// Check, and then a saved game that is not open (never opened, or closed by a commit or
  /// a delete) is a bad input.
  Status CheckOpen(const std::optional<Status>& failure, const engine::SavedGameMetadata& open) const {
    const Status status = Check(failure);
    return status == Status::Success && !IsOpen(open) ? Status::BadInputError : status;
  }
  bool IsOpen(const engine::SavedGameMetadata& m) const {
    return m.isOpen && std::find(openHandles_.begin(), openHandles_.end(), m.handle) != openHandles_.end();
  }
  void Close(const engine::SavedGameMetadata& m) {
    openHandles_.erase(std::remove(openHandles_.begin(), openHandles_.end(), m.handle), openHandles_.end());
  }
  std::vector<engine::LeaderboardScores> Boards() const {
    std::vector<engine::LeaderboardScores> boards;
    for (const auto& [id, best] : bestScores) {
      engine::LeaderboardEntry e{account.id, account.name, best, 1, {}};
      boards.push_back({id, {e}, e, 1});
    }
    return boards;
  }
  std::vector<engine::AchievementState> States() const {
    std::vector<engine::AchievementState> states;
    for (const auto& [id, p] : progress) states.push_back({id, p >= 100, p, {}});
    return states;
  }

  std::vector<Answer> queue_;
  std::vector<uint64_t> openHandles_;
  uint64_t nextHandle_ = 0;
};

/// Screens that record what the services show and answer the name question as told.
class RecordingScreens final : public engine::GameServicesScreens {
 public:
  /// The name given when asked; nothing: the player cancels. Held: the answer waits in
  /// `pendingAnswer` for the test to call it.
  std::optional<std::string> name = std::string("Tester");
  bool holdAnswer = false;
  std::function<void(std::optional<std::string>)> pendingAnswer;

  int asks = 0;
  std::vector<std::vector<engine::LeaderboardScores>> leaderboardShows;
  std::vector<std::vector<engine::AchievementState>> achievementShows;

  void AskForPlayerName(std::function<void(std::optional<std::string>)> answer) override {
    ++asks;
    if (holdAnswer) {
      pendingAnswer = std::move(answer);
      return;
    }
    answer(name);
  }
  void ShowLeaderboards(const std::vector<engine::LeaderboardScores>& boards) override {
    leaderboardShows.push_back(boards);
  }
  void ShowAchievements(const std::vector<engine::AchievementState>& states) override {
    achievementShows.push_back(states);
  }
};

}  // namespace gstest
