/*
 * Keeps an account, saved games, leaderboards and achievements as files in one directory that
 * several processes may share. Text from disk passes through the Parse functions, which hand over
 * a result only when all of it is good; the writers build the new content in outBuf_ and replace
 * the whole file. Callers must hold a CloudFiles::Lock across a call, since the methods read,
 * change and write back without taking it themselves. Keys made from stat tell whether the copy in
 * memory still matches the disk, which saves reading and parsing again.
 */
#include "engine/platform/DesktopCloudFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Utf8.h"

namespace engine::cloudfiles {

using Status = SavedGameRequestStatus;
using nlohmann::json;

// --- names ---------------------------------------------------------------------------------

bool IsValidCloudId(std::string_view id) {
  // An id of this form can be part of a file name: it has no '/', can't be a directory step, and
  // has no '~', so no id plus ".save" can equal another id plus "~conflict.save".
  if (id.empty() || id.size() > 100 || id == "." || id == "..") return false;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// Gives the name without the spaces around it, or nothing and a reason worded to follow "it" or
// "the name". The length is counted in code points, not bytes, and why is left alone on success.
std::optional<std::string> CleanPlayerName(std::string_view name, size_t maxChars, std::string* why) {
  auto fail = [&](const char* reason) -> std::optional<std::string> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // A cheap bound before decoding: a code point takes at most 4 bytes, and 256 bytes are left for
  // spaces to trim. For 64 characters the bound is 512 bytes.
  if (name.size() > 4 * maxChars + 256) return fail("is too long");
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty()) return fail("is empty");
  size_t chars = 0;
  for (size_t i = 0; i < name.size();) {
    char32_t cp = 0;
    const size_t n = DecodeUtf8Strict(name, i, cp);
    if (n == 0) return fail("is not valid UTF-8");
    // Besides the ASCII and C1 controls this refuses U+2028 and U+2029, the line and paragraph
    // separators, so a name stays on one line.
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029)
      return fail("holds a control character");
    ++chars;
    i += n;
  }
  if (chars > maxChars) {
    if (why) *why = fmt::format("is longer than {} characters", maxChars);
    return std::nullopt;
  }
  return std::string(name);
}

// --- writing JSON into a reused buffer --------------------------------------------------------

namespace {

// Writes s as a JSON string. Bytes from 0x20 up, other than the quote and the backslash, pass
// unchanged, so s must already be valid UTF-8. Line breaks come out escaped, and AppendHeader
// relies on that to stay on one line.
void AppendString(std::string& out, std::string_view s) {
  out.push_back('"');
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"') {
      out.append("\\\"");
    } else if (c == '\\') {
      out.append("\\\\");
    } else if (c < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      out.append(esc, 6);
    } else {
      out.push_back(ch);
    }
  }
  out.push_back('"');
}

void AppendInt(std::string& out, int64_t v) {
  // The longest int64_t takes 20 characters with its sign, so to_chars can't run out of room here.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendDouble(std::string& out, double v) {
  char buf[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, so
  // progress survives any number of rewrites unchanged.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendKey(std::string& out, std::string_view key) {
  AppendString(out, key);
  out.push_back(':');
}

// --- reading -------------------------------------------------------------------------------

bool Require(JsonReader& r, const json& obj, const char* key) {
  // The key is pushed only for the failure, so that the message points at the absent member and
  // the reader's path is as before afterwards.
  if (obj.find(key) != obj.end()) return true;
  r.Push(key);
  r.Fail("is missing");
  r.Pop();
  return false;
}

/// A whole number member in [lo, hi].
bool Whole(JsonReader& r, const json& obj, const char* key, int64_t& out, int64_t lo, int64_t hi) {
  // d starts from the caller's value, so a read that leaves d alone keeps that default. Keys that
  // must be present are checked with Require first.
  double d = double(out);
  if (!r.Double(obj, key, d, double(lo), double(hi))) return false;
  // A value such as 2.5 lies in the range but is refused here instead of being cut to 2; out is
  // not touched then.
  if (std::floor(d) != d) {
    r.Push(key);
    r.Fail("is not a whole number");
    r.Pop();
    return false;
  }
  out = int64_t(d);
  return true;
}

bool Id(JsonReader& r, const json& obj, const char* key, std::string& out) {
  if (!Require(r, obj, key) || !r.String(obj, key, out, 100)) return false;
  if (IsValidCloudId(out)) return true;
  r.Push(key);
  r.Fail("is not an id (1 to 100 letters, digits, '_', '-' or '.')");
  r.Pop();
  return false;
}

bool Name(JsonReader& r, const json& obj, const char* key, std::string& out) {
  if (!Require(r, obj, key) || !r.String(obj, key, out, kMaxStoredName)) return false;
  std::string why;
  // A stored name must already be in its cleaned form. " Ann" cleans to "Ann", which differs from
  // the text, so it is refused with the message about spaces, while a name that can't be cleaned
  // carries the reason from CleanPlayerName.
  auto clean = CleanPlayerName(out, 64, &why);
  if (clean && *clean == out) return true;
  r.Push(key);
  r.Fail(clean ? "has spaces around it" : "is not a player name: it " + why);
  r.Pop();
  return false;
}

bool Parse(const std::string& text, const std::string& label, json& doc, std::string& error) {
  return ParseJsonText(text, label, doc, error, 8, kMaxFileBytes);
}

}  // namespace

