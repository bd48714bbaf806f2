/*
 * Replaces, deletes and renames save files through POSIX calls, reporting a failed write or delete
 * as text built from errno. Write fills a temporary file, syncs and closes it, gives the current
 * file its backup name and only then renames the temporary file over the path, so the new bytes
 * are synced before the path names them. The fault table is the one state shared between calls;
 * Write checks it ahead of the steps it covers.
 */
#include "game/shell/SaveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace {

// One slot per Step, zero from static storage. The slots don't depend on each other, so relaxed
// atomics are enough for setting one while another thread is in Write.
std::atomic<int> gFaults[int(SaveFile::Step::Count)];

// The errno a test asked this step to fail with, or 0.
int Fault(SaveFile::Step step) { return gFaults[int(step)].load(std::memory_order_relaxed); }

std::string Reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

std::string DirectoryOf(const std::string& path) {
  // "a/b" gives "a", "b" gives "." and "/b" gives "/", where the plain prefix would be empty and
  // name no folder.
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A write may take fewer bytes than asked: if 60 of 100 go out, the loop sends the other 40. On
// false, errno still holds the cause for the caller's message.
bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}

// Makes a finished rename or unlink durable, since names live in the folder. Failures here are
// ignored and don't change the caller's result.
void SyncDirectory(const std::string& path) {
  int dfd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

}  // namespace

void SaveFile::InjectFault(Step step, int errnoValue) {
  if (step < Step::Count) gFaults[int(step)].store(errnoValue, std::memory_order_relaxed);
}

void SaveFile::ClearFaults() {
  for (auto& f : gFaults) f.store(0, std::memory_order_relaxed);
}

bool SaveFile::Write(const std::string& path, std::string_view bytes, std::string& error) {
  const std::string tmp = TempPath(path);
  int err = Fault(Step::CreateTemp);
  int fd = err ? -1 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 && !err && errno == ENOENT) {
    // A file in a folder of the data directory that doesn't exist yet.
    std::error_code ec;
    // The result in ec isn't checked because the second open fails if the folder is still absent,
    // and its errno is reported.
    std::filesystem::create_directories(DirectoryOf(path), ec);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  if (fd < 0) {
    error = Reason("can't create \"" + tmp + "\"", err ? err : errno);
    return false;
  }
  // The error code is passed by value because close and unlink can overwrite errno. Valid only
  // while fd is still open.
  auto abandon = [&](const std::string& what, int e) {
    ::close(fd);
    ::unlink(tmp.c_str());
    error = Reason(what, e);
    return false;
  };
  if ((err = Fault(Step::WriteTemp)) != 0 || !WriteAll(fd, bytes))
    return abandon("can't write \"" + tmp + "\"", err ? err : errno);
  if ((err = Fault(Step::SyncTemp)) != 0 || ::fsync(fd) != 0)
    return abandon("can't sync \"" + tmp + "\"", err ? err : errno);
  // A failed close must not be followed by another on the same descriptor, so this path doesn't
  // use abandon.
  if (::close(fd) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    error = Reason("can't close \"" + tmp + "\"", e);
    return false;
  }

  // Keep the current file as the backup: a second name for the same file, put in place
  // by a rename, so the backup is always one complete earlier write.
  if (Exists(path)) {
    const std::string backup = BackupPath(path);
    // link can't replace an existing name, so the link is made under a spare name, cleared of
    // leftovers first, and then renamed over the old backup.
    const std::string backupTmp = backup + ".tmp";
    ::unlink(backupTmp.c_str());
    err = Fault(Step::KeepBackup);
    if (!err && ::link(path.c_str(), backupTmp.c_str()) == 0) {
      if (::rename(backupTmp.c_str(), backup.c_str()) != 0) ::unlink(backupTmp.c_str());
    } else if (!err && (errno == EPERM || errno == ENOTSUP || errno == EXDEV || errno == EMLINK)) {
      // No hard links on this file system: move the file to the backup name instead. Until
      // the rename below, only the backup exists, and a load takes it.
      if (::rename(path.c_str(), backup.c_str()) != 0) err = errno;
    } else {
      err = err ? err : errno;
    }
    if (err) {
      ::unlink(tmp.c_str());
      error = Reason("can't keep the backup \"" + backup + "\"", err);
      return false;
    }
  }

  if ((err = Fault(Step::Rename)) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = err ? err : errno;
    ::unlink(tmp.c_str());
    error = Reason("can't replace \"" + path + "\"", e);
    return false;
  }
  SyncDirectory(path);
  return true;
}

bool SaveFile::Remove(const std::string& path, std::string& error) {
  bool ok = true;
  // A name that is already gone counts as deleted. Other failures don't stop the loop, so error
  // ends up with the last one.
  for (const std::string& p : {path, BackupPath(path), TempPath(path)}) {
    if (::unlink(p.c_str()) != 0 && errno != ENOENT) {
      error = Reason("can't delete \"" + p + "\"", errno);
      ok = false;
    }
  }
  SyncDirectory(path);
  return ok;
}

std::string SaveFile::MoveAside(const std::string& path) {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  // The number separates files set aside within the same second: the first ends in "-1", the next
  // in "-2".
  for (int n = 1; n < 1000; ++n) {
    std::string aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
    if (Exists(aside)) continue;
    if (::rename(path.c_str(), aside.c_str()) != 0) return {};
    SyncDirectory(path);
    return aside;
  }
  return {};
}
