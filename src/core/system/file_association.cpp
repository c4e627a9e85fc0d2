/*
 * Registers the work-file type for the current user by writing a shared-mime-info package and a
 * desktop entry under the XDG data folder. The optional database tools run only after both files
 * are written. Each file is written atomically after its folder exists, and the first failure ends
 * the run. The tools start without a shell with their output discarded, and ReapWithin keeps them
 * from becoming zombies without blocking start-up for long. An installed copy skips all of this.
 */
#include "core/system/file_association.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/system/files.h"

extern char** environ;

namespace morvelo {
namespace {

// mkdir applies the process umask to this mode; the file mode is set later by fchmod, which the
// umask does not affect.
constexpr mode_t kDataFolderMode = 0755;
constexpr mode_t kDataFileMode = 0644;
// Only the foreground wait. Children still running after it are reaped by a background thread, not
// killed.
constexpr auto kToolWaitLimit = std::chrono::seconds(2);

// Always ends in '/'. A relative XDG_DATA_HOME is ignored; for example, HOME=/home/u gives
// "/home/u/.local/share/", and with no HOME the result is "/.local/share/".
std::string DataHome() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home && data_home[0] == '/') return WithTrailingSeparator(data_home);
  const char* home = std::getenv("HOME");
  std::string base = home && home[0] ? home : "/";
  return WithTrailingSeparator(base) + ".local/share/";
}

// Covers element text and the double-quoted attributes used here, so the apostrophe is left alone.
// Only the description passes through it; the MIME type and glob are inserted as they are.
std::string XmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string MimePackage() {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"") +
         kWorkMimeType + "\">\n" + "    <comment>" + XmlEscape(kWorkTypeDescription) +
         "</comment>\n" + "    <glob pattern=\"" + kWorkFilePattern + "\"/>\n" +
         "  </mime-type>\n" + "</mime-info>\n";
}

// " %f" asks the launcher for one local file path after the quoted executable.
std::string DesktopEntry(std::string_view executable_path) {
  return std::string(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Vornel书法大师\n"
             "Comment=Calligraphy and painting with a pen tablet\n"
             "Exec=") +
         DesktopExecArgument(executable_path) + " %f\n" + "MimeType=" + kWorkMimeType + ";\n" +
         "Terminal=false\n" + "Categories=Graphics;RasterGraphics;\n";
}

// Starts `argv` with its standard streams on /dev/null. Returns the process
// id, or -1 when the program is not installed or cannot be started.
pid_t Spawn(std::vector<std::string> args) {
  // The pointers point into `args`, which this function owns by value, so they stay valid through
  // posix_spawnp.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawnp searches PATH, so a missing tool gives a nonzero rc and -1, which callers skip.
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Waits for the children until the deadline; any still running then are
// reaped by a detached thread, so no zombie stays behind and the caller (the
// start-up of the main window) is not held up.
void ReapWithin(std::vector<pid_t> pids, std::chrono::steady_clock::duration limit) {
  // Polls every 5 ms. waitpid returns 0 only for a child still running; an exited child is reaped
  // here, and one that errors drops out of the list.
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<pid_t> running;
  for (;;) {
    running.clear();
    for (pid_t pid : pids) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == 0) running.push_back(pid);
    }
    if (running.empty() || std::chrono::steady_clock::now() >= deadline) break;
    pids = running;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (running.empty()) return;
  // The thread owns its own copy of the remaining ids and blocks in waitpid on each of them in
  // turn.
  std::thread([running] {
    for (pid_t pid : running) {
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
  }).detach();
}

}  // namespace

// Built from the same DataHome as RegisterFileAssociation, so these are exactly the files it
// writes.
FileAssociationPaths GetFileAssociationPaths() {
  std::string data = DataHome();
  return {data + "mime/packages/morvelo.xml", data + "applications/morvelo.desktop"};
}

// For example, /a\b becomes "/a\\b" after the Exec quoting and "/a\\\\b" after the string escape.
// A '%' is escaped only in the second pass, so /x%y becomes "/x%%y".
std::string DesktopExecArgument(std::string_view path) {
  // First the quoting rule of the Exec key...
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  // ...then the escapes of a string value, which readers undo first.
  std::string out;
  for (char c : quoted) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '%':
        out += "%%";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// For example, /usr/bin/morvelo checks /usr/share/applications/ followed by the entry name. A bare
// name with no folder is false, and a filesystem error reported through ec also counts as false.
bool IsInstalledCopy(std::string_view executable_path) {
  const std::filesystem::path program(executable_path);
  if (!program.has_parent_path()) return false;
  std::error_code ec;
  const std::filesystem::path entry =
      program.parent_path().parent_path() / "share" / "applications" / kInstalledDesktopEntry;
  return std::filesystem::is_regular_file(entry, ec);
}

Status RegisterFileAssociation(std::string_view executable_path, NotifyDesktop notify) {
  if (IsInstalledCopy(executable_path)) return {};
  std::string data = DataHome();
  FileAssociationPaths paths = GetFileAssociationPaths();
  std::string mime_folder = data + "mime";
  std::string applications = data + "applications";

  // Folders come before their files. MORVELO_TRY returns at the first error, so a package written
  // before a failing desktop entry stays.
  MORVELO_TRY(MakeDirectories(mime_folder + "/packages", kDataFolderMode));
  MORVELO_TRY(WriteFileAtomically(paths.mime_package, MimePackage(), kDataFileMode));
  MORVELO_TRY(MakeDirectories(applications, kDataFolderMode));
  MORVELO_TRY(
      WriteFileAtomically(paths.desktop_entry, DesktopEntry(executable_path), kDataFileMode));

  if (notify == NotifyDesktop::Yes) {
    std::vector<pid_t> started;
    // Spawn receives its own copy of each argument list.
    for (auto& args : {std::vector<std::string>{"update-mime-database", mime_folder},
                       std::vector<std::string>{"update-desktop-database", applications}}) {
      pid_t pid = Spawn(args);
      if (pid > 0) started.push_back(pid);
    }
    ReapWithin(std::move(started), kToolWaitLimit);
  }
  return {};
}

}  // namespace morvelo
