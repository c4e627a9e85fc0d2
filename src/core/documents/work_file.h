#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/canvas/canvas_model.h"
#include "core/documents/work_file_header.h"
#include "core/raster/bitmap32.h"
#include "core/system/result.h"

namespace morvelo {

// The largest picture a work file may hold, in pixels (1 GiB of pixels); a
// header or picture asking for more is refused before anything is allocated.
inline constexpr int64_t kMaxWorkPixels = int64_t{16384} * 16384;

// A work file read into memory.
struct WorkFileContents {
  // As stored, except that BackgroundMode 0 is read as plain (1): this is
  // the current work header of the opened work.
  WorkFileHeader Header;
  // BackgroundMode exactly as the file holds it.
  uint8_t StoredBackgroundMode = 0;
  // The work name (the header's WorkName) as UTF-8.
  std::string Name;
  // The stored flattened picture.
  Bitmap32 Picture;
};

// How a canvas is rebuilt for a work header: its size and colour, the
// background to draw, and the canvas size text of the status bar.
struct CanvasPlan {
  int Width = 0;
  int Height = 0;
  ColorRef Color = 0;
  // kBackgroundPlain, kBackgroundGrid or kBackgroundStele.
  uint8_t BackgroundMode = kBackgroundPlain;
  // "画布：" + width + "x" + height; for the grid the row-derived number comes
  // first.
  std::string SizeText;
};

// The canvas a header describes. Plain and stele canvases take the stored
// size; a grid canvas is columns x cell + 20 wide and rows x cell + 20 high.
// A mode above 3 builds a plain canvas of the stored size. A negative size or
// one above the canvas limits is refused.
Result<CanvasPlan> PlanCanvas(const WorkFileHeader& header);

// The bytes of a work file: one zlib stream of the 140-byte header and the
// 32-bit BMP of `picture`. The header's fields 13 to 35 come from `current`,
// the size from the picture, the colour from `canvas_color`, the name from
// `name_utf8` (GBK, at most 100 bytes, whole characters), NoResave 0 and
// FormatMark 1.
Result<std::vector<uint8_t>> PackWorkFile(const WorkFileHeader& current, std::string_view name_utf8,
                                          ColorRef canvas_color, const Bitmap32& picture);

// Writes the work file to `path` atomically: a temporary file beside it,
// flushed to disk, renamed over it. A work whose current header has a
// non-zero NoResave is refused with a message and nothing is written. On any
// failure the file at `path` is as it was.
Status SaveWorkFile(const std::string& path, const WorkFileHeader& current,
                    std::string_view name_utf8, ColorRef canvas_color, const Bitmap32& picture);

// Reads a packed work file. Everything is checked before anything is
// returned: damaged or cut data, a missing header, an absurd canvas or
// picture size and a bomb are refused with a readable message.
Result<WorkFileContents> LoadWorkFile(std::span<const uint8_t> packed);

// Reads the file at `path` and LoadWorkFile's it.
Result<WorkFileContents> OpenWorkFile(const std::string& path);

// Rebuilds `canvas` for a loaded work, as opening a work does: the canvas of
// PlanCanvas, its background redrawn, the picture on the drawing layer (whose
// outer colour becomes the picture's top-left pixel). On failure the canvas
// is as it was.
Result<CanvasPlan> ShowWorkOnCanvas(WorkFileContents work, CanvasModel& canvas);

}  // namespace morvelo