bool ParseAccount(const std::string& text, const std::string& label, PlayerAccount& out, std::string& error) {
  json doc;
  if (!Parse(text, label, doc, error)) return false;
  JsonReader r(label, &text);
  std::string created;
  // Filled apart from out, so a failure halfway leaves the caller's account as it was. The
  // creation text is checked for type and length but not handed back.
  PlayerAccount a;
  if (!r.IsObject(doc, "the account") || !Id(r, doc, "id", a.id) || !Name(r, doc, "name", a.name) ||
      !r.String(doc, "created", created, 40)) {
    error = r.error();
    return false;
  }
  out = std::move(a);
  return true;
}

bool ParseSavedHeader(const std::string& text, const std::string& label, SavedHeader& out, std::string& error) {
  json doc;
  if (!Parse(text, label, doc, error)) return false;
  JsonReader r(label, &text);
  SavedHeader h;
  int64_t version = 0;
  // Only the version is required by name here; the checks run in order and stop at the first
  // failure, whose text is the one reported.
  if (!r.IsObject(doc, "the saved game's metadata") || !Require(r, doc, "version") ||
      !Whole(r, doc, "version", version, 0, kMaxScore) || !Whole(r, doc, "modified_ms", h.modifiedMs, 0, kMaxTimeMs) ||
      !Whole(r, doc, "played_ms", h.playedMs, 0, kMaxScore) ||
      !r.String(doc, "description", h.description, kMaxDescriptionBytes)) {
    error = r.error();
    return false;
  }
  h.version = uint64_t(version);
  out = std::move(h);
  return true;
}

bool ParseBoards(const std::string& text, const std::string& label, std::vector<Board>& out, std::string& error) {
  json doc;
  if (!Parse(text, label, doc, error)) return false;
  JsonReader r(label, &text);
  std::vector<Board> boards;
  if (!r.IsObject(doc, "the leaderboards")) {
    error = r.error();
    return false;
  }
  // The limits on boards and entries are the ones ReportScore keeps to, so a file it wrote is not
  // refused for its size.
  if (doc.size() > kMaxBoards) {
    r.Fail(fmt::format("holds more than {} leaderboards", kMaxBoards));
    error = r.error();
    return false;
  }
  // The path pushed for each board and entry is popped only on success. The failure returns leave
  // it as it is, because the reader ends with the function.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    r.Push(it.key());
    if (!IsValidCloudId(it.key())) {
      r.Fail("is not a leaderboard id");
      error = r.error();
      return false;
    }
    if (!r.IsArray(it.value(), "a list of entries", kMaxBoardEntries)) {
      error = r.error();
      return false;
    }
    Board& board = boards.emplace_back();
    board.id = it.key();
    int i = 0;
    for (const json& e : it.value()) {
      r.Push(i++);
      BoardEntry entry;
      if (!r.IsObject(e, "an entry") || !Id(r, e, "player_id", entry.playerId) ||
          !Name(r, e, "player_name", entry.playerName) || !Require(r, e, "value") ||
          !Whole(r, e, "value", entry.value, -kMaxScore, kMaxScore) ||
          !Whole(r, e, "time_ms", entry.timeMs, 0, kMaxTimeMs)) {
        error = r.error();
        return false;
      }
      // A player twice (a hand edit): the best stands.
      auto same = std::find_if(board.entries.begin(), board.entries.end(),
                               [&](const BoardEntry& b) { return b.playerId == entry.playerId; });
      // With entries of 50 and then 80 for one player, the 80 replaces the 50 in place. On equal
      // values the first one listed stays, whatever the times say.
      if (same == board.entries.end()) {
        board.entries.push_back(std::move(entry));
      } else if (entry.value > same->value) {
        *same = std::move(entry);
      }
      r.Pop();
    }
    r.Pop();
  }
  out = std::move(boards);
  return true;
}

bool ParseAchievements(const std::string& text, const std::string& label, std::vector<PlayerAchievements>& out,
                       std::string& error) {
  json doc;
  if (!Parse(text, label, doc, error)) return false;
  JsonReader r(label, &text);
  std::vector<PlayerAchievements> players;
  // Only for failures found here; when a reader call has failed, its own message is taken over
  // directly.
  auto fail = [&](const std::string& reason) {
    r.Fail(reason);
    error = r.error();
    return false;
  };
  if (!r.IsObject(doc, "the achievements")) {
    error = r.error();
    return false;
  }
  if (doc.size() > kMaxPlayers) return fail(fmt::format("holds more than {} players", kMaxPlayers));
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    r.Push(it.key());
    if (!IsValidCloudId(it.key())) return fail("is not a player id");
    if (!r.IsObject(it.value(), "the player's achievements")) {
      error = r.error();
      return false;
    }
    if (it.value().size() > kMaxAchievements) return fail(fmt::format("holds more than {} achievements", kMaxAchievements));
    PlayerAchievements& p = players.emplace_back();
    p.playerId = it.key();
    for (auto a = it.value().begin(); a != it.value().end(); ++a) {
      r.Push(a.key());
      if (!IsValidCloudId(a.key())) return fail("is not an achievement id");
      AchievementRecord rec;
      rec.id = a.key();
      // Progress must be present and within 0 to 100. The unlock time is not required, since
      // WriteAchievements leaves it out while it is 0.
      if (!r.IsObject(a.value(), "an achievement") || !Require(r, a.value(), "progress") ||
          !r.Double(a.value(), "progress", rec.progress, 0, 100) ||
          !Whole(r, a.value(), "unlocked_ms", rec.unlockedMs, 0, kMaxTimeMs)) {
        error = r.error();
        return false;
      }
      p.records.push_back(std::move(rec));
      r.Pop();
    }
    r.Pop();
  }
  out = std::move(players);
  return true;
}

