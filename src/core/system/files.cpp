/*
 * Provides POSIX file helpers that write a file's content and name durably: a folder chain, an
 * atomic replace through a temporary file and rename, and a whole-file read. Write failures become
 * ErrorKind::CannotWrite errors naming the path the caller asked for.
 */
#include "core/system/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace morvelo {
namespace {

Error UnableToWrite(const std::string& path) {
  return MakeError(ErrorKind::CannotWrite, "无法写入 " + path);
}

// Loops over partial writes and retries calls interrupted by a signal (EINTR).
bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// "a/b" gives "a", "/x" gives "/", and "x" gives ".". Used to fsync the folder after a rename.
std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

// "/home/u/a" tries "/home", "/home/u", then the whole path. An existing prefix passes only if
// stat shows it is a folder. The error names the whole path, not the prefix that failed.
Status MakeDirectories(const std::string& path, mode_t mode) {
  if (path.empty()) return MakeError(ErrorKind::CannotWrite, "无法创建文件夹 " + path);
  // Walk down from the root, creating what is missing; a component that
  // exists but is no folder makes mkdir below it fail with ENOTDIR.
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    std::string prefix = path.substr(0, pos);
    if (prefix.empty() || prefix == "/") continue;
    if (::mkdir(prefix.c_str(), mode) == 0) continue;
    if (errno != EEXIST) return MakeError(ErrorKind::CannotWrite, "无法创建文件夹 " + path);
    struct stat info {};
    if (::stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      return MakeError(ErrorKind::CannotWrite, "无法创建文件夹 " + path);
  }
  return {};
}

// The temporary file sits beside the target so rename stays on one filesystem. Content is fsynced
// before the rename, so the target is either the old file or the complete new one.
Status WriteFileAtomically(const std::string& path, std::string_view content, mode_t mode) {
  std::string pattern = path + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return UnableToWrite(path);
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
  // close always runs, even after a failed step, so the descriptor is never leaked. A failed close
  // also counts as a failure.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.data(), path.c_str()) == 0;
  // The temporary file is removed and the target is left untouched.
  if (!ok) {
    ::unlink(temp.data());
    return UnableToWrite(path);
  }
  // Make the rename itself durable; a failure here loses nothing written.
  int dir = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

// Gives nullopt when the file cannot be opened, is not a regular file (a folder or FIFO) or fails
// to read. An empty file gives an empty string. Reads until end of file instead of trusting
// st_size.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string content;
  char chunk[8192];
  for (;;) {
    ssize_t got = ::read(fd, chunk, sizeof(chunk));
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    content.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return content;
}

// An empty path becomes "/".
std::string WithTrailingSeparator(std::string path) {
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path;
}

}  // namespace morvelo
