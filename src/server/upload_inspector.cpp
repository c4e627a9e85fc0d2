/*
 * Validates uploaded files before they are kept. CheckPreview decodes a JPEG through libjpeg with
 * its errors turned into longjmp back to the decoder and its warnings counted; it shrinks the
 * image by DCT scaling and box averaging, then writes a new JPEG thumbnail that is fsynced and
 * never replaces an existing file. CheckWork maps the work file, unpacks only its header to size
 * the picture against the upload limit, and then loads it under a counting semaphore that caps how
 * many loads run at once. DecodeUploadText turns GBK form text into UTF-8 without control bytes.
 */
#include "server/upload_inspector.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include "core/documents/work_file.h"
#include "core/documents/zlib_stream.h"
#include "core/raster/bmp_io.h"
#include "core/system/encoding.h"

namespace morvelo::server {
namespace {

struct JpegFailure {
  // Manager must be the first member, because the `err` pointer libjpeg hands back is cast
  // straight to JpegFailure.
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

void OnJpegError(j_common_ptr info) {
  // libjpeg's error_exit must not return, so control jumps back to the setjmp of the function that
  // started the decode or encode.
  std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->Jump, 1);
}

// Warnings are counted, not printed; any of them means damaged data.
void OnJpegMessage(j_common_ptr info, int level) {
  // A level of -1 is a warning such as corrupt data; trace levels of 0 and above are ignored and
  // nothing is printed.
  if (level < 0) info->err->num_warnings++;
}

// Closes the stream when it leaves scope. It cannot be copied, so exactly one owner closes it.
class FileCloser {
 public:
  explicit FileCloser(std::FILE* file) : m_file(file) {}
  ~FileCloser() {
    if (m_file) std::fclose(m_file);
  }
  std::FILE* get() const { return m_file; }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  std::FILE* m_file;
};

// Decodes at the smallest DCT scale that is still at least twice the
// thumbnail's width, then averages boxes down to the thumbnail.
Status DecodeAndShrink(std::FILE* input, CheckedPreview& preview, std::vector<uint8_t>& thumbnail,
                       int& thumb_width, int& thumb_height) {
  jpeg_decompress_struct info{};
  JpegFailure failure{};
  info.err = jpeg_std_error(&failure.Manager);
  failure.Manager.error_exit = OnJpegError;
  failure.Manager.emit_message = OnJpegMessage;
  // Everything that longjmp can skip lives outside this frame.
  std::vector<uint8_t> row;
  std::vector<uint32_t> sums;
  std::vector<uint32_t> counts;
  // setjmp returns non-zero only after OnJpegError has jumped here, so this branch handles every
  // libjpeg failure from this point on.
  if (setjmp(failure.Jump)) {
    jpeg_destroy_decompress(&info);
    return MakeError(ErrorKind::Damaged, "预览图不是有效的 JPEG 图片。");
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, input);
  jpeg_read_header(&info, TRUE);
  // Dimensions are checked from the header alone, before any pixel memory is allocated.
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxPreviewSide ||
      info.image_height > kMaxPreviewSide) {
    jpeg_destroy_decompress(&info);
    return MakeError(ErrorKind::TooLarge, "预览图尺寸超出限制。");
  }
  preview.Width = int(info.image_width);
  preview.Height = int(info.image_height);
  info.out_color_space = JCS_RGB;
  info.scale_num = 1;
  info.scale_denom = 1;
  // The denominator doubles while the next halving still leaves at least twice kThumbnailWidth, up
  // to a maximum of 8. With a width of 4000 and a thumbnail width of 320: 2000 ≥ 640 gives 2, 1000
  // ≥ 640 gives 4, and 500 < 640 stops, so decoding runs at 1000 wide.
  while (info.scale_denom < 8 && info.image_width / (info.scale_denom * 2) >= kThumbnailWidth * 2)
    info.scale_denom *= 2;
  jpeg_start_decompress(&info);
  const int width = int(info.output_width);
  const int height = int(info.output_height);
  thumb_width = std::min(width, kThumbnailWidth);
  // The height keeps the aspect ratio and is at least 1 row. For example a 1000×750 output gives
  // 750·320/1000 = 240 rows; a source narrower than the thumbnail keeps its own size.
  thumb_height = std::max(1, int(int64_t(height) * thumb_width / width));
  thumbnail.assign(size_t(thumb_width) * size_t(thumb_height) * 3, 0);
  sums.assign(size_t(thumb_width) * 3, 0);
  counts.assign(size_t(thumb_width), 0);
  row.resize(size_t(width) * 3);
  int current_out = 0;
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    const int y = int(info.output_scanline);
    jpeg_read_scanlines(&info, rows, 1);
    // Each source row maps to output row y·thumb_height/height. When that changes, the finished
    // output row is written as the average of its sums, and the sums are cleared for the next one.
    const int out_y = int(int64_t(y) * thumb_height / height);
    if (out_y != current_out) {
      for (int x = 0; x < thumb_width; ++x)
        for (int c = 0; c < 3; ++c)
          thumbnail[(size_t(current_out) * thumb_width + x) * 3 + c] =
              uint8_t(counts[x] ? sums[size_t(x) * 3 + c] / counts[x] : 0);
      std::fill(sums.begin(), sums.end(), 0);
      std::fill(counts.begin(), counts.end(), 0);
      current_out = out_y;
    }
    for (int x = 0; x < width; ++x) {
      // Columns are bucketed the same way: with 1000 source columns and 320 output columns, x =
      // 0..3 fall into output column 0 and x = 4..6 into column 1.
      const int out_x = int(int64_t(x) * thumb_width / width);
      for (int c = 0; c < 3; ++c) sums[size_t(out_x) * 3 + c] += row[size_t(x) * 3 + c];
      counts[out_x]++;
    }
  }
  // The last output row never triggers a change inside the loop, so it is written here.
  for (int x = 0; x < thumb_width; ++x)
    for (int c = 0; c < 3; ++c)
      thumbnail[(size_t(current_out) * thumb_width + x) * 3 + c] =
          uint8_t(counts[x] ? sums[size_t(x) * 3 + c] / counts[x] : 0);
  jpeg_finish_decompress(&info);
  // The image decoded to the end, but any warning still counts as damage, as CheckPreview
  // promises.
  const bool damaged = failure.Manager.num_warnings > 0;
  jpeg_destroy_decompress(&info);
  if (damaged) return MakeError(ErrorKind::Damaged, "预览图已损坏。");
  return {};
}

