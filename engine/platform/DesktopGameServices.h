// DesktopGameServices: the game services of a desktop, kept as files in a "cloud"
// directory: the player's account, each saved game (written crash-safely: a temporary
// file, flushed, renamed over), the leaderboards and the achievements. Two data
// directories that share one cloud directory behave as two devices of one player.
//
// File work runs on a worker thread of its own; completions wait in a queue the main
// thread drains in Poll. With `deliverOnNextFrame` (stepped clocks: headless runs,
// replays, tests) each completion is delivered at the first Poll after its request, the
// poll waiting for the worker if needed, so a seed replays the same frames; otherwise a
// completion is delivered at the first Poll after the worker has finished it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/GameServices.h"

namespace engine {

struct DesktopGameServicesOptions {
  /// Where the account, saved games, leaderboards and achievements are kept (made when
  /// missing).
  std::filesystem::path cloudDirectory;
  /// When not empty, an interactive sign-in with no account creates one with this name
  /// without asking (headless runs and bots have no one to answer the dialog).
  std::string autoPlayerName;
  bool deliverOnNextFrame = true;
};

class DesktopGameServices final : public GameServices {
 public:
  explicit DesktopGameServices(DesktopGameServicesOptions options);
  ~DesktopGameServices() override;

  /// The longest player name the account takes (characters, after trimming).
  static constexpr size_t kMaxPlayerName = 24;
  /// The largest saved game's data a commit takes (bytes).
  static constexpr size_t kMaxSavedGameBytes = size_t(3) << 20;
  /// The largest account, leaderboards or achievements file read (bytes).
  static constexpr size_t kMaxFileBytes = size_t(1) << 20;

  /// A saved game's name becomes a file name: 1 to 100 letters, digits, '_', '-' or '.',
  /// and not "." or "..".
  static bool IsValidSavedGameName(std::string_view name);
  /// The name as the account keeps it: trimmed of spaces, 1 to kMaxPlayerName characters
  /// of valid UTF-8 without control characters. Nothing (and the reason in `why`) else.
  static std::optional<std::string> CleanPlayerName(std::string_view name, std::string* why = nullptr);

  void Activate() override;
  void Authenticate(SignInCallback callback) override;
  void ManuallyAuthenticate(SignInCallback callback) override;
  bool IsAuthenticated() const override;
  std::optional<PlayerAccount> Player() const override;

  void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                           ConflictResolutionStrategy strategy, OpenCallback callback) override;
  void ReadBinaryData(const SavedGameMetadata& open, ReadCallback callback) override;
  void CommitUpdate(const SavedGameMetadata& open, const SavedGameMetadataUpdate& update,
                    std::vector<uint8_t> data, CommitCallback callback) override;
  std::vector<uint8_t> TakeCommitBuffer() override;
  void Delete(const SavedGameMetadata& open, DeleteCallback callback = {}) override;

  void ReportScore(int64_t score, const std::string& boardId, ReportCallback callback = {}) override;
  void ReportProgress(const std::string& achievementId, double progress, ReportCallback callback = {}) override;
  void LoadLeaderboards(LeaderboardsCallback callback) override;
  void LoadAchievements(AchievementsCallback callback) override;
  void ShowLeaderboardUI() override;
  void ShowAchievementsUI() override;

  void Poll() override;
  bool WaitIdle(std::chrono::milliseconds timeout) override;

  const DesktopGameServicesOptions& options() const { return options_; }

 private:
  class Core;
  DesktopGameServicesOptions options_;
  std::unique_ptr<Core> core_;
};

}  // namespace engine