// --- the directory -------------------------------------------------------------------------

namespace {

FileKey KeyOf(const struct stat& st) {
  FileKey k;
  k.exists = true;
  k.dev = st.st_dev;
  k.ino = st.st_ino;
  k.size = st.st_size;
  // The seconds are widened before the multiplication so it is done in 64 bits: 5 s and 20 ns give
  // 5000000020.
  k.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return k;
}

/// 0 with the key, ENOENT, or another errno.
int StatKey(const std::string& path, FileKey& key) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    // WriteWhole ignores the result, so the key is cleared here; an old one left in place could
    // pass for the key of the new file.
    key = FileKey{};
    return errno;
  }
  key = KeyOf(st);
  return 0;
}

}  // namespace

CloudFiles::CloudFiles(std::string directory) : dir_(std::move(directory)) {
  // The paths below are made by plain joining, so the directory must end in a slash: "" becomes
  // "./" and "/data/cloud" becomes "/data/cloud/".
  if (dir_.empty()) dir_ = ".";
  if (dir_.back() != '/') dir_.push_back('/');
  accountPath_ = dir_ + "account.json";
  savedDir_ = dir_ + "saved_games/";
  boardsPath_ = dir_ + "leaderboards.json";
  achievementsPath_ = dir_ + "achievements.json";
  lockPath_ = dir_ + ".lock";
  // The buffers are reused from call to call; the room set aside here spares most calls an
  // allocation.
  pathA_.reserve(dir_.size() + 256);
  pathB_.reserve(dir_.size() + 256);
  fileBuf_.reserve(64 << 10);
  outBuf_.reserve(64 << 10);
  headers_.reserve(4);
}

void CloudFiles::Note(LogLevel level, std::string message) {
  // While a note list is attached the messages are collected there in order; without one they go
  // to the log at once.
  if (notes_) {
    notes_->push_back({level, std::move(message)});
  } else {
    Log::Write(level, message);
  }
}

CloudFiles::~CloudFiles() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

// Makes the directory and opens the lock file if that is not done yet. A failure leaves ready_
// false, so the next call tries again from the start.
bool CloudFiles::Ready() {
  if (ready_) {
    // The directory may have been removed under us (a test, a person): make it again.
    if (::access(savedDir_.c_str(), W_OK) == 0) return true;
    // The old descriptor would refer to a lock file that is no longer in the directory. Locking it
    // would not keep out a process that opened the new one, so it is closed and opened again.
    ready_ = false;
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
  }
  if (!Paths::CreateDirectories(savedDir_)) {
    Note(LogLevel::Error, "Game services: can't make the cloud directory " + savedDir_ + ": " + std::strerror(errno));
    return false;
  }
  lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd_ < 0) {
    Note(LogLevel::Error, "Game services: can't open " + lockPath_ + ": " + std::strerror(errno));
    return false;
  }
  ready_ = true;
  return true;
}

// Waits until no other process holds the directory. The lock belongs to the open descriptor, not
// to this object: a second Lock on the same CloudFiles would succeed at once, and its end would
// release the first one's hold too, so they must not be nested.
CloudFiles::Lock::Lock(CloudFiles& files) : files_(files) {
  if (!files_.Ready()) return;
  while (::flock(files_.lockFd_, LOCK_EX) != 0) {
    // A signal may interrupt the wait, which is no failure; the lock is simply asked for again.
    if (errno != EINTR) {
      files_.Note(LogLevel::Error, "Game services: can't lock " + files_.lockPath_ + ": " + std::strerror(errno));
      return;
    }
  }
  ok_ = true;
}

CloudFiles::Lock::~Lock() {
  // Only a lock that was gained is released; after a failed Ready there may be no descriptor.
  if (ok_) ::flock(files_.lockFd_, LOCK_UN);
}

// Builds the path in the caller's buffer and returns that same buffer, so the result holds only
// until the buffer is used again. Code that needs two paths at once keeps one in pathA_ and the
// other in pathB_, as Open does.
const std::string& CloudFiles::SavedPath(std::string& buf, const std::string& name, const char* suffix) {
  buf.assign(savedDir_);
  buf.append(name);
  buf.append(suffix);
  return buf;
}

// Reads a file into fileBuf_ and returns 0 or an errno value. The content lasts until the next
// ReadWhole, so callers must use or copy it before reading another file.
int CloudFiles::ReadWhole(const std::string& path, size_t cap, FileKey* key) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // EISDIR stands for anything that is not a regular file. IsUnreadableNow counts it as a fault
    // of the file itself, not as a passing one.
    return EISDIR;
  }
  if (size_t(st.st_size) > cap) {
    ::close(fd);
    return EFBIG;
  }
  // Taken from the open descriptor, so the key belongs to the file being read even if another is
  // renamed over the path meanwhile. It is also taken before the read, so a later write shows up
  // as a changed key.
  if (key) *key = KeyOf(st);
  fileBuf_.resize(size_t(st.st_size));
  size_t got = 0;
  while (got < fileBuf_.size()) {
    const ssize_t n = ::read(fd, fileBuf_.data() + got, fileBuf_.size() - got);
    // read may return less than asked or be interrupted, so it goes on from the bytes already
    // there.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      return e;
    }
    if (n == 0) break;  // cut short while we read: what is there is checked like any text
    got += size_t(n);
  }
  fileBuf_.resize(got);
  ::close(fd);
  return 0;
}

