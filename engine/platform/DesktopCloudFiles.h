// DesktopCloudFiles: the files of the desktop game services' cloud directory, read and
// written by the services' worker thread.
//
//   account.json                   {"id", "name", "created"}: the player of this cloud
//   saved_games/<name>.save        one line of metadata (JSON), then the saved game's bytes
//   saved_games/<name>~conflict.save   a commit made on a version another device replaced
//   saved_games/<name>.png         the cover picture of the last commit that gave one
//   leaderboards.json              per board id, each player's best with its time
//   achievements.json              per player id, per achievement id, progress and unlock time
//   .lock                          flock'ed around each request, so two processes sharing the
//                                  directory never interleave their read-modify-writes
//
// Every file is replaced whole (temporary, flush, rename, directory flush). Everything read
// is outside input (another device, a hand edit, a copy cut short): sizes, types, ranges
// and lengths are checked, and a file that fails is answered by a logged error and a
// failure (saved games, so nothing is overwritten) or put aside as "<file>.bad" and begun
// anew (account, leaderboards, achievements).
//
// Lines to log are handed back with the request (SetNotes) and written on the main thread.
//
// Steady state allocates nothing: paths are built in reserved buffers, each file's parsed
// form is kept and parsed again only when the file changed on disk (its inode, size or
// time), and files are written from a reused buffer.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DesktopGameServices.h"
#include "engine/platform/GameServices.h"

namespace engine::cloudfiles {

// The caps the services check a request against are the caps the files are read with.
constexpr size_t kMaxFileBytes = DesktopGameServices::kMaxFileBytes;
constexpr size_t kMaxSavedGameBytes = DesktopGameServices::kMaxSavedGameBytes;
constexpr size_t kMaxCoverBytes = size_t(800) << 10;
constexpr size_t kMaxDescriptionBytes = 512;
constexpr size_t kMaxHeaderBytes = 8192;
constexpr size_t kMaxStoredName = 200;  // bytes of a stored player name
constexpr size_t kMaxBoards = 100;
constexpr size_t kMaxBoardEntries = 10000;
constexpr size_t kMaxPlayers = 1000;
constexpr size_t kMaxAchievements = 1000;
/// Scores and times are whole numbers a double holds exactly.
constexpr int64_t kMaxScore = int64_t(1) << 53;
/// Times (milliseconds since 1970) up to the year 2200: later ones overflow the clock's
/// nanoseconds.
constexpr int64_t kMaxTimeMs = int64_t(7258118400000);

/// Ids (saved games, boards, achievements, players): 1 to 100 letters, digits, '_', '-'
/// or '.', and not "." or "..".
bool IsValidCloudId(std::string_view id);
/// Trimmed of spaces, 1 to maxChars characters of valid UTF-8 without control characters.
std::optional<std::string> CleanPlayerName(std::string_view name, size_t maxChars, std::string* why);

struct SavedHeader {
  uint64_t version = 0;
  int64_t modifiedMs = 0;
  int64_t playedMs = 0;
  std::string description;
};

struct BoardEntry {
  std::string playerId, playerName;
  int64_t value = 0;
  int64_t timeMs = 0;
};
struct Board {
  std::string id;
  std::vector<BoardEntry> entries;
};

struct AchievementRecord {
  std::string id;
  double progress = 0;
  int64_t unlockedMs = 0;
};
struct PlayerAchievements {
  std::string playerId;
  std::vector<AchievementRecord> records;
};

// The readers of the files (also what the fuzz target drives). False with the reason in
// `error` ("<label>:<line>: <place>: <reason>") for anything but a well-formed file.
bool ParseAccount(const std::string& text, const std::string& label, PlayerAccount& out, std::string& error);
bool ParseSavedHeader(const std::string& text, const std::string& label, SavedHeader& out, std::string& error);
bool ParseBoards(const std::string& text, const std::string& label, std::vector<Board>& out, std::string& error);
bool ParseAchievements(const std::string& text, const std::string& label, std::vector<PlayerAchievements>& out,
                       std::string& error);

/// Identity of a file's contents as the disk shows it (files are replaced by rename, so a
/// new write is a new inode).
struct FileKey {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtimeNs = 0;
  bool operator==(const FileKey&) const = default;
};

/// What reading the account found.
enum class AccountRead { Missing, Found, Unreadable };

class CloudFiles {
 public:
  explicit CloudFiles(std::string directory);
  ~CloudFiles();
  CloudFiles(const CloudFiles&) = delete;
  CloudFiles& operator=(const CloudFiles&) = delete;

  /// Holds the directory's lock (made with the directory when missing).
  class Lock {
   public:
    explicit Lock(CloudFiles& files);
    ~Lock();
    bool ok() const { return ok_; }

