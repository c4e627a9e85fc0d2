#pragma once

// BMP images in memory: the 32-bit layout that work files and exported
// pictures use, and a reader for that layout and the common other forms.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/system/result.h"
#include "core/system/types.h"

namespace morvelo {

// Largest image the reader accepts, on each axis and in total (1 GiB of
// pixels), so a corrupt header cannot ask for absurd amounts of memory.
inline constexpr int kMaxImageDimension = 65535;
inline constexpr int64_t kMaxImagePixels = int64_t{16384} * 16384;

// File header (14 bytes) plus the 40-byte information header.
inline constexpr size_t kBmpHeaderSize = 54;

// A decoded image: width x height Color32 pixels, top row first.
struct BmpImage {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;
};

// `width` x `height` pixels (top row first) as a 32-bit BMP: "BM", total size
// 54 + w*h*4, pixel offset 54; information header size 40, the width, the
// negated height (rows top first), 1 plane, 32 bits, compression 0, image size
// w*h*4, the remaining fields 0; then blue, green, red, alpha per pixel.
std::vector<uint8_t> EncodeBmp32(const Color32* pixels, int width, int height);

// The number of bytes, counted from the image's first byte, that the BMP image
// whose first kBmpHeaderSize bytes are `header` occupies (headers, palette and
// pixels). Fails for a header DecodeBmp would refuse.
Result<size_t> BmpImageSize(std::span<const uint8_t> header);

// Decodes a BMP image: 32 bits uncompressed (alpha kept), 24 bits, or 1, 4 or
// 8 bits with a palette (pixels made opaque); rows bottom-up for a positive
// height, top-down for a negative or zero one. Refuses every other form, a
// truncated image and one larger than kMaxImageDimension / kMaxImagePixels
// with a readable error. Reads nothing outside `data`.
Result<BmpImage> DecodeBmp(std::span<const uint8_t> data);

}  // namespace morvelo