bool CloudFiles::WriteWhole(const std::string& path, const void* bytes, size_t size, FileKey* key) {
  std::string error;
  if (!WriteFileAtomically(path, bytes, size, &error)) {
    Note(LogLevel::Error, "Game services: " + error);
    return false;
  }
  // The new key lets the next lookup take the copy in memory as current without reading the file
  // back. That holds only under the directory's lock, as another process could otherwise replace
  // the file before this stat.
  if (key) StatKey(path, *key);
  return true;
}

bool CloudFiles::SetAside(const std::string& path, const std::string& error) {
  // A name no earlier damaged copy has: "<path>.bad", then "<path>.bad-2", ... (the
  // directory's lock is held, so no other process picks the same one meanwhile).
  std::string bad = path + ".bad";
  struct stat st;
  for (int n = 2; ::lstat(bad.c_str(), &st) == 0; ++n) {
    // The first name has no number and the rest run from 2 to 1000, so at most 1000 copies are
    // kept. lstat also sees a dangling link, and a name must be free because rename would silently
    // replace what is there.
    if (n > 1000) {
      Note(LogLevel::Error, "Game services: " + error + "; too many damaged copies are kept, this one stays");
      return false;
    }
    bad = path + ".bad-" + std::to_string(n);
  }
  if (::rename(path.c_str(), bad.c_str()) != 0) {
    Note(LogLevel::Error, "Game services: " + error + "; can't put it aside: " + std::strerror(errno));
    return false;
  }
  Note(LogLevel::Error, "Game services: " + error + "; kept as " + bad + ", a new one is begun");
  return true;
}

// --- account -------------------------------------------------------------------------------

bool CloudFiles::IsUnreadableNow(int readError) {
  // Separates trouble around the file from a fault of the file. A missing file, one that is too
  // large and one that is not regular are facts about the path and come out the same on a retry;
  // other errors may pass, so nothing may be moved or overwritten because of them.
  return readError != 0 && readError != ENOENT && readError != EFBIG && readError != EISDIR;
}

bool CloudFiles::ReportUnreadableNow(const std::string& path, int readError) {
  if (!IsUnreadableNow(readError)) return false;
  Note(LogLevel::Error, "Game services: " + path + " can't be read now (" + std::strerror(readError) +
                            "); it is left as it is and the request fails");
  return true;
}

// Missing means the caller may write a new account, and Unreadable means it must not. A damaged
// file that can't be moved aside therefore counts as Unreadable, or the new account would
// overwrite it.
AccountRead CloudFiles::ReadAccount(PlayerAccount& out) {
  const int e = ReadWhole(accountPath_, kMaxFileBytes, nullptr);
  if (e == ENOENT) return AccountRead::Missing;
  // A read that fails for a reason outside the file (no descriptors, an I/O error, no
  // permission) says nothing of the account: it must not be put aside or replaced.
  if (ReportUnreadableNow(accountPath_, e)) return AccountRead::Unreadable;
  std::string error;
  if (e != 0) {
    error = accountPath_ + (e == EFBIG ? ": larger than 1 MiB" : ": not a regular file");
  } else if (ParseAccount(fileBuf_, accountPath_, out, error)) {
    return AccountRead::Found;
  }
  // The content is bad: keep it aside, and a new account can be made.
  return SetAside(accountPath_, error) ? AccountRead::Missing : AccountRead::Unreadable;
}

// Writes the members ParseAccount reads back, so a change to one needs the other. No key is kept,
// since ReadAccount reads the file each time.
bool CloudFiles::WriteAccount(const PlayerAccount& account, const std::string& created) {
  outBuf_.clear();
  outBuf_.append("{");
  AppendKey(outBuf_, "id");
  AppendString(outBuf_, account.id);
  outBuf_.append(",");
  AppendKey(outBuf_, "name");
  AppendString(outBuf_, account.name);
  outBuf_.append(",");
  AppendKey(outBuf_, "created");
  AppendString(outBuf_, created);
  outBuf_.append("}\n");
  return WriteWhole(accountPath_, outBuf_.data(), outBuf_.size(), nullptr);
}

// --- saved games ---------------------------------------------------------------------------

CloudFiles::HeaderCache& CloudFiles::CacheOf(const std::string& name) {
  for (HeaderCache& c : headers_)
    if (c.name == name) return c;
  // A new entry starts with an empty key, so the first Stored for this name goes to the file.
  // Adding it may move the other entries, which ends references got earlier for other names.
  HeaderCache& c = headers_.emplace_back();
  c.name = name;
  return c;
}

// The line break at the end is the border SplitSaved looks for, and the data follows directly
// after it.
void CloudFiles::AppendHeader(std::string& out, const SavedHeader& h) {
  out.append("{");
  AppendKey(out, "version");
  AppendInt(out, int64_t(h.version));
  out.append(",");
  AppendKey(out, "modified_ms");
  AppendInt(out, h.modifiedMs);
  out.append(",");
  AppendKey(out, "played_ms");
  AppendInt(out, h.playedMs);
  out.append(",");
  AppendKey(out, "description");
  AppendString(out, h.description);
  out.append("}\n");
}

namespace {

/// Splits a saved game's file into its metadata line and its data; false when it has no
/// metadata line within the cap.
bool SplitSaved(const std::string& file, size_t& headerBytes) {
  // Only the first line break counts, so the data may hold any bytes, line breaks included. One at
  // index 90 gives 91 header bytes, and the data begins at offset 91.
  const size_t nl = file.find('\n');
  if (nl == std::string::npos || nl >= kMaxHeaderBytes) return false;
  headerBytes = nl + 1;
  return true;
}

}  // namespace

