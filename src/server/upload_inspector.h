#pragma once

// Checks an uploaded work before anything of it is kept: the preview must
// decode completely as a JPEG, the work must read with the work-file reader,
// and the text fields are decoded from GBK.

#include <cstdint>
#include <semaphore>
#include <string>
#include <string_view>

#include "core/system/result.h"

namespace morvelo::server {

// The largest picture a work uploaded to the server may hold (32 million
// pixels, 128 MB while it is checked); larger ones are refused before they
// are unpacked. The program's own canvases are far smaller.
inline constexpr int64_t kMaxUploadPixels = int64_t{32} * 1000 * 1000;
// Previews and their thumbnails.
inline constexpr int kMaxPreviewSide = 16384;
inline constexpr int kThumbnailWidth = 320;

struct CheckedPreview {
  int Width = 0;
  int Height = 0;
};

struct CheckedWork {
  int64_t Width = 0;
  int64_t Height = 0;
};

class UploadInspector {
 public:
  // At most `parallel` works are unpacked at once, which bounds the memory a
  // burst of uploads can take.
  explicit UploadInspector(int parallel = 2);

  // Decodes the JPEG at `path` completely (any corrupt-data warning counts as
  // failure) and writes a thumbnail of at most kThumbnailWidth pixels wide to
  // `thumbnail_path`. On failure no thumbnail file is left.
  Result<CheckedPreview> CheckPreview(const std::string& path, const std::string& thumbnail_path);

  // Reads the work file at `path` with the work-file reader, within the
  // server's picture limit.
  Result<CheckedWork> CheckWork(const std::string& path);

 private:
  std::counting_semaphore<16> m_work_slots;
};

// The GBK text the program sends, as UTF-8 with control characters dropped:
// what the pages show and the store keeps.
std::string DecodeUploadText(std::string_view gbk);

}  // namespace morvelo::server
