/*
 * Reads and writes BMP images held in memory. ParseLayout checks the headers and works out where
 * the palette and the rows lie and how many bytes the image spans. BmpImageSize reports that span
 * from the header alone. DecodeBmp also checks that the data is that long, builds a palette and
 * converts each stored row to Color32, flipping bottom-up images. EncodeBmp32 writes a fixed
 * 54-byte header with a negated height, so rows go top first, followed by the pixel words.
 */
#include "core/raster/bmp_io.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace morvelo {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCompressionNone = 0;

// These little-endian readers go byte by byte, so they do not depend on the host's byte order or
// alignment.
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void WriteU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void WriteU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

Error Truncated() { return MakeError(ErrorKind::Damaged, "BMP 图像不完整。"); }

// Where everything of one image lies, from its headers.
struct BmpLayout {
  int width = 0;
  int height = 0;  // row count
  bool top_down = false;
  int bits = 0;
  size_t palette_offset = 0;
  size_t palette_entries = 0;
  size_t pixel_offset = 0;
  size_t stride = 0;  // bytes per stored row, padding included
  size_t total = 0;   // bytes from the image's start to the end of its last row
};

Result<BmpLayout> ParseLayout(std::span<const uint8_t> data) {
  if (data.size() < 2 || data[0] != 'B' || data[1] != 'M')
    return MakeError(ErrorKind::Unsupported, "不是 BMP 图像。");
  // Every field read below lies within the first 54 bytes (colours_used is at 46..49), so this
  // check keeps those reads inside `data`.
  if (data.size() < kBmpHeaderSize) return Truncated();
  const uint8_t* p = data.data();
  const uint32_t pixel_offset = ReadU32(p + 10);
  const uint32_t info_size = ReadU32(p + 14);
  const int32_t width = int32_t(ReadU32(p + 18));
  const int32_t height = int32_t(ReadU32(p + 22));
  const uint16_t planes = ReadU16(p + 26);
  const uint16_t bits = ReadU16(p + 28);
  const uint32_t compression = ReadU32(p + 30);
  const uint32_t colours_used = ReadU32(p + 46);

  // Headers shorter than 40 bytes are the old OS/2 form, whose fields lie
  // elsewhere; longer ones (V4, V5) start with the same 40 bytes.
  if (info_size < kInfoHeaderSize) {
    return MakeError(ErrorKind::Unsupported,
                     "不支持的 BMP 图像：信息头长 " + std::to_string(info_size) + " 字节。");
  }
  if (planes != 1) {
    return MakeError(ErrorKind::Unsupported,
                     "不支持的 BMP 图像：" + std::to_string(planes) + " 个色彩平面。");
  }
  const bool indexed = bits == 1 || bits == 4 || bits == 8;
  if (compression != kCompressionNone || !(indexed || bits == 24 || bits == 32)) {
    return MakeError(ErrorKind::Unsupported, "不支持的 BMP 图像：每像素 " + std::to_string(bits) +
                                                 " 位，压缩方式 " + std::to_string(compression) +
                                                 "。");
  }
  // A height of INT32_MIN cannot be negated, and a negative width has no meaning.
  if (width < 0 || height == std::numeric_limits<int32_t>::min()) {
    return MakeError(ErrorKind::Damaged, "BMP 图像的尺寸无效。");
  }
  BmpLayout layout;
  layout.width = width;
  layout.height = height < 0 ? -height : height;
  // A height of zero counts as top-down, which makes no difference because there are no rows.
  layout.top_down = height <= 0;
  layout.bits = bits;
  // The limits are checked before any sizes are computed from them. The product is taken in 64
  // bits so that it cannot overflow.
  if (layout.width > kMaxImageDimension || layout.height > kMaxImageDimension ||
      int64_t{layout.width} * layout.height > kMaxImagePixels) {
    return MakeError(ErrorKind::TooLarge, "BMP 图像太大（" + std::to_string(layout.width) + " × " +
                                              std::to_string(layout.height) + "）。");
  }
  layout.palette_offset = kFileHeaderSize + size_t{info_size};
  if (indexed) {
    const size_t full = size_t{1} << bits;
    // A colour count of 0 means a full palette, and larger counts are capped at it. For example, 4
    // bits with 0 gives 16 entries, and 8 bits with 300 gives 256.
    layout.palette_entries = colours_used == 0 ? full : std::min<size_t>(colours_used, full);
  }
  const size_t headers_end = layout.palette_offset + layout.palette_entries * 4;
  // A pixel offset pointing into the headers cannot be right; the pixels then
  // follow the headers, where every writer of such files puts them.
  layout.pixel_offset = std::max<size_t>(pixel_offset, headers_end);
  // Rows are padded to a multiple of 4 bytes. For example, width 5 at 24 bits gives (120 + 31) /
  // 32 * 4 = 16 bytes, and width 5 at 1 bit gives 4 bytes.
  layout.stride = (size_t(layout.width) * size_t(bits) + 31) / 32 * 4;
  // The max keeps the headers and palette counted when there are no rows.
  layout.total = std::max(headers_end, layout.pixel_offset + layout.stride * size_t(layout.height));
  return layout;
}

}  // namespace