// Finds the header of the stored version. Null with exists false means nothing was saved yet; null
// with exists true means there is a file that can't be used, and callers must fail instead of
// writing over it. With withData set, fileBuf_ holds the whole file on success.
const CloudFiles::HeaderCache* CloudFiles::Stored(const std::string& name, bool withData, bool& exists) {
  const std::string& path = SavedPath(pathA_, name, ".save");
  HeaderCache& cache = CacheOf(name);
  FileKey key;
  exists = false;
  if (!withData) {
    const int e = StatKey(path, key);
    if (e == ENOENT) return nullptr;
    // The quick way: an unchanged key proves the cached header current. fileBuf_ is not filled
    // here, which is why Read asks for the data.
    if (e == 0 && key == cache.key) {
      exists = true;
      return &cache;
    }
  }
  const int e = ReadWhole(path, kMaxSavedGameBytes + kMaxHeaderBytes, &key);
  if (e == ENOENT) {
    // The cached header describes a file that is gone, so its key must not match again.
    cache.key = FileKey{};
    return nullptr;
  }
  exists = true;
  if (e != 0) {
    Note(LogLevel::Error, fmt::format("Game services: the saved game {} can't be read: {}", path,
                           e == EFBIG ? "larger than the 3 MiB a saved game holds" : std::strerror(e)));
    return nullptr;
  }
  // The file had to be read for its data, but its header is already known and needs no second
  // parse.
  if (key == cache.key) return &cache;
  size_t headerBytes = 0;
  std::string error;
  SavedHeader header;
  if (!SplitSaved(fileBuf_, headerBytes)) {
    error = path + ":1: no metadata line";
  } else if (fileBuf_.size() - headerBytes > kMaxSavedGameBytes) {
    error = path + ": the data is larger than the 3 MiB a saved game holds";
  } else if (ParseSavedHeader(fileBuf_.substr(0, headerBytes), path, header, error)) {
    // The cache changes only after the header has parsed, so the key, the header and its length
    // describe one file.
    cache.key = key;
    cache.header = std::move(header);
    cache.headerBytes = headerBytes;
    return &cache;
  }
  cache.key = FileKey{};
  Note(LogLevel::Error, "Game services: the saved game can't be read: " + error);
  return nullptr;
}

namespace {

/// What the services tell of a version: its stored header (the description's buffer is
/// reused).
void HeaderToMetadata(const SavedHeader& h, SavedGameMetadata& meta) {
  meta.version = h.version;
  meta.description.assign(h.description);
  meta.totalTimePlayed = std::chrono::milliseconds(h.playedMs);
  meta.lastModifiedTimestamp = std::chrono::system_clock::time_point(std::chrono::milliseconds(h.modifiedMs));
}

}  // namespace

// Opens a saved game and settles a conflicting version left by Commit, if there is one. A game
// that was never saved opens as version 0 with no description, no played time and a zero
// timestamp.
Status CloudFiles::Open(const std::string& name, ConflictResolutionStrategy strategy, SavedGameMetadata& meta) {
  bool exists = false;
  const HeaderCache* stored = Stored(name, false, exists);
  if (exists && !stored) return Status::InternalError;

  // A conflicting version kept aside by a commit: resolve it now.
  const std::string& conflictPath = SavedPath(pathB_, name, "~conflict.save");
  FileKey conflictKey;
  if (StatKey(conflictPath, conflictKey) == 0) {
    size_t headerBytes = 0;
    SavedHeader aside;
    std::string error;
    const int e = ReadWhole(conflictPath, kMaxSavedGameBytes + kMaxHeaderBytes, nullptr);
    // Not readable now for a reason outside the file: both versions stay for a later open.
    if (ReportUnreadableNow(conflictPath, e)) return Status::InternalError;
    // The checks run left to right, and only the header parse sets error. It stays empty when the
    // read or the split fails, and the message below then ends without a reason.
    bool readable = e == 0 && SplitSaved(fileBuf_, headerBytes) &&
                    ParseSavedHeader(fileBuf_.substr(0, headerBytes), conflictPath, aside, error);
    // The stored version stands unless a case below says otherwise; UseLastKnownGood matches none
    // of them and so keeps it.
    bool take = false;
    if (!readable) {
      Note(LogLevel::Error, "Game services: the conflicting version " + conflictPath + " can't be read, it is dropped" +
                 (error.empty() ? "" : ": " + error));
    } else if (!stored) {
      take = true;  // the stored version was deleted meanwhile
    } else if (strategy == ConflictResolutionStrategy::UseMostRecentlySaved) {
      // Strictly later is needed, so equal times keep the stored version: 2000 over 1500 takes the
      // one kept aside, 1500 over 1500 does not. Played time below works alike.
      take = aside.modifiedMs > stored->header.modifiedMs;
    } else if (strategy == ConflictResolutionStrategy::UseLongestPlaytime) {
      take = aside.playedMs > stored->header.playedMs;
    }
    if (take) {
      SavedHeader h = aside;
      // The winner gets a number above the stored one, so that a device still holding the stored
      // version is seen to be behind when it commits. With 5 stored and 3 aside the result is 6.
      h.version = (stored ? stored->header.version : aside.version) + 1;
      outBuf_.clear();
      AppendHeader(outBuf_, h);
      // fileBuf_ still holds the conflicting file from the read above; another ReadWhole in
      // between would put the wrong data under this header.
      outBuf_.append(fileBuf_, headerBytes, std::string::npos);
      FileKey key;
      // Written before the conflicting file is removed, so a failure leaves both for a later open.
      // If the process ends between the two steps, the next open finds equal times and keeps the
      // version written here.
      if (!WriteWhole(SavedPath(pathA_, name, ".save"), outBuf_.data(), outBuf_.size(), &key))
        return Status::InternalError;
      // Stored has already made an entry for this name, so this adds none and stored stays valid.
      HeaderCache& cache = CacheOf(name);
      cache.key = key;
      cache.header = std::move(h);
      // The new file's size less the data copied into it: 1090 bytes written with 1000 of data
      // leave a header of 90. The old length can't be used, as a new version number may have more
      // digits.
      cache.headerBytes = outBuf_.size() - (fileBuf_.size() - headerBytes);
      stored = &cache;
    }
    Note(LogLevel::Info, fmt::format("Game services: the saved game \"{}\" had a conflicting version; {} was kept ({})", name,
                          take ? "the conflicting version" : "the stored version",
                          [&] {
                            switch (strategy) {
                              case ConflictResolutionStrategy::UseLastKnownGood: return "last known good";
                              case ConflictResolutionStrategy::UseMostRecentlySaved: return "most recently saved";
                              case ConflictResolutionStrategy::UseLongestPlaytime: return "longest playtime";
                            }
                            return "";
                          }()));
    ::unlink(SavedPath(pathB_, name, "~conflict.save").c_str());
  }

  meta.isOpen = true;
  if (stored) {
    HeaderToMetadata(stored->header, meta);
  } else {
    meta.version = 0;
    meta.description.clear();
    meta.totalTimePlayed = std::chrono::milliseconds(0);
    meta.lastModifiedTimestamp = {};
  }
  return Status::Success;
}

