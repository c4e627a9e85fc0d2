#include "core/system/utilities.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "core/system/files.h"
#include "core/system/version.h"

namespace morvelo {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;

// An environment variable that is set and not empty.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string HomeDirectory() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
  return "/";
}

std::string TrimSpaces(std::string text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// True when `path` is a real folder (not a link to one) of this user, private
// to the user; a folder of ours with looser rights is tightened.
bool IsSafePrivateFolder(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
  if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), kPrivateFolderMode) != 0) return false;
  return ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::mutex g_mutex;
std::map<std::string, std::string> g_fallbacks;  // base folder → mkdtemp folder; g_mutex

std::string FreshPrivateFolder(const std::string& base) {
  std::string pattern = base + "/morvelo-" + std::to_string(::geteuid()) + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) return {};  // mkdtemp makes it 0700
  return name.data();
}

}  // namespace

std::string ConfigDirectory() {
  std::string folder = Environment("MORVELO_CONFIG_DIR");
  if (folder.empty()) {
    std::string config_home = Environment("XDG_CONFIG_HOME");
    // XDG base directories: relative paths are to be ignored.
    if (config_home.empty() || config_home.front() != '/')
      config_home = WithTrailingSeparator(HomeDirectory()) + ".config";
    folder = WithTrailingSeparator(config_home) + "Vornel";
  }
  return WithTrailingSeparator(folder);
}

std::string TempDirectory() {
  std::string base = TrimSpaces(Environment("TMPDIR"));
  if (base.empty() || base.front() != '/') base = "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();

  std::string folder = (base == "/" ? "" : base) + "/morvelo-" + std::to_string(::geteuid());
  ::mkdir(folder.c_str(), kPrivateFolderMode);
  if (IsSafePrivateFolder(folder)) return folder + "/";

  std::lock_guard lock(g_mutex);
  auto known = g_fallbacks.find(base);
  if (known != g_fallbacks.end() && IsSafePrivateFolder(known->second)) return known->second + "/";
  std::string fresh = FreshPrivateFolder(base);
  if (fresh.empty()) {
    fresh = ConfigDirectory() + "tmp";
    if (!MakeDirectories(fresh, kPrivateFolderMode) || !IsSafePrivateFolder(fresh)) {
      // Nothing private can be made; files written below will fail there
      // with a clear error rather than land in a shared folder.
      return fresh + "/";
    }
  }
  g_fallbacks[base] = fresh;
  return fresh + "/";
}

bool DeleteFileSilently(const std::string& path) { return std::remove(path.c_str()) == 0; }

std::string GetFileVersionText() { return kVersionText; }

std::string VersionDisplayText() { return std::string("版本：V") + kVersionText; }

std::string OwnExecutablePath() {
  std::vector<char> buffer(4096);
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  // The kernel marks an executable replaced on disk while it runs.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() && path.ends_with(kDeleted))
    path.resize(path.size() - kDeleted.size());
  return path;
}

}  // namespace morvelo
