/*
 * Writes courseware in two passes. The first checks each page and builds its data block: a type-0
 * record of compressed commands and, when there is a thumbnail, a type-5 record of the compressed
 * picture. The second lays out the header and one directory record per page, with each record's
 * offset pointing just past the previous block, then appends the blocks in page order.
 * SaveCourseware writes those bytes to a path; MakeCoursewareThumbnail shrinks a picture and
 * encodes it as a JPEG for a page's Thumbnail.
 */
#include "core/documents/courseware_writer.h"

#include "core/documents/courseware_file.h"
#include "core/documents/file_output.h"
#include "core/documents/image_export.h"
#include "core/documents/zlib_stream.h"
#include "core/canvas/canvas_size.h"
#include "core/export/box_scaler.h"
#include "core/system/byte_io.h"
#include "core/system/encoding.h"

namespace morvelo {
namespace {

constexpr uint8_t kCommandRecord = 0;
constexpr uint8_t kThumbnailRecord = 5;

// A 12-byte record header as ParsePage reads it: type, three zero bytes, a zero identifier, then
// the payload length.
void PutRecord(ByteWriter& out, uint8_t type, std::span<const uint8_t> payload) {
  out.Put8(type);
  out.Put8(0);
  out.Put16(0);
  out.Put32(0);  // identifier: blocks have none
  out.Put32(uint32_t(payload.size()));
  out.PutBytes(payload);
}

}  // namespace

Result<std::vector<uint8_t>> WriteCourseware(const CoursewareContent& courseware) {
  const auto& pages = courseware.Pages;
  if (pages.size() > kMaxCoursewarePages)
    return MakeError(ErrorKind::TooLarge, "课件最多 " + std::to_string(kMaxCoursewarePages) +
                                              " 页，无法写入 " + std::to_string(pages.size()) +
                                              " 页。");
  std::vector<std::vector<uint8_t>> blocks;
  for (const CoursewarePageContent& page : pages) {
    if (page.Width < 1 || page.Height < 1)
      return MakeError(ErrorKind::InvalidArgument, "课件页“" + page.Name + "”的画布大小无效。");
    MORVELO_TRY(CheckCanvasSize(page.Width, page.Height));
    // The reader refuses blocks that unpack to more than this.
    if (page.Commands.size() > kMaxCoursewareBlockBytes ||
        page.Thumbnail.size() > kMaxCoursewareBlockBytes)
      return MakeError(ErrorKind::TooLarge, "课件页“" + page.Name + "”的书写太多，无法写入课件。");
    std::vector<uint8_t> block;
    ByteWriter out(block);
    auto commands = CompressBytes(page.Commands);
    if (!commands.ok()) return commands.error();
    PutRecord(out, kCommandRecord, *commands);
    if (!page.Thumbnail.empty()) {
      auto thumbnail = CompressBytes(page.Thumbnail);
      if (!thumbnail.ok()) return thumbnail.error();
      PutRecord(out, kThumbnailRecord, *thumbnail);
    }
    blocks.push_back(std::move(block));
  }

  // Offsets and lengths are 32-bit in the directory, so the total must fit; with 2 pages the first
  // block starts at 44 + 2 * 76 = 196.
  size_t size = kCoursewareHeaderSize + kPageRecordSize * pages.size();
  for (const auto& block : blocks) size += block.size();
  if (size > UINT32_MAX) return MakeError(ErrorKind::TooLarge, "课件太大，无法写入。");

  std::vector<uint8_t> file(kCoursewareHeaderSize + kPageRecordSize * pages.size(), 0);
  // Page count at byte 0 and version at byte 5, where CoursewareFile reads them; at most 255
  // pages, so the count fits one byte.
  file[0] = uint8_t(pages.size());
  file[5] = kWrittenCoursewareVersion;
  CopyUtf8ToFixedGbkField(courseware.Title, &file[kCoursewareTitleAt], kCoursewareTitleBytes);
  size_t offset = file.size();
  for (size_t i = 0; i < pages.size(); ++i) {
    uint8_t* record = &file[kCoursewareHeaderSize + kPageRecordSize * i];
    CopyUtf8ToFixedGbkField(pages[i].Name, record, kPageNameSize);
    // Little-endian, at the offsets the reader's accessors use: width 52, height 56, offset 64,
    // length 68, colour index at 60.
    auto put32 = [record](size_t at, uint32_t v) {
      for (int k = 0; k < 4; ++k) record[at + size_t(k)] = uint8_t(v >> (8 * k));
    };
    put32(52, uint32_t(pages[i].Width));
    put32(56, uint32_t(pages[i].Height));
    record[60] = pages[i].ColorIndex;
    put32(64, uint32_t(offset));
    put32(68, uint32_t(blocks[i].size()));
    offset += blocks[i].size();
  }
  file.reserve(size);
  for (const auto& block : blocks) file.insert(file.end(), block.begin(), block.end());
  return file;
}

Status SaveCourseware(const std::string& path, const CoursewareContent& courseware) {
  auto bytes = WriteCourseware(courseware);
  if (!bytes.ok()) return bytes.error();
  return ReplaceFileContents(path, *bytes);
}

Result<std::vector<uint8_t>> MakeCoursewareThumbnail(const Bitmap32& picture) {
  // An empty picture has no thumbnail; otherwise the longest side is brought to at most 145 pixels
  // with the aspect ratio kept.
  if (picture.Empty()) return MakeError(ErrorKind::InvalidArgument, "无法为空白画面生成缩略图。");
  const ScaledSize size =
      FitToLongestSide(picture.Width(), picture.Height(), kCoursewareThumbnailSide);
  Bitmap32 thumbnail;
  BoxScaler(picture.Width(), picture.Height(), size.Width, size.Height).Scale(picture, thumbnail);
  return EncodeJpeg(thumbnail);
}

}  // namespace morvelo