Status EncodeThumbnail(const std::vector<uint8_t>& pixels, int width, int height,
                       const std::string& path) {
  // The "x" flag makes fopen fail when the file already exists, so an existing thumbnail is never
  // replaced.
  std::FILE* raw = std::fopen(path.c_str(), "wbx");
  if (raw == nullptr) return MakeError(ErrorKind::CannotWrite, "无法写入缩略图。");
  FileCloser output(raw);
  jpeg_compress_struct info{};
  JpegFailure failure{};
  info.err = jpeg_std_error(&failure.Manager);
  failure.Manager.error_exit = OnJpegError;
  // Any libjpeg error while writing lands here; `output` lives outside the jump and still closes
  // the file.
  if (setjmp(failure.Jump)) {
    jpeg_destroy_compress(&info);
    return MakeError(ErrorKind::CannotWrite, "无法写入缩略图。");
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, output.get());
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // Quality is 80; TRUE forces the quantization tables to stay within baseline JPEG.
  jpeg_set_quality(&info, 80, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg takes non-const rows; the pixels are only read.
    JSAMPROW rows[1] = {const_cast<uint8_t*>(pixels.data()) +
                        size_t(info.next_scanline) * size_t(width) * 3};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Flushing the stdio buffer and then fsync puts the thumbnail on disk before success is
  // reported.
  if (std::fflush(output.get()) != 0 || ::fsync(fileno(output.get())) != 0)
    return MakeError(ErrorKind::CannotWrite, "无法写入缩略图。");
  return {};
}

// The file mapped read-only, so a large work is not copied into memory.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    // Files that are empty, cannot be stat'ed or cannot be mapped leave an empty span, which
    // CheckWork treats as damage. The descriptor is closed either way, because the mapping stays
    // valid without it.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
      void* data = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (data != MAP_FAILED) {
        m_data = static_cast<const uint8_t*>(data);
        m_size = size_t(info.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (m_data) ::munmap(const_cast<uint8_t*>(m_data), m_size);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  std::span<const uint8_t> bytes() const { return {m_data, m_size}; }

 private:
  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
};

}  // namespace

UploadInspector::UploadInspector(int parallel)
    : m_work_slots(std::max(1, std::min(parallel, 16))) {}

Result<CheckedPreview> UploadInspector::CheckPreview(const std::string& path,
                                                     const std::string& thumbnail_path) {
  FileCloser input(std::fopen(path.c_str(), "rb"));
  if (input.get() == nullptr) return MakeError(ErrorKind::CannotRead, "无法读取预览图。");
  CheckedPreview preview;
  std::vector<uint8_t> thumbnail;
  int thumb_width = 0;
  int thumb_height = 0;
  // If decoding fails, the function returns before any thumbnail file is created.
  MORVELO_TRY(DecodeAndShrink(input.get(), preview, thumbnail, thumb_width, thumb_height));
  Status written = EncodeThumbnail(thumbnail, thumb_width, thumb_height, thumbnail_path);
  if (!written.ok()) {
    std::error_code error;
    // Removes whatever the failed encode left at thumbnail_path, so no partial thumbnail remains.
    std::filesystem::remove(thumbnail_path, error);
    return written.error();
  }
  return preview;
}

Result<CheckedWork> UploadInspector::CheckWork(const std::string& path) {
  MappedFile file(path);
  const std::span<const uint8_t> packed = file.bytes();
  // Because MappedFile yields an empty span on any open or map failure, an unreadable file is
  // reported here as empty.
  if (packed.empty()) return MakeError(ErrorKind::Damaged, "作品文件是空的。");
  // The picture's size is known from the first bytes; one over the server's
  // limit is refused before it is unpacked.
  auto prefix = DecompressPrefix(packed, kWorkFileHeaderSize + kBmpHeaderSize);
  // A prefix shorter than the two headers means the file ends before the picture's header.
  if (!prefix.ok() || prefix->size() < kWorkFileHeaderSize + kBmpHeaderSize)
    return MakeError(ErrorKind::Damaged, "作品文件已损坏。");
  auto image_size =
      BmpImageSize(std::span<const uint8_t>(prefix->data() + kWorkFileHeaderSize, kBmpHeaderSize));
  if (!image_size.ok())
    return MakeError(ErrorKind::Damaged, "作品文件已损坏：" + image_size.error().message);
  // The cap is 4 bytes per pixel for kMaxUploadPixels plus 1 MiB of slack: 128,000,000 + 1,048,576
  // bytes.
  if (*image_size > size_t(kMaxUploadPixels) * 4 + (size_t(1) << 20))
    return MakeError(ErrorKind::TooLarge, "作品的画布太大。");

  struct SlotGuard {
    // acquire blocks until a slot is free, and the destructor gives it back on every return path.
    explicit SlotGuard(std::counting_semaphore<16>& s) : slots(s) { slots.acquire(); }
    ~SlotGuard() { slots.release(); }
    std::counting_semaphore<16>& slots;
  } slot(m_work_slots);
  // The full unpack runs only while a slot is held, so at most `parallel` works are in memory at
  // once.
  auto work = LoadWorkFile(packed);
  if (!work.ok()) return work.error();
  return CheckedWork{work->Picture.Width(), work->Picture.Height()};
}

std::string DecodeUploadText(std::string_view gbk) {
  const std::string utf8 = GbkToUtf8(gbk);
  std::string clean;
  clean.reserve(utf8.size());
  for (unsigned char c : utf8)
    if (c >= 0x20 && c != 0x7F) clean += char(c);
  return clean;
}

}  // namespace morvelo::server