// Replaces data with the stored bytes after the header. A game without a file gives success and no
// data, and on an error data is left empty.
Status CloudFiles::Read(const std::string& name, std::vector<uint8_t>& data) {
  bool exists = false;
  const HeaderCache* stored = Stored(name, true, exists);
  data.clear();
  if (!exists) return Status::Success;  // never committed: no data yet
  if (!stored) return Status::InternalError;
  data.assign(fileBuf_.begin() + std::ptrdiff_t(stored->headerBytes), fileBuf_.end());
  return Status::Success;
}

// Saves data on top of baseVersion, the version the caller opened. If the stored one has moved on,
// the commit goes to a side file for the next Open to settle, and the call still reports success.
Status CloudFiles::Commit(const std::string& name, uint64_t baseVersion, const SavedGameMetadataUpdate& update,
                          const std::vector<uint8_t>& data, int64_t nowMs, SavedGameMetadata& meta) {
  bool exists = false;
  const HeaderCache* stored = Stored(name, false, exists);
  // An existing file whose header can't be read is not replaced, since its version and content are
  // unknown.
  if (exists && !stored) return Status::InternalError;

  SavedHeader h;
  if (stored) {
    // Fields the update doesn't set carry over from the stored version; the modified time is
    // always new.
    h.playedMs = stored->header.playedMs;
    h.description.assign(stored->header.description);
  }
  if (update.description) h.description.assign(*update.description);
  if (update.playedTime) h.playedMs = std::min<int64_t>(update.playedTime->count(), kMaxScore);
  h.modifiedMs = nowMs;
  const bool conflict = stored && stored->header.version > baseVersion;
  // With 5 stored and base 5 the new version is 6, and a first save is 1. With 5 stored and base 3
  // it is a conflict and stays 3, a number Open uses only when the stored version is gone.
  h.version = conflict ? baseVersion : (stored ? stored->header.version : 0) + 1;

  outBuf_.clear();
  AppendHeader(outBuf_, h);
  // Measured before the data is added; the cache needs it to find where the data begins.
  const size_t headerBytes = outBuf_.size();
  outBuf_.append(reinterpret_cast<const char*>(data.data()), data.size());
  if (conflict) {
    // Another device committed since this one opened: keep this version aside; the next
    // open chooses between the two by its strategy.
    Note(LogLevel::Warning, fmt::format("Game services: the saved game \"{}\" changed on another device since it was opened "
                             "(version {} over {}); this commit is kept as a conflicting version",
                             name, stored->header.version, baseVersion));
    if (!WriteWhole(SavedPath(pathB_, name, "~conflict.save"), outBuf_.data(), outBuf_.size(), nullptr))
      return Status::InternalError;
    // The caller is told of the version that stands, not of the one just put aside. A cover image
    // in the update is not written in this case.
    HeaderToMetadata(stored->header, meta);
    return Status::Success;
  }
  FileKey key;
  if (!WriteWhole(SavedPath(pathA_, name, ".save"), outBuf_.data(), outBuf_.size(), &key)) return Status::InternalError;
  // The image comes after the game, and a failure to write it is only noted, so the commit still
  // succeeds with the data in place.
  if (update.coverImagePng)
    WriteWhole(SavedPath(pathB_, name, ".png"), update.coverImagePng->data(), update.coverImagePng->size(), nullptr);
  HeaderCache& cache = CacheOf(name);
  cache.key = key;
  // Copied member by member so the cached description keeps its buffer. These are the values just
  // written, so the next Stored needs no read.
  cache.header.version = h.version;
  cache.header.modifiedMs = h.modifiedMs;
  cache.header.playedMs = h.playedMs;
  cache.header.description.assign(h.description);
  cache.headerBytes = headerBytes;
  HeaderToMetadata(h, meta);
  return Status::Success;
}

// Removes the game, its conflicting version and its cover. A file that is not there is no error,
// and a failure on one doesn't stop the others from being tried.
Status CloudFiles::Delete(const std::string& name) {
  Status status = Status::Success;
  for (const char* suffix : {".save", "~conflict.save", ".png"}) {
    const std::string& path = SavedPath(pathA_, name, suffix);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      Note(LogLevel::Error, "Game services: can't delete " + path + ": " + std::strerror(errno));
      status = Status::InternalError;
    }
  }
  CacheOf(name).key = FileKey{};
  return status;
}

