// GameServices: the phone's game services behind one small interface, shaped as a games
// SDK offers them: the player's account (a silent sign-in, and an interactive one the
// player answers), saved games (open with automatic conflict resolution, read, commit,
// delete), leaderboards and achievements (report, load, show).
//
// Threads: every completion is delivered on the main thread, from Poll, which the game
// calls once per frame; never from inside the call that asked for it. A binding to a real
// SDK moves the SDK's callbacks to its own queue and hands them over in Poll.
//
// Implementations: DesktopGameServices (files in a cloud directory, DesktopGameServices.h)
// and the tests' double; a phone build binds the platform's services behind the same
// interface without touching game code. The installed one is reached through
// game_services::Current().
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The answer to a sign-in attempt.
enum class SignInStatus {
  Success = 0,
  /// The player closed the sign-in without signing in.
  Canceled = 1,
  /// The services could not be reached or their store could not be read.
  InternalError = 2,
  /// A silent attempt found no account to sign in with.
  NotAuthenticated = 3,
};

/// The answer to a saved-game request.
enum class SavedGameRequestStatus {
  Success = 1,
  TimeoutError = -1,
  InternalError = -2,
  AuthenticationError = -3,
  BadInputError = -4,
};

/// Where an open reads the saved game from.
enum class DataSource { ReadCacheOrNetwork = 0, ReadNetworkOnly = 1 };

/// Which version an open keeps when two devices committed on the same base version.
enum class ConflictResolutionStrategy {
  /// The version that was current before the conflicting commit.
  UseLastKnownGood = 0,
  /// The newest commit.
  UseMostRecentlySaved = 1,
  /// The version with the most played time.
  UseLongestPlaytime = 2,
};

/// What the services know of one saved game. A metadata with isOpen is the handle a read,
/// a commit or a delete needs; a commit closes it.
struct SavedGameMetadata {
  std::string filename;
  bool isOpen = false;
  std::string description;
  std::chrono::milliseconds totalTimePlayed{0};
  std::chrono::system_clock::time_point lastModifiedTimestamp{};
  /// Counts the commits of this saved game (0: never committed).
  uint64_t version = 0;
  /// The implementation's token for the open handle (0: none).
  uint64_t handle = 0;
};

/// What a commit changes in the metadata besides the data; an empty update changes none.
struct SavedGameMetadataUpdate {
  std::optional<std::string> description;
  std::optional<std::chrono::milliseconds> playedTime;
  std::optional<std::vector<uint8_t>> coverImagePng;
  bool IsEmpty() const { return !description && !playedTime && !coverImagePng; }
};

/// The signed-in player.
struct PlayerAccount {
  std::string id;
  std::string name;
};

/// One score on a leaderboard (rank 1 is the best).
struct LeaderboardEntry {
  std::string playerId;
  std::string playerName;
  int64_t value = 0;
  int rank = 0;
  std::chrono::system_clock::time_point reportedAt{};
};

/// A leaderboard as shown: its best entries and the signed-in player's own entry.
struct LeaderboardScores {
  std::string boardId;
  std::vector<LeaderboardEntry> top;
  std::optional<LeaderboardEntry> player;
  /// How many players have an entry.
  int entryCount = 0;
};

/// The signed-in player's state of one achievement the game has reported.
struct AchievementState {
  std::string id;
  bool unlocked = false;
  /// 0-100.
  double progress = 0;
  std::chrono::system_clock::time_point unlockedAt{};
};

/// The screens the services show over the game, made by the game's interface layer (the
/// desktop services have no window of their own). All calls on the main thread.
class GameServicesScreens {
 public:
  virtual ~GameServicesScreens() = default;
  /// The interactive sign-in: asks the player for a name. `answer` is called once, with the
  /// name, or with nothing when the player cancels.
  virtual void AskForPlayerName(std::function<void(std::optional<std::string> name)> answer) = 0;
  /// Shows the leaderboards page over the game.
  virtual void ShowLeaderboards(const std::vector<LeaderboardScores>& boards) = 0;
  /// Shows the achievements page over the game (`states` holds only what was reported).
  virtual void ShowAchievements(const std::vector<AchievementState>& states) = 0;
};

