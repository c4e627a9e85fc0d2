#pragma once

#include <string>
#include <string_view>

#include "core/system/result.h"

namespace morvelo {

// The ".vnlf" association in its freedesktop form: a
// shared-mime-info package declaring the MIME type and a desktop entry that
// opens such files with the running executable.

inline constexpr char kWorkFilePattern[] = "*.vnlf";
inline constexpr char kWorkMimeType[] = "application/x-vornel-work";
inline constexpr char kWorkTypeDescription[] = "Vornel书法文件类型";

// The desktop entry an installation puts in <prefix>/share/applications/:
// the application's id (set once, in the build) and ".desktop".
inline constexpr char kInstalledDesktopEntry[] = MORVELO_APP_ID ".desktop";

enum class NotifyDesktop { No, Yes };

struct FileAssociationPaths {
  std::string mime_package;   // $XDG_DATA_HOME/mime/packages/morvelo.xml
  std::string desktop_entry;  // $XDG_DATA_HOME/applications/morvelo.desktop
};

// Where RegisterFileAssociation writes; $XDG_DATA_HOME defaults to
// ~/.local/share (and is ignored when it is not an absolute path).
FileAssociationPaths GetFileAssociationPaths();

// True when `executable_path` is an installed copy: the folder above its own
// holds share/applications/ with the installed desktop entry (as
// <prefix>/bin/morvelo beside <prefix>/share/applications/ does). A
// development build has no such entry beside it.
bool IsInstalledCopy(std::string_view executable_path);

// Writes (or rewrites) the MIME package and the desktop entry, whose Exec
// line is `executable_path` quoted as desktop entries
// require, followed by " %f". Each file is replaced atomically; folders are
// created as needed. With NotifyDesktop::Yes, `update-mime-database` and
// `update-desktop-database` are then run on those folders when they are
// installed (no shell; their failures are ignored; we wait for them at most
// two seconds). Fails with ErrorKind::CannotWrite, "无法写入 <path>" (or
// "无法创建文件夹 <path>"), for the first file that cannot be written; a
// file written before it stays. For an installed copy it writes nothing and
// succeeds: the installation's own desktop entry and MIME type associate the
// files system-wide, and per-user copies would shadow them.
Status RegisterFileAssociation(std::string_view executable_path, NotifyDesktop notify);

// `path` as one quoted argument of a desktop entry's Exec key, already escaped
// for the key's string value: inside double quotes, '"', '`', '$' and '\' get
// a backslash, then every backslash is doubled by the string escape (so a
// literal backslash is written as four), and '%' is written "%%".
std::string DesktopExecArgument(std::string_view path);

}  // namespace morvelo
