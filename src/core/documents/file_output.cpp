/*
 * Replaces files through a uniquely named temporary sibling, and reads whole regular files under a
 * size cap, both with raw POSIX calls. ReplaceFileContents writes, syncs, closes and renames in
 * that order, stops at the first error and deletes the temporary file. WriteAll and the read loop
 * retry any call interrupted by a signal.
 */
#include "core/documents/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace morvelo {
namespace {

Error WriteError(const std::string& path, int error) {
  return MakeError(ErrorKind::CannotWrite, "无法写入文件 " + path + "：" + std::strerror(error));
}

// A zero-byte write counts as failure so the loop cannot spin forever. errno may then be left
// untouched, which is why the caller falls back to EIO.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

Status ReplaceFileContents(const std::string& path, std::span<const uint8_t> bytes) {
  // The process id keeps processes apart and the atomic counter keeps calls within one process
  // apart, e.g. "a.txt.tmp-412-0" then "a.txt.tmp-412-1". O_EXCL refuses a leftover file of that
  // name instead of reusing it.
  static std::atomic<unsigned> counter{0};
  const std::string temp =
      path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return WriteError(path, errno);
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    (void)::fchmod(fd, existing.st_mode & 07777);
  int error = 0;
  if (!WriteAll(fd, bytes)) error = errno ? errno : EIO;
  // Syncing before the rename puts the data on disk before the name points at it.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return WriteError(path, error);
  }
  // Make the rename itself durable.
  const size_t slash = path.rfind('/');
  // "dir/a.txt" gives "dir/" and a bare "a.txt" gives ".". Failures in this step are ignored
  // because the file is already in place.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return {};
}

Result<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return MakeError(ErrorKind::CannotRead, "无法打开文件 " + path + "：" + std::strerror(errno));
  struct stat info {};
  // Calling fstat on the open descriptor checks the same file that is then read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return MakeError(ErrorKind::CannotRead, "无法读取文件 " + path);
  }
  if (size_t(info.st_size) > limit) {
    ::close(fd);
    return MakeError(ErrorKind::TooLarge, "文件太大，无法打开：" + path);
  }
  std::vector<uint8_t> bytes(size_t(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return MakeError(ErrorKind::CannotRead, "无法读取文件 " + path + "：" + std::strerror(errno));
    }
    // If the file shrank after fstat, reading ends early and resize keeps only what was read. If
    // it grew, only the old size is read.
    if (n == 0) break;
    done += size_t(n);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

}  // namespace morvelo
