/*
 * Tests the picture export helpers. PNG and JPEG output is decoded back with libpng's simplified
 * reader and with libjpeg into BGRA bytes and compared with the source Bitmap32. Further tests
 * cover choosing a format from a path's extension and the BMP size. The last test checks temporary
 * file names chosen from a stream's leading bytes.
 */
#include "core/documents/image_export.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <cstring>
#include <regex>

namespace morvelo {
namespace {

// A 40 x 24 picture whose top-left 20 x 12 block is either opaque or at alpha 0x80, over a uniform
// opaque colour.
Bitmap32 Picture(bool opaque) {
  Bitmap32 picture(40, 24);
  picture.FillAll(0xFF3060C0u);
  picture.FillBlock(Rect{0, 0, 20, 12}, opaque ? 0xFFF0E0D0u : 0x80F0E0D0u);
  return picture;
}

// Decodes with libpng's simplified reader into BGRA.
std::vector<uint8_t> DecodePng(const std::vector<uint8_t>& png, int& w, int& h, bool& has_alpha) {
  // The simplified reader needs a zeroed png_image with its version set before begin_read.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  has_alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // BGRA is asked for after the header is read, so libpng converts every pixel to four bytes
  // whatever the file stores.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means packed rows, matching the PNG_IMAGE_SIZE buffer.
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  w = int(image.width);
  h = int(image.height);
  return pixels;
}

std::vector<uint8_t> DecodeJpeg(const std::vector<uint8_t>& jpeg, int& w, int& h) {
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  // The standard error manager exits the process on a fatal error instead of returning.
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), jpeg.size());
  jpeg_read_header(&info, TRUE);
  // JCS_EXT_BGRA is a libjpeg-turbo extension that writes four bytes per pixel, so rows can be
  // compared in the same layout as PNG.
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  w = int(info.output_width);
  h = int(info.output_height);
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  // Each call reads the next scanline into its own row of the buffer.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + size_t(info.output_scanline) * w * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return pixels;
}

TEST(ImageExport, FormatFollowsTheExtension) {
  // Matching ignores case, and the extension must end the last path component; paths without one
  // fall back to BMP.
  const std::pair<const char*, PictureFormat> cases[] = {
      {"a.png", PictureFormat::Png},  {"a.PNG", PictureFormat::Png},
      {"a.jpg", PictureFormat::Jpeg}, {"a.JPEG", PictureFormat::Jpeg},
      {"a.bmp", PictureFormat::Bmp},  {"a.txt", PictureFormat::Bmp},
      {"png", PictureFormat::Bmp},    {"dir.png/x", PictureFormat::Bmp}};
  for (const auto& [path, format] : cases) EXPECT_EQ(PictureFormatForPath(path), format) << path;
}

TEST(ImageExport, PngRoundTripsExactlyWithAlphaOnlyWhenNeeded) {
  for (bool opaque : {true, false}) {
    const Bitmap32 picture = Picture(opaque);
    auto png = EncodePng(picture);
    ASSERT_TRUE(png.ok());
    int w = 0, h = 0;
    bool has_alpha = false;
    const auto pixels = DecodePng(*png, w, h, has_alpha);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 24);
    // An alpha channel is written only when some pixel is not fully opaque.
    EXPECT_EQ(has_alpha, !opaque);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t c;
        // On a little-endian host, BGRA bytes copied into a uint32_t give the 0xAARRGGBB value
        // that PixelAt returns.
        std::memcpy(&c, &pixels[(size_t(y) * w + x) * 4], 4);
        // Exact equality holds even for the half-transparent block, so the colour channels are not
        // altered by the alpha.
        ASSERT_EQ(c, picture.PixelAt(x, y)) << x << "," << y;
      }
  }
}

TEST(ImageExport, JpegKeepsTheColoursAndTheSize) {
  const Bitmap32 picture = Picture(true);
  auto jpeg = EncodeJpeg(picture);
  ASSERT_TRUE(jpeg.ok());
  ASSERT_GT(jpeg->size(), 4u);
  EXPECT_EQ((*jpeg)[0], 0xFF);
  EXPECT_EQ((*jpeg)[1], 0xD8);
  int w = 0, h = 0;
  const auto pixels = DecodeJpeg(*jpeg, w, h);
  ASSERT_EQ(w, 40);
  ASSERT_EQ(h, 24);
  // Inside flat areas quality 85 is within a few levels; red is byte 2.
  const uint8_t* far = &pixels[(size_t(20) * w + 35) * 4];
  EXPECT_NEAR(far[0], 0xC0, 4);
  EXPECT_NEAR(far[1], 0x60, 4);
  EXPECT_NEAR(far[2], 0x30, 4);
  // An empty bitmap yields an error rather than a stream.
  EXPECT_FALSE(EncodeJpeg(Bitmap32()).ok());
}

TEST(ImageExport, BmpIsTheWorkFileLayout) {
  auto bmp = EncodePicture(Picture(true), PictureFormat::Bmp);
  ASSERT_TRUE(bmp.ok());
  // 54 header bytes, then 4 bytes per pixel with no row padding.
  EXPECT_EQ(bmp->size(), 54u + 40 * 24 * 4);
  EXPECT_EQ((*bmp)[0], 'B');
}

TEST(ImageExport, TempNameFollowsTheTableWithANewIdentifierEachTime) {
  const std::pair<std::vector<uint8_t>, const char*> cases[] = {{{'B', 'M', 0}, ".bmp"},
                                                                {{0xFF, 0xD8}, ".jpeg"},
                                                                {{'G', 'I'}, ".gif"},
                                                                {{0x0A, 0x05}, ".pcx"},
                                                                {{0x89, 0x50, 0x4E, 0x47}, ".png"},
                                                                {{'8', 'B'}, ".psd"},
                                                                {{0x59, 0xA6}, ".pas"},
                                                                {{0x01, 0xDA}, ".sgi"},
                                                                {{'I', 'I'}, ".tiff"},
                                                                {{0x01, 0x00}, ".emf"},
                                                                {{'P', 'K'}, ".dat"},
                                                                {{0x42, 0x4E}, ".dat"}};
  const std::regex name(
      R"(/tmp/x/\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}\.[a-z]+)");
  for (const auto& [bytes, extension] : cases) {
    auto first = TempNameForImageStream(bytes, "/tmp/x/");
    auto second = TempNameForImageStream(bytes, "/tmp/x/");
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(first->ends_with(extension)) << *first;
    EXPECT_TRUE(std::regex_match(*first, name)) << *first;
    // Identical input still gives a different name on each call.
    EXPECT_NE(*first, *second);
  }
  // A single byte yields an error instead of a name.
  EXPECT_FALSE(TempNameForImageStream(std::vector<uint8_t>{'B'}, "/tmp/").ok());
}

}  // namespace
}  // namespace morvelo