   private:
    CloudFiles& files_;
    bool ok_ = false;
  };

  /// Where the lines about the files go while a request is worked on: the worker points
  /// this at the request's own list, and the main thread logs the list when it delivers
  /// the completion (the log belongs to the main thread). Null: logged at once.
  void SetNotes(std::vector<LogLine>* notes) { notes_ = notes; }
  /// Logs a line, or keeps it in the notes when they are set.
  void Note(LogLevel level, std::string message);

  /// The account file: Found (out filled), Missing (none, or a damaged one just put
  /// aside), or Unreadable (a read error outside the file; the file is left as it is).
  AccountRead ReadAccount(PlayerAccount& out);
  bool WriteAccount(const PlayerAccount& account, const std::string& created);

  /// Fills the metadata of the saved game `name` (version 0 when never committed),
  /// resolving a conflicting version kept aside by `strategy` first.
  SavedGameRequestStatus Open(const std::string& name, ConflictResolutionStrategy strategy, SavedGameMetadata& meta);
  SavedGameRequestStatus Read(const std::string& name, std::vector<uint8_t>& data);
  /// Writes a new version on `baseVersion`; when the stored version is newer, keeps the
  /// data aside as the conflicting version instead. `meta` gets the stored metadata.
  SavedGameRequestStatus Commit(const std::string& name, uint64_t baseVersion, const SavedGameMetadataUpdate& update,
                                const std::vector<uint8_t>& data, int64_t nowMs, SavedGameMetadata& meta);
  SavedGameRequestStatus Delete(const std::string& name);

  bool ReportScore(const std::string& boardId, const std::string& playerId, const std::string& playerName,
                   int64_t score, int64_t nowMs);
  bool ReportProgress(const std::string& achievementId, const std::string& playerId, double progress, int64_t nowMs);
  bool LoadBoards(const std::string& playerId, std::vector<LeaderboardScores>& out);
  bool LoadAchievements(const std::string& playerId, std::vector<AchievementState>& out);

  /// The number of entries in a leaderboard's top list.
  static constexpr size_t kTopEntries = 10;

 private:
  struct HeaderCache {
    std::string name;
    FileKey key;
    SavedHeader header;
    size_t headerBytes = 0;
  };

  bool Ready();
  const std::string& SavedPath(std::string& buf, const std::string& name, const char* suffix);
  /// Reads a whole file into fileBuf_: 0, or ENOENT, EFBIG, or another errno.
  int ReadWhole(const std::string& path, size_t cap, FileKey* key);
  bool WriteWhole(const std::string& path, const void* bytes, size_t size, FileKey* key);
  HeaderCache& CacheOf(const std::string& name);
  /// The stored version's header (null with `exists` false when there is none, or null
  /// with a logged error when it can't be read). With `withData` fileBuf_ holds the file.
  const HeaderCache* Stored(const std::string& name, bool withData, bool& exists);
  void AppendHeader(std::string& out, const SavedHeader& h);
  template <class T>
  using ListParser = bool (*)(const std::string& text, const std::string& label, std::vector<T>& out,
                              std::string& error);
  /// Brings `list` up to date with its file at `path`: read again (at most kMaxFileBytes)
  /// only when the file changed since `listKey`; a missing file is an empty list, and a
  /// damaged one is put aside and begun anew. False when the file can't be read now.
  template <class T>
  bool RefreshList(const std::string& path, ListParser<T> parse, std::vector<T>& list, FileKey& listKey,
                   bool& loaded);
  bool RefreshBoards();
  bool RefreshAchievements();
  bool WriteBoards();
  bool WriteAchievements();
  /// Puts a file whose content is bad aside as "<path>.bad" (or "<path>.bad-N" when
  /// that name is taken, so an earlier damaged copy is never overwritten).
  bool SetAside(const std::string& path, const std::string& error);
  /// Whether a ReadWhole error is about something outside the file (anything but a
  /// missing, oversized or irregular file): the file may be fine and is left alone.
  static bool IsUnreadableNow(int readError);
  /// Logs such an error for path and says true; false for every other error.
  bool ReportUnreadableNow(const std::string& path, int readError);

  std::vector<LogLine>* notes_ = nullptr;
  std::string dir_, accountPath_, savedDir_, boardsPath_, achievementsPath_, lockPath_;
  int lockFd_ = -1;
  bool ready_ = false;
  std::string pathA_, pathB_, fileBuf_, outBuf_;
  std::vector<HeaderCache> headers_;
  FileKey boardsKey_, achievementsKey_;
  bool boardsLoaded_ = false, achievementsLoaded_ = false;
  std::vector<Board> boards_;
  std::vector<PlayerAchievements> achievements_;
};

}  // namespace engine::cloudfiles
