/*
 * Checks the BMP writer and reader of Bitmap32 against byte layouts built by hand. Small helpers
 * read and patch little-endian fields in a byte vector. MakeBmp assembles a 54-byte header with an
 * optional palette and raw rows, and PixelsOf flattens a bitmap so two bitmaps can be compared.
 * The tests pin the exact file WriteImage produces and check that ReadImage restores size and
 * every pixel. They also check that other depths and row orders become opaque 32-bit pixels, and
 * that each malformed file fails with a given error kind while leaving the target bitmap as it
 * was.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/raster/bitmap32.h"
#include "core/raster/bmp_io.h"

namespace morvelo {
namespace {

using Bytes = std::vector<uint8_t>;

// Reads a little-endian 32-bit field starting at byte `at`; no bounds are checked, so at + 3 must
// lie inside the vector.
uint32_t U32At(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
         (uint32_t(b[at + 3]) << 24);
}
// Writes v least significant byte first, the byte order of every BMP header field.
void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void PutU16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

// A BMP file built by hand: headers for `bits` per pixel, the palette (BGRX
// entries) and the stored rows exactly as given (padding included).
Bytes MakeBmp(int bits, int32_t width, int32_t height, const Bytes& palette, const Bytes& rows) {
  // Sized in one go: growing it with insert() trips a false -Warray-bounds in
  // GCC 12 at -O3.
  Bytes b(54 + palette.size() + rows.size(), 0);
  std::copy(palette.begin(), palette.end(), b.begin() + 54);
  std::copy(rows.begin(), rows.end(), b.begin() + 54 + std::ptrdiff_t(palette.size()));
  b[0] = 'B';
  b[1] = 'M';
  PutU32(b, 2, uint32_t(54 + palette.size() + rows.size()));
  // The pixel data starts right after the palette, so an empty palette gives offset 54: a 14-byte
  // file header plus a 40-byte information header.
  PutU32(b, 10, uint32_t(54 + palette.size()));
  PutU32(b, 14, 40);
  PutU32(b, 18, uint32_t(width));
  // A negative height keeps its two's-complement bit pattern through the cast, which is how
  // top-down files are built here.
  PutU32(b, 22, uint32_t(height));
  PutU16(b, 26, 1);
  PutU16(b, 28, uint16_t(bits));
  // The colours-used field counts four-byte palette entries; compression at offset 30 is left at
  // 0.
  PutU32(b, 46, uint32_t(palette.size() / 4));
  return b;
}

// A null Bits() gives an empty vector; otherwise Width × Height pixels are copied in row order.
std::vector<Color32> PixelsOf(const Bitmap32& bmp) {
  const Color32* p = bmp.Bits();
  return p ? std::vector<Color32>(p, p + size_t(bmp.Width()) * size_t(bmp.Height()))
           : std::vector<Color32>{};
}

Bitmap32 Sample3x2() {
  Bitmap32 bmp(3, 2);
  // Colours are 0xAARRGGBB, as the written bytes show: 0xFF0000FF is stored as FF 00 00 FF, blue
  // first.
  const Color32 pixels[] = {0xFF0000FFu, 0x80112233u, 0x00000000u,
                            0xFFFFFFFFu, 0x01020304u, 0xFE00FF00u};
  for (int i = 0; i < 6; ++i) bmp.Bits()[i] = pixels[i];
  return bmp;
}

TEST(BmpWrite, WorkFileLayout) {
  const Bytes bytes = Sample3x2().WriteImage();
  // 32-bit rows need no padding: 54 header bytes plus 3 × 2 pixels × 4 bytes makes 78.
  ASSERT_EQ(bytes.size(), 54u + 3 * 2 * 4);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  struct Field {
    size_t offset;
    uint32_t value;
  } fields[] = {
      {2, 78},             // total size
      {6, 0},              // reserved
      {10, 54},            // pixel offset
      {14, 40},            // information header size
      {18, 3},             // width
      {22, uint32_t(-2)},  // negative height: rows top first
      {26, 0x00200001},    // 1 plane, 32 bits
      {30, 0},             // no compression
      {34, 24},            // image size
      {38, 0},
      {42, 0},
      {46, 0},
      {50, 0},
  };
  for (const Field& f : fields) EXPECT_EQ(U32At(bytes, f.offset), f.value) << "offset " << f.offset;
  // Blue, green, red, alpha, top row first.
  EXPECT_EQ(Bytes(bytes.begin() + 54, bytes.begin() + 62),
            (Bytes{0xFF, 0x00, 0x00, 0xFF, 0x33, 0x22, 0x11, 0x80}));
  // The second row starts at byte 54 + 12, so its first pixel confirms that rows are stored top
  // first with no gap between them.
  EXPECT_EQ(U32At(bytes, 54 + 3 * 4), 0xFFFFFFFFu);
}

TEST(BmpRead, RoundTripKeepsSizeAndEveryByte) {
  for (int w : {0, 1, 3, 17}) {
    for (int h : {0, 1, 2, 5}) {
      Bitmap32 src(w, h);
      for (int i = 0; i < w * h; ++i) src.Bits()[i] = 0x9E3779B9u * uint32_t(i + 1);
      // The 7×7 white target exposes any size or pixel left over from before the read; the loops
      // also cover zero widths and heights.
      Bitmap32 back(7, 7);
      back.FillAll(0xFFFFFFFFu);
      ASSERT_TRUE(back.ReadImage(src.WriteImage()).ok()) << w << "x" << h;
      EXPECT_EQ(back.Width(), w);
      EXPECT_EQ(back.Height(), h);
      EXPECT_EQ(PixelsOf(back), PixelsOf(src));
    }
  }
}

TEST(BmpRead, PositiveHeightIsBottomUp) {
  // Two rows of 32-bit pixels, stored bottom row first.
  const Bytes rows = {1, 2,  3,  4,  5,  6,  7,  8,  // bottom row
                      9, 10, 11, 12, 13, 14, 15, 16};
  Bitmap32 bmp;
  // With height +2 the first stored row is the bottom one, so bytes 9..12 form the top-left pixel,
  // read little-endian as 0x0C0B0A09.
  ASSERT_TRUE(bmp.ReadImage(MakeBmp(32, 2, 2, {}, rows)).ok());
  EXPECT_EQ(PixelsOf(bmp),
            (std::vector<Color32>{0x0C0B0A09u, 0x100F0E0Du, 0x04030201u, 0x08070605u}));
}

TEST(BmpRead, OtherDepthsBecomeOpaque32Bit) {
  // Three BGRX entries, read as opaque colours: entry 0 (10 20 30) gives 0xFF302010, entry 1 gives
  // 0xFFDDEEFF, entry 2 gives 0xFF030201.
  const Bytes palette = {0x10, 0x20, 0x30, 0, 0xFF, 0xEE, 0xDD, 0, 0x01, 0x02, 0x03, 0};
  const Color32 p0 = 0xFF302010u, p1 = 0xFFDDEEFFu, p2 = 0xFF030201u;
  struct Row {
    const char* name;
    Bytes file;
    int width, height;
    std::vector<Color32> expected;
  } rows[] = {
      {"24-bit bottom-up, rows padded to 4 bytes",
       MakeBmp(24, 2, 2, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}),
       2,
       2,
       {0xFF090807u, 0xFF0C0B0Au, 0xFF030201u, 0xFF060504u}},
      {"24-bit top-down",
       MakeBmp(24, 1, -2, {}, {1, 2, 3, 0, 4, 5, 6, 0}),
       1,
       2,
       {0xFF030201u, 0xFF060504u}},
      {"8-bit palette", MakeBmp(8, 3, 1, palette, {2, 0, 1, 0}), 3, 1, {p2, p0, p1}},
      {"8-bit index past the palette shows black",
       MakeBmp(8, 1, 1, palette, {200, 0, 0, 0}),
       1,
       1,
       {0xFF000000u}},
      {"4-bit palette", MakeBmp(4, 3, 1, palette, {0x21, 0x00, 0, 0}), 3, 1, {p2, p1, p0}},
      {"1-bit palette",
       MakeBmp(1, 10, 1, palette, {0b10100000, 0b01000000, 0, 0}),
       10,
       1,
       {p1, p0, p1, p0, p0, p0, p0, p0, p0, p1}},
  };
  // In the 24-bit case, a row of width 2 holds 6 pixel bytes padded to 8. The 4-bit byte 0x21
  // gives index 2 then 1, high nibble first. The 1-bit bytes give indices 1,0,1,0,0,0,0,0 then
  // 0,1, most significant bit first.
  for (const Row& row : rows) {
    Bitmap32 bmp;
    Status status = bmp.ReadImage(row.file);
    ASSERT_TRUE(status.ok()) << row.name << ": " << status.error().message;
    EXPECT_EQ(bmp.Width(), row.width) << row.name;
    EXPECT_EQ(bmp.Height(), row.height) << row.name;
    EXPECT_EQ(PixelsOf(bmp), row.expected) << row.name;
  }
}

// Each malformed image must give an error naming the problem and leave the
// bitmap exactly as it was.
TEST(BmpRead, MalformedImagesAreRefused) {
  // Each case starts from the valid 3×2 file, so only one field differs.
  const Bytes good = Sample3x2().WriteImage();
  auto with = [&](std::function<void(Bytes&)> change) {
    Bytes b = good;
    change(b);
    return b;
  };
  // 0x80000000 is the most negative 32-bit height and has no positive counterpart, and 0x7FFFFFFF
  // is the largest positive width.
  struct Row {
    const char* name;
    Bytes file;
    ErrorKind kind;
  } rows[] = {
      {"empty", {}, ErrorKind::Unsupported},
      {"not BM", with([](Bytes& b) { b[1] = 'X'; }), ErrorKind::Unsupported},
      {"short header", Bytes(good.begin(), good.begin() + 30), ErrorKind::Damaged},
      {"pixels cut", Bytes(good.begin(), good.end() - 1), ErrorKind::Damaged},
      {"pixel offset past the end", with([](Bytes& b) { PutU32(b, 10, 0xFFFFFFF0u); }),
       ErrorKind::Damaged},
      {"palette past the end", MakeBmp(8, 1, 1, {}, {}), ErrorKind::Damaged},
      {"RLE compression", with([](Bytes& b) { PutU32(b, 30, 1); }), ErrorKind::Unsupported},
      {"bit fields", with([](Bytes& b) { PutU32(b, 30, 3); }), ErrorKind::Unsupported},
      {"16 bits", with([](Bytes& b) { PutU16(b, 28, 16); }), ErrorKind::Unsupported},
      {"0 bits", with([](Bytes& b) { PutU16(b, 28, 0); }), ErrorKind::Unsupported},
      {"old 12-byte header", with([](Bytes& b) { PutU32(b, 14, 12); }), ErrorKind::Unsupported},
      {"two planes", with([](Bytes& b) { PutU16(b, 26, 2); }), ErrorKind::Unsupported},
      {"negative width", with([](Bytes& b) { PutU32(b, 18, uint32_t(-3)); }), ErrorKind::Damaged},
      {"most negative height", with([](Bytes& b) { PutU32(b, 22, 0x80000000u); }),
       ErrorKind::Damaged},
      {"absurd width", with([](Bytes& b) { PutU32(b, 18, 0x7FFFFFFFu); }), ErrorKind::TooLarge},
      {"too many pixels", with([](Bytes& b) {
         // 20000 × 20000 is 400 million pixels, which the reader refuses as too large.
         PutU32(b, 18, 20000);
         PutU32(b, 22, 20000);
       }),
       ErrorKind::TooLarge},
      {"large but missing pixels", with([](Bytes& b) {
         // 16000 × 16000 is 256 million pixels and is not refused for size, so the error comes
         // from the missing pixel bytes instead.
         PutU32(b, 18, 16000);
         PutU32(b, 22, uint32_t(-16000));
       }),
       ErrorKind::Damaged},
  };
  for (const Row& row : rows) {
    // A filled 2×1 bitmap lets each case check that a failed read changes neither the size nor the
    // pixels.
    Bitmap32 bmp(2, 1);
    bmp.FillAll(0xFF123456u);
    Status status = bmp.ReadImage(row.file);
    ASSERT_FALSE(status.ok()) << row.name;
    EXPECT_EQ(status.error().kind, row.kind) << row.name << ": " << status.error().message;
    EXPECT_FALSE(status.error().message.empty()) << row.name;
    EXPECT_EQ(bmp.Width(), 2) << row.name;
    EXPECT_EQ(PixelsOf(bmp), (std::vector<Color32>{0xFF123456u, 0xFF123456u})) << row.name;
  }
}

}  // namespace
}  // namespace morvelo
