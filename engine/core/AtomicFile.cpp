#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace engine {

bool WriteFileAtomically(const std::string& path, const void* bytes, size_t size,
                         std::string* error) {
  // The reason is taken where the call failed: the clean-up after it may change errno.
  int failedWith = 0;
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(failedWith);
    return false;
  };
  // The temporary's and the directory's names live on the stack when they fit, so a save
  // made in play touches the heap only if it fails.
  char tmpBuf[PATH_MAX];
  std::string tmpLong;
  const char* tmp = tmpBuf;
  if (path.size() + 5 <= sizeof tmpBuf) {
    std::memcpy(tmpBuf, path.data(), path.size());
    std::memcpy(tmpBuf + path.size(), ".tmp", 5);
  } else {
    tmpLong = path + ".tmp";
    tmp = tmpLong.c_str();
  }
  int fd = ::open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    failedWith = errno;
    return fail("can't create " + std::string(tmp));
  }
  const char* p = static_cast<const char*>(bytes);
  size_t left = size;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      failedWith = errno;
      ::close(fd);
      ::unlink(tmp);
      return fail("can't write " + std::string(tmp));
    }
    p += n;
    left -= size_t(n);
  }
  if (::fsync(fd) != 0) {
    failedWith = errno;
    ::close(fd);
    ::unlink(tmp);
    return fail("can't flush " + std::string(tmp));
  }
  ::close(fd);
  if (::rename(tmp, path.c_str()) != 0) {
    failedWith = errno;
    ::unlink(tmp);
    return fail("can't replace " + path);
  }
  // Flush the directory so the rename itself survives a power loss.
  const size_t slash = path.find_last_of('/');
  const size_t dirLength = slash == std::string::npos ? 0 : slash;
  std::string dirLong;
  const char* dir = slash == 0 ? "/" : ".";  // a file at the root lives in "/"
  if (dirLength > 0 && dirLength < sizeof tmpBuf) {
    std::memcpy(tmpBuf, path.data(), dirLength);  // the temporary's name is done with
    tmpBuf[dirLength] = 0;
    dir = tmpBuf;
  } else if (dirLength > 0) {
    dirLong = path.substr(0, dirLength);
    dir = dirLong.c_str();
  }
  int dfd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string* error) {
  return WriteFileAtomically(path, contents.data(), contents.size(), error);
}

}  // namespace engine