std::vector<uint8_t> EncodeBmp32(const Color32* pixels, int width, int height) {
  // Negative sizes are clamped to zero, which yields a header-only file.
  const size_t w = size_t(std::max(width, 0));
  const size_t h = size_t(std::max(height, 0));
  const size_t image_size = w * h * 4;
  std::vector<uint8_t> out(kBmpHeaderSize + image_size, 0);
  uint8_t* p = out.data();
  p[0] = 'B';
  p[1] = 'M';
  WriteU32(p + 2, uint32_t(kBmpHeaderSize + image_size));
  WriteU32(p + 10, uint32_t(kBmpHeaderSize));
  WriteU32(p + 14, kInfoHeaderSize);
  WriteU32(p + 18, uint32_t(w));
  WriteU32(p + 22, uint32_t(-int64_t(h)));
  WriteU16(p + 26, 1);
  WriteU16(p + 28, 32);
  WriteU32(p + 30, kCompressionNone);
  WriteU32(p + 34, uint32_t(image_size));
  uint8_t* dst = p + kBmpHeaderSize;
  // Color32 keeps alpha in the top byte and blue in the lowest, so on a little-endian host its
  // memory bytes are already blue, green, red, alpha.
  if constexpr (std::endian::native == std::endian::little) {
    if (image_size > 0) std::memcpy(dst, pixels, image_size);
  } else {
    for (size_t i = 0; i < w * h; ++i) WriteU32(dst + 4 * i, pixels[i]);
  }
  return out;
}

Result<size_t> BmpImageSize(std::span<const uint8_t> header) {
  auto layout = ParseLayout(header);
  if (!layout) return layout.error();
  return layout->total;
}

Result<BmpImage> DecodeBmp(std::span<const uint8_t> data) {
  auto parsed = ParseLayout(data);
  if (!parsed) return parsed.error();
  const BmpLayout& layout = *parsed;
  // Rows and palette both end within `total`, so this one check keeps all later reads inside
  // `data`.
  if (layout.total > data.size()) return Truncated();

  // Indices past a short palette show opaque black.
  Color32 palette[256];
  // Indices past a short palette read these opaque black entries.
  std::fill(std::begin(palette), std::end(palette), 0xFF000000u);
  for (size_t i = 0; i < layout.palette_entries; ++i) {
    const uint8_t* entry = data.data() + layout.palette_offset + 4 * i;
    palette[i] = 0xFF000000u | (uint32_t(entry[2]) << 16) | (uint32_t(entry[1]) << 8) | entry[0];
  }

  BmpImage image;
  image.width = layout.width;
  image.height = layout.height;
  image.pixels.resize(size_t(layout.width) * size_t(layout.height));
  const size_t w = size_t(layout.width);
  for (int row = 0; row < layout.height; ++row) {
    // Stored rows come bottom row first unless the image is top-down.
    const int y = layout.top_down ? row : layout.height - 1 - row;
    const uint8_t* src = data.data() + layout.pixel_offset + size_t(row) * layout.stride;
    Color32* dst = image.pixels.data() + size_t(y) * w;
    switch (layout.bits) {
      case 32:
        for (size_t x = 0; x < w; ++x) dst[x] = ReadU32(src + 4 * x);
        break;
      case 24:
        for (size_t x = 0; x < w; ++x) {
          const uint8_t* s = src + 3 * x;
          dst[x] = 0xFF000000u | (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0];
        }
        break;
      default: {
        // 1, 4 or 8 bits per index, the leftmost pixel in the high bits.
        const int bits = layout.bits;
        const unsigned mask = (1u << bits) - 1;
        for (size_t x = 0; x < w; ++x) {
          const size_t bit = x * size_t(bits);
          // The shift picks the index from the high bits first. For example, at 4 bits x = 0 gives
          // shift 4 and x = 1 gives shift 0. At 1 bit, x = 3 gives shift 4.
          const unsigned shift = 8 - unsigned(bits) - unsigned(bit % 8);
          // After masking, an index is at most 2^bits - 1, which is at most 255, so it always lies
          // inside the 256-entry palette.
          dst[x] = palette[(src[bit / 8] >> shift) & mask];
        }
        break;
      }
    }
  }
  return image;
}

}  // namespace morvelo
