#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/system/types.h"

namespace morvelo {

// Small utilities of the shell integration, in their Linux form.
// RegisterFileAssociation is in file_association.h.

// The per-user configuration folder, with a trailing "/": $MORVELO_CONFIG_DIR if set and not empty,
// otherwise $XDG_CONFIG_HOME/Vornel/ (when that is an absolute path), otherwise
// ~/.config/Vornel/. The folder is not created here; writers create it (mode
// 0700) when they first need it.
std::string ConfigDirectory();

// A private folder of the user for temporary files ("dave.jpg",
// "dave.vnlf"), with a trailing "/". Normally $TMPDIR/morvelo-<uid>/ (/tmp when
// TMPDIR is unset, empty or relative), created with mode 0700. That folder is
// refused when it is a symbolic link, not a folder, or owned by someone else
// (another user can create the name first in a shared folder); then a fresh
// folder from mkdtemp is used, the same one for the rest of the run. Never
// fails: as a last resort it is a "tmp" folder in ConfigDirectory().
std::string TempDirectory();

// Deletes the file (or empty folder) at `path`; true when it is gone because
// of this call. Never reports anything else.
bool DeleteFileSilently(const std::string& path);

// The build's version, "2.0.0.6", compiled in from the CMake project version
// (there is no version resource in an ELF executable).
std::string GetFileVersionText();

// The version as the status bar and the start screen show it: "版本：V2.0.0.6".
std::string VersionDisplayText();

// The executable of this process: full path and file name, from
// /proc/self/exe.
std::string OwnExecutablePath();

}  // namespace morvelo
