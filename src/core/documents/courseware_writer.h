#pragma once

// Writes courseware files (".vnl") that CoursewareFile reads and the import
// dialog shows: the 44-byte header (page count, format version), one 76-byte
// directory record per page, then each page's data block: a record of type
// 0 holding the packed drawing commands and, when there is one, a record of
// type 5 holding the packed thumbnail picture.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/raster/bitmap32.h"
#include "core/system/result.h"

namespace morvelo {

// The format version written; readers accept 3 and above.
inline constexpr uint8_t kWrittenCoursewareVersion = 3;
inline constexpr size_t kMaxCoursewarePages = 255;
// Thumbnails are made to fit the import dialog's 145-pixel squares.
inline constexpr int kCoursewareThumbnailSide = 145;
// The courseware title field: bytes 6 to 43 of the header, which readers of
// the format skip; GBK, cut at a character boundary, zero-padded.
inline constexpr size_t kCoursewareTitleAt = 6;
inline constexpr size_t kCoursewareTitleBytes = 38;

struct CoursewarePageContent {
  std::string Name;   // UTF-8; stored as GBK, cut at a character boundary to 50 bytes
  int32_t Width = 1;  // the page's canvas, pixels
  int32_t Height = 1;
  uint8_t ColorIndex = 39;         // the canvas colour, an index into the colour table
  std::vector<uint8_t> Commands;   // drawing commands (DrawCommandWriter)
  std::vector<uint8_t> Thumbnail;  // a picture file (JPEG), or empty for none
};

struct CoursewareContent {
  std::string Title;  // UTF-8, may be empty
  std::vector<CoursewarePageContent> Pages;
};

// The bytes of a courseware file. Fails for more than kMaxCoursewarePages
// pages, a page size outside the canvas limits, commands or a thumbnail
// above what the reader takes (kMaxCoursewareBlockBytes), or a file that
// would pass the format's 4 GiB offsets.
Result<std::vector<uint8_t>> WriteCourseware(const CoursewareContent& courseware);

// Writes it to `path` atomically (the old file is kept on failure).
Status SaveCourseware(const std::string& path, const CoursewareContent& courseware);

// A thumbnail of `picture` for a page: shrunk with a box filter to fit a
// kCoursewareThumbnailSide square (never enlarged), as a JPEG.
Result<std::vector<uint8_t>> MakeCoursewareThumbnail(const Bitmap32& picture);

}  // namespace morvelo
