/*
 * Encodes a 32-bit bitmap to JPEG, PNG or BMP bytes, picking the format from the path's extension,
 * and writes them through ReplaceFileContents. JPEG and PNG are built in memory by libjpeg and
 * libpng; each traps library errors with setjmp and longjmp and turns them into a false return. It
 * also names temporary files for embedded image streams, taking the extension from the stream's
 * first two bytes and the name from a random identifier.
 */
#include "core/documents/image_export.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/documents/file_output.h"

namespace morvelo {
namespace {

// libjpeg reports errors by calling error_exit, which must not return: jump
// back to the encoder, whose frame holds nothing that needs destroying.
struct JpegErrorManager {
  // base must be the first member so that the jpeg_error_mgr pointer libjpeg holds can be cast
  // back to the whole struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Control resumes at the setjmp in CompressJpeg, which then sees the value 1.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// Returns false on a libjpeg error; `*out` / `*out_size` are libjpeg's buffer.
bool CompressJpeg(const Bitmap32& picture, int quality, unsigned char** out,
                  unsigned long* out_size) {
  jpeg_compress_struct info;
  JpegErrorManager error;
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = JpegErrorExit;
  // This is armed before any libjpeg call that can fail. An error anywhere below lands here,
  // destroys the compressor and reports false.
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  // libjpeg allocates the output buffer, and EncodeJpeg frees it.
  jpeg_mem_dest(&info, out, out_size);
  info.image_width = JDIMENSION(picture.Width());
  info.image_height = JDIMENSION(picture.Height());
  // Color32 in memory is blue, green, red, alpha: libjpeg-turbo reads it
  // as BGRX with no conversion pass of our own.
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // Rows are passed one per call. The const_cast is there only because libjpeg's row type is not
  // const.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row =
        reinterpret_cast<JSAMPROW>(const_cast<Color32*>(picture.ScanLine(int(info.next_scanline))));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

struct PngBuffer {
  std::vector<uint8_t> bytes;
};

// Each chunk libpng emits is appended, so the buffer grows to hold the whole file.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* buffer = static_cast<PngBuffer*>(png_get_io_ptr(png));
  buffer->bytes.insert(buffer->bytes.end(), data, data + length);
}
// A memory buffer has nothing to flush.
void PngFlush(png_structp) {}

bool CompressPng(const Bitmap32& picture, bool opaque, PngBuffer* buffer) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // The info check and the setjmp share one branch, so a later libpng error also ends here and
  // frees both structures.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, buffer, PngWrite, PngFlush);
  png_set_IHDR(png, info, png_uint_32(picture.Width()), png_uint_32(picture.Height()), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The rows are blue, green, red, alpha in memory, so libpng is told to swap them into its
  // red-green-blue order.
  png_set_bgr(png);
  if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);  // drop the alpha byte
  for (int y = 0; y < picture.Height(); ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(picture.ScanLine(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Compares from the end, ignoring case: "PHOTO.JPG" ends with ".jpg", but "a.png.bak" does not end
// with ".png".
bool EndsWith(const std::string& text, const char* suffix) {
  const std::string s(suffix);
  if (text.size() < s.size()) return false;
  return std::equal(s.rbegin(), s.rend(), text.rbegin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

PictureFormat PictureFormatForPath(const std::string& path) {
  if (EndsWith(path, ".png")) return PictureFormat::Png;
  if (EndsWith(path, ".jpg") || EndsWith(path, ".jpeg")) return PictureFormat::Jpeg;
  return PictureFormat::Bmp;
}

Result<std::vector<uint8_t>> EncodeJpeg(const Bitmap32& picture, int quality) {
  if (picture.Empty()) return MakeError(ErrorKind::InvalidArgument, "无法写入空白图像。");
  unsigned char* data = nullptr;
  unsigned long size = 0;
  // The bytes are copied out before std::free, which runs on failure too; data may still be null
  // then, and freeing null does nothing.
  const bool ok = CompressJpeg(picture, quality, &data, &size);
  std::vector<uint8_t> bytes;
  if (ok) bytes.assign(data, data + size);
  std::free(data);
  if (!ok) return MakeError(ErrorKind::OutOfMemory, "无法生成 JPEG 图像。");
  return bytes;
}

Result<std::vector<uint8_t>> EncodePng(const Bitmap32& picture) {
  if (picture.Empty()) return MakeError(ErrorKind::InvalidArgument, "无法写入空白图像。");
  bool opaque = true;
  // The scan stops at the first row with an alpha below 255; the alpha is the top byte of each
  // Color32.
  for (int y = 0; y < picture.Height() && opaque; ++y) {
    const Color32* row = picture.ScanLine(y);
    opaque = std::all_of(row, row + picture.Width(), [](Color32 c) { return c >> 24 == 255; });
  }
  PngBuffer buffer;
  if (!CompressPng(picture, opaque, &buffer))
    return MakeError(ErrorKind::OutOfMemory, "无法生成 PNG 图像。");
  return std::move(buffer.bytes);
}

Result<std::vector<uint8_t>> EncodePicture(const Bitmap32& picture, PictureFormat format) {
  switch (format) {
    case PictureFormat::Png:
      return EncodePng(picture);
    case PictureFormat::Jpeg:
      return EncodeJpeg(picture);
    case PictureFormat::Bmp:
      break;
  }
  // Bmp, and any value the switch does not name, goes through the bitmap's own WriteImage.
  return picture.WriteImage();
}

Status WritePictureFile(const Bitmap32& picture, const std::string& path) {
  auto bytes = EncodePicture(picture, PictureFormatForPath(path));
  MORVELO_TRY(bytes);
  return ReplaceFileContents(path, *bytes);
}

Status SaveCanvasJpeg(const Bitmap32& picture, const std::string& path) {
  auto bytes = EncodeJpeg(picture);
  MORVELO_TRY(bytes);
  return ReplaceFileContents(path, *bytes);
}

Result<std::string> ImageExtensionForStream(std::span<const uint8_t> stream) {
  if (stream.size() < 2) return MakeError(ErrorKind::Damaged, "图像数据不完整。");
  // The first byte becomes the high half: bytes 0x12 0x34 give 0x1234, which matches no case and
  // yields ".dat".
  const unsigned key = unsigned(stream[0]) << 8 | stream[1];
  switch (key) {
    case 0x424D:
      return std::string(".bmp");
    case 0xFFD8:
      return std::string(".jpeg");
    case 0x4749:
      return std::string(".gif");
    case 0x0A05:
      return std::string(".pcx");
    case 0x8950:
      return std::string(".png");
    case 0x3842:
      return std::string(".psd");
    case 0x59A6:
      return std::string(".pas");
    case 0x01DA:
      return std::string(".sgi");
    case 0x4949:
      return std::string(".tiff");
    case 0x0100:
      return std::string(".emf");
    default:
      return std::string(".dat");
  }
}

Result<std::string> TempNameForImageStream(std::span<const uint8_t> stream,
                                           const std::string& directory) {
  auto extension = ImageExtensionForStream(stream);
  MORVELO_TRY(extension);
  // A version-4 (random) identifier in its usual braced text form.
  static thread_local std::mt19937_64 random{std::random_device{}()};
  uint8_t id[16];
  for (int i = 0; i < 16; i += 8) {
    const uint64_t r = random();
    for (int k = 0; k < 8; ++k) id[i + k] = uint8_t(r >> (8 * k));
  }
  // Puts version 4 in the high nibble of byte 6 and the variant bits 10 at the top of byte 8.
  id[6] = uint8_t((id[6] & 0x0F) | 0x40);
  id[8] = uint8_t((id[8] & 0x3F) | 0x80);
  // 32 hex digits, four dashes, two braces and the terminating zero make 39 bytes, which fits in
  // 40.
  char text[40];
  std::snprintf(text, sizeof text,
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", id[0],
                id[1], id[2], id[3], id[4], id[5], id[6], id[7], id[8], id[9], id[10], id[11],
                id[12], id[13], id[14], id[15]);
  // `directory` is prepended as it is, so it must already end in a separator.
  return directory + text + *extension;
}

}  // namespace morvelo
