#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/system/result.h"

namespace morvelo {

// Creates `path` and every missing parent folder; new folders get `mode`
// (before the umask). Folders that exist are left as they are. Fails with
// ErrorKind::CannotWrite, "无法创建文件夹 <path>" (the whole `path`), when a
// component cannot be made or is not a folder; folders made before stay.
Status MakeDirectories(const std::string& path, mode_t mode);

// Replaces the file at `path` with `content` so that a reader sees either the
// old file or the new one, never a part: the bytes go to a new file in the same
// folder, which is flushed to disk, given `mode` (exactly, whatever the
// umask) and renamed over `path`. On failure `path` is unchanged, the new file
// is removed and the error is ErrorKind::CannotWrite, "无法写入 <path>".
Status WriteFileAtomically(const std::string& path, std::string_view content, mode_t mode);

// The whole content of a regular file, or nullopt when it is missing or cannot
// be read (a folder, no right to read).
std::optional<std::string> ReadWholeFile(const std::string& path);

// `path` with a trailing "/" unless it already ends in one.
std::string WithTrailingSeparator(std::string path);

}  // namespace morvelo