class GameServices {
 public:
  using SignInCallback = std::function<void(SignInStatus)>;
  using OpenCallback = std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)>;
  using ReadCallback = std::function<void(SavedGameRequestStatus, const std::vector<uint8_t>&)>;
  using CommitCallback = std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)>;
  using DeleteCallback = std::function<void(SavedGameRequestStatus)>;
  using ReportCallback = std::function<void(bool success)>;
  using LeaderboardsCallback = std::function<void(bool success, const std::vector<LeaderboardScores>&)>;
  using AchievementsCallback = std::function<void(bool success, const std::vector<AchievementState>&)>;

  virtual ~GameServices() = default;

  // --- account --------------------------------------------------------------------------
  /// Makes the services the active platform (before the first sign-in).
  virtual void Activate() = 0;
  /// Signs in without asking the player: Success when an account exists.
  virtual void Authenticate(SignInCallback callback) = 0;
  /// Signs in by asking the player (the screens' AskForPlayerName on the desktop).
  virtual void ManuallyAuthenticate(SignInCallback callback) = 0;
  virtual bool IsAuthenticated() const = 0;
  /// The signed-in player (nothing before sign-in).
  virtual std::optional<PlayerAccount> Player() const = 0;

  // --- saved games (each needs a signed-in player: AuthenticationError otherwise) --------
  /// Opens (or creates, empty) the saved game `filename`, resolving a conflict by `strategy`.
  virtual void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                                   ConflictResolutionStrategy strategy, OpenCallback callback) = 0;
  /// Reads an open saved game's data (empty for one never committed).
  virtual void ReadBinaryData(const SavedGameMetadata& open, ReadCallback callback) = 0;
  /// Replaces an open saved game's data (and the metadata the update names), then closes it.
  virtual void CommitUpdate(const SavedGameMetadata& open, const SavedGameMetadataUpdate& update,
                            std::vector<uint8_t> data, CommitCallback callback) = 0;
  /// An empty buffer for the data of a next CommitUpdate, with the capacity of data
  /// committed before: filled and moved into CommitUpdate, a save made again and again
  /// touches the heap only when it grows. Main thread.
  virtual std::vector<uint8_t> TakeCommitBuffer() { return {}; }
  /// Deletes an open saved game.
  virtual void Delete(const SavedGameMetadata& open, DeleteCallback callback = {}) = 0;

  // --- leaderboards and achievements ----------------------------------------------------
  /// Reports a score; a board keeps each player's best.
  virtual void ReportScore(int64_t score, const std::string& boardId, ReportCallback callback = {}) = 0;
  /// Sets an achievement's progress (0-100; 100 unlocks it; progress never goes back).
  virtual void ReportProgress(const std::string& achievementId, double progress, ReportCallback callback = {}) = 0;
  /// Every board with scores, with the player's entry.
  virtual void LoadLeaderboards(LeaderboardsCallback callback) = 0;
  /// The player's states of the achievements reported so far.
  virtual void LoadAchievements(AchievementsCallback callback) = 0;
  /// Shows the leaderboards (all of them) and the achievements over the game.
  virtual void ShowLeaderboardUI() = 0;
  virtual void ShowAchievementsUI() = 0;

  // --- frame ----------------------------------------------------------------------------
  /// Delivers the completions that are ready (main thread, once per frame).
  virtual void Poll() = 0;
  /// Waits up to `timeout` for the work already asked for to be done and delivered; false
  /// when some is still running (the application is ending).
  virtual bool WaitIdle(std::chrono::milliseconds timeout) = 0;
};

namespace game_services {

/// The installed services. When none is installed, the desktop services on the data
/// directory's "cloud" folder are made (signing a new player in as "Player" without
/// asking, completions delivered on the next frame): what tests and tools get by default.
GameServices& Current();
/// Replaces the services (null: the default is made again at the next Current()).
/// Returns the previous one.
std::unique_ptr<GameServices> Install(std::unique_ptr<GameServices> services);
/// The screens the services show (null: none; an interactive sign-in then waits for them).
void SetScreens(GameServicesScreens* screens);
GameServicesScreens* Screens();

}  // namespace game_services

}  // namespace engine
