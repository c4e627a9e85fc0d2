#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/system/result.h"

namespace morvelo {

// Replaces the file at `path` by `bytes` so that neither a failure nor a crash
// leaves a half-written or lost file: the bytes go to a new file beside it,
// which is flushed to disk and renamed over `path`. An existing file's
// permissions are kept; a new file gets the usual ones (0666 less the umask).
// On failure `path` is unchanged and the temporary file is removed.
Status ReplaceFileContents(const std::string& path, std::span<const uint8_t> bytes);

// The whole content of the file at `path`, refused when it is larger than
// `limit` bytes (or not a readable regular file).
Result<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t limit);

}  // namespace morvelo