// --- the leaderboards' and achievements' files ----------------------------------------------

template <class T>
bool CloudFiles::RefreshList(const std::string& path, ListParser<T> parse, std::vector<T>& list, FileKey& listKey,
                             bool& loaded) {
  // Brings a list in memory up to date with its file, for leaderboards and achievements alike.
  // True means the list may be used, changed and written back; false means the file's content is
  // unknown, and writing the list would destroy it.
  FileKey key;
  const int e = StatKey(path, key);
  if (e == ENOENT) {
    // No file is simply an empty list, so the first report can create it.
    if (!loaded || listKey.exists) list.clear();
    listKey = FileKey{};
    loaded = true;
    return true;
  }
  if (loaded && e == 0 && key == listKey) return true;
  const int r = ReadWhole(path, kMaxFileBytes, &key);
  std::string error;
  std::vector<T> parsed;
  // Parsed apart from the list, so bad text can't leave it half filled.
  if (r == 0 && parse(fileBuf_, path, parsed, error)) {
    list = std::move(parsed);
    listKey = key;
    loaded = true;
    return true;
  }
  if (ReportUnreadableNow(path, r)) return false;  // not damage: left as it is
  if (r != 0) error = path + (r == EFBIG ? ": larger than 1 MiB" : std::string(": ") + std::strerror(r));
  // Only a damaged file that has been moved away may be followed by an empty list; if it stays in
  // place, the next write would replace it.
  if (!SetAside(path, error)) return false;
  list.clear();
  listKey = FileKey{};
  loaded = true;
  return true;
}

// --- leaderboards ------------------------------------------------------------------------

bool CloudFiles::RefreshBoards() { return RefreshList(boardsPath_, &ParseBoards, boards_, boardsKey_, boardsLoaded_); }

bool CloudFiles::WriteBoards() {
  outBuf_.clear();
  outBuf_.append("{");
  bool firstBoard = true;
  for (const Board& b : boards_) {
    // The separator goes in front of each item but the first, because JSON allows no comma after
    // the last one.
    outBuf_.append(firstBoard ? "\n" : ",\n");
    firstBoard = false;
    AppendKey(outBuf_, b.id);
    outBuf_.append("[");
    bool first = true;
    for (const BoardEntry& e : b.entries) {
      outBuf_.append(first ? "\n  {" : ",\n  {");
      first = false;
      AppendKey(outBuf_, "player_id");
      AppendString(outBuf_, e.playerId);
      outBuf_.append(",");
      AppendKey(outBuf_, "player_name");
      AppendString(outBuf_, e.playerName);
      outBuf_.append(",");
      AppendKey(outBuf_, "value");
      AppendInt(outBuf_, e.value);
      outBuf_.append(",");
      AppendKey(outBuf_, "time_ms");
      AppendInt(outBuf_, e.timeMs);
      outBuf_.append("}");
    }
    outBuf_.append("]");
  }
  outBuf_.append("\n}\n");
  // Passing the key makes RefreshBoards take our own write as already loaded.
  return WriteWhole(boardsPath_, outBuf_.data(), outBuf_.size(), &boardsKey_);
}

// Refreshes the list, changes one entry and writes the whole file. The name must be in
// CleanPlayerName's form with at most 64 characters, since ParseBoards refuses the file for a
// single bad name.
bool CloudFiles::ReportScore(const std::string& boardId, const std::string& playerId, const std::string& playerName,
                             int64_t score, int64_t nowMs) {
  if (!RefreshBoards()) return false;
  auto board = std::find_if(boards_.begin(), boards_.end(), [&](const Board& b) { return b.id == boardId; });
  if (board == boards_.end()) {
    // Checked before adding, so the count can reach the limit but not pass it, which is what
    // ParseBoards accepts.
    if (boards_.size() >= kMaxBoards) {
      Note(LogLevel::Error, fmt::format("Game services: no room for the leaderboard {} (at most {})", boardId, kMaxBoards));
      return false;
    }
    board = boards_.insert(boards_.end(), Board{boardId, {}});
  }
  auto entry = std::find_if(board->entries.begin(), board->entries.end(),
                            [&](const BoardEntry& e) { return e.playerId == playerId; });
  if (entry == board->entries.end()) {
    if (board->entries.size() >= kMaxBoardEntries) {
      Note(LogLevel::Error, "Game services: the leaderboard " + boardId + " is full");
      return false;
    }
    board->entries.push_back(BoardEntry{playerId, playerName, score, nowMs});
  } else {
    // The best stands: a lower or equal score changes nothing.
    if (score <= entry->value && entry->playerName == playerName) return true;
    // A lower score under a new name still gets here: with 80 stored, a report of 60 changes only
    // the name, and the 80 keeps its time.
    if (score > entry->value) {
      entry->value = score;
      entry->timeMs = nowMs;
    }
    entry->playerName.assign(playerName);
  }
  if (WriteBoards()) return true;
  boardsLoaded_ = false;  // the change never reached the file: read it again before the next one
  return false;
}

// Gives each board's top entries and the player's own one, with ranks. Boards without entries are
// left out, and a player with no entry leaves that board's player field as it was created.
bool CloudFiles::LoadBoards(const std::string& playerId, std::vector<LeaderboardScores>& out) {
  out.clear();
  if (!RefreshBoards()) return false;
  std::vector<size_t> order;
  for (const Board& b : boards_) {
    if (b.entries.empty()) continue;
    // Indices are sorted instead of the entries, so boards_ keeps the order it has in the file.
    order.resize(b.entries.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
      const BoardEntry& a = b.entries[x];
      const BoardEntry& c = b.entries[y];
      // Every tie is broken, by time and then by player id, so ranks don't vary between calls. Two
      // scores of 80 made at 10 and 20 get ranks 1 and 2, not a shared one.
      if (a.value != c.value) return a.value > c.value;
      if (a.timeMs != c.timeMs) return a.timeMs < c.timeMs;  // the earlier best ranks first
      return a.playerId < c.playerId;
    });
    LeaderboardScores& scores = out.emplace_back();
    scores.boardId = b.id;
    scores.entryCount = int(b.entries.size());
    for (size_t i = 0; i < order.size(); ++i) {
      const BoardEntry& e = b.entries[order[i]];
      const bool mine = e.playerId == playerId;
      // The loop runs past the top entries only to find the player, who may rank anywhere below
      // them.
      if (i >= kTopEntries && !mine) continue;
      LeaderboardEntry le{e.playerId, e.playerName, e.value, int(i + 1),
                          std::chrono::system_clock::time_point(std::chrono::milliseconds(e.timeMs))};
      // Copied before the entry is moved into the top list below, which would leave its strings
      // empty.
      if (mine) scores.player = le;
      if (i < kTopEntries) scores.top.push_back(std::move(le));
    }
  }
  return true;
}

// --- achievements ------------------------------------------------------------------------

bool CloudFiles::RefreshAchievements() {
  return RefreshList(achievementsPath_, &ParseAchievements, achievements_, achievementsKey_, achievementsLoaded_);
}

bool CloudFiles::WriteAchievements() {
  outBuf_.clear();
  outBuf_.append("{");
  bool firstPlayer = true;
  for (const PlayerAchievements& p : achievements_) {
    outBuf_.append(firstPlayer ? "\n" : ",\n");
    firstPlayer = false;
    AppendKey(outBuf_, p.playerId);
    outBuf_.append("{");
    bool first = true;
    for (const AchievementRecord& a : p.records) {
      outBuf_.append(first ? "\n  " : ",\n  ");
      first = false;
      AppendKey(outBuf_, a.id);
      outBuf_.append("{");
      AppendKey(outBuf_, "progress");
      AppendDouble(outBuf_, a.progress);
      // A time of 0 means not unlocked and is left out; ParseAchievements then keeps the record's
      // default.
      if (a.unlockedMs > 0) {
        outBuf_.append(",");
        AppendKey(outBuf_, "unlocked_ms");
        AppendInt(outBuf_, a.unlockedMs);
      }
      outBuf_.append("}");
    }
    outBuf_.append("}");
  }
  outBuf_.append("\n}\n");
  return WriteWhole(achievementsPath_, outBuf_.data(), outBuf_.size(), &achievementsKey_);
}

// Raises one player's progress on one achievement, with the same refresh, change and write steps
// as ReportScore. A report that isn't higher than a known record returns true without writing.
bool CloudFiles::ReportProgress(const std::string& achievementId, const std::string& playerId, double progress,
                                int64_t nowMs) {
  if (!RefreshAchievements()) return false;
  auto player = std::find_if(achievements_.begin(), achievements_.end(),
                             [&](const PlayerAchievements& p) { return p.playerId == playerId; });
  if (player == achievements_.end()) {
    if (achievements_.size() >= kMaxPlayers) {
      Note(LogLevel::Error, "Game services: the achievements file holds no more players");
      return false;
    }
    player = achievements_.insert(achievements_.end(), PlayerAchievements{playerId, {}});
  }
  auto rec = std::find_if(player->records.begin(), player->records.end(),
                          [&](const AchievementRecord& a) { return a.id == achievementId; });
  if (rec == player->records.end()) {
    if (player->records.size() >= kMaxAchievements) {
      Note(LogLevel::Error, "Game services: the player's achievements are full");
      return false;
    }
    // The record starts at 0 and falls through to the write, so a first report is stored even when
    // its progress is 0.
    rec = player->records.insert(player->records.end(), AchievementRecord{achievementId, 0, 0});
  } else if (progress <= rec->progress) {
    return true;  // progress never goes back
  }
  // This matters for a new record, which skipped the comparison above: a first report of -5 is
  // stored as 0.
  rec->progress = std::max(rec->progress, progress);
  // The time is set only while it is 0, so the first unlock is the one that is kept.
  if (rec->progress >= 100 && rec->unlockedMs == 0) rec->unlockedMs = nowMs;
  if (WriteAchievements()) return true;
  achievementsLoaded_ = false;  // the change never reached the file: read it again before the next one
  return false;
}

bool CloudFiles::LoadAchievements(const std::string& playerId, std::vector<AchievementState>& out) {
  out.clear();
  if (!RefreshAchievements()) return false;
  for (const PlayerAchievements& p : achievements_) {
    if (p.playerId != playerId) continue;
    for (const AchievementRecord& a : p.records) {
      // Unlocked is judged by the progress and not by the time, so a record at 100 without a time
      // still counts. The time of a locked one is the clock's epoch.
      out.push_back(AchievementState{a.id, a.progress >= 100, a.progress,
                                     std::chrono::system_clock::time_point(std::chrono::milliseconds(a.unlockedMs))});
    }
  }
  // A player who isn't in the file gives an empty list and true; false is only for a file that
  // can't be used.
  return true;
}

}  // namespace engine::cloudfiles
