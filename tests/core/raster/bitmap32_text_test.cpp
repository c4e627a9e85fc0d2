#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "core/raster/bitmap32.h"
#include "core/raster/text_rasterizer.h"

namespace morvelo {
namespace {

// Every character (UTF-8 code point) is a 4 x 6 cell: a 2 x 4 block of full
// coverage with a half-covered column on its right, one pixel in from the
// cell's top-left corner. Lines are 8 pixels high.
class BlockRasterizer : public TextRasterizer {
 public:
  static int Characters(std::string_view utf8) {
    int n = 0;
    for (unsigned char ch : utf8) n += (ch & 0xC0) != 0x80;
    return n;
  }
  TextMask RenderLine(const Font&, std::string_view utf8) const override {
    TextMask mask;
    const int n = Characters(utf8);
    if (n == 0) return mask;
    mask.Width = n * 4;
    mask.Height = 4;
    mask.OffsetX = 1;
    mask.OffsetY = 1;
    mask.Coverage.assign(size_t(mask.Width * mask.Height), 0);
    for (int y = 0; y < 4; ++y) {
      for (int c = 0; c < n; ++c) {
        mask.Coverage[size_t(y * mask.Width + c * 4)] = 255;
        mask.Coverage[size_t(y * mask.Width + c * 4 + 1)] = 255;
        mask.Coverage[size_t(y * mask.Width + c * 4 + 2)] = 128;
      }
    }
    return mask;
  }
  TextExtent MeasureLine(const Font&, std::string_view utf8) const override {
    return TextExtent{Characters(utf8) * 4, 8};
  }
};

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { m_previous = SetTextRasterizer(std::make_shared<BlockRasterizer>()); }
  void TearDown() override { SetTextRasterizer(m_previous); }
  std::shared_ptr<TextRasterizer> m_previous;
};

TEST_F(TextTest, TextLandsAtItsCornerInTheFontColour) {
  Bitmap32 bitmap(20, 12);
  bitmap.FillAll(0xFFFFFFFFu);
  Rect changed;
  bitmap.SetChangeHandler([&](const Rect& r) { changed = r; });
  Font font;
  font.Color = 0x0000FF;  // red
  bitmap.SetTextFont(font);
  EXPECT_EQ(bitmap.TextFont().Color, 0x0000FF);
  bitmap.WriteText(3, 2, "朱a");  // two characters
  EXPECT_EQ(bitmap.PixelAt(4, 3), 0xFFFF0000u);
  EXPECT_EQ(bitmap.PixelAt(5, 6), 0xFFFF0000u);
  EXPECT_EQ(bitmap.PixelAt(6, 3), 0xFFFF7F7Fu);  // half over white
  EXPECT_EQ(bitmap.PixelAt(7, 3), 0xFFFFFFFFu);  // the gap between glyphs
  EXPECT_EQ(bitmap.PixelAt(8, 3), 0xFFFF0000u);  // second glyph
  EXPECT_EQ(bitmap.PixelAt(4, 7), 0xFFFFFFFFu);
  EXPECT_EQ(bitmap.PixelAt(3, 2), 0xFFFFFFFFu);
  // The line's box (8 x 8 at (3, 2)) plus one pixel.
  EXPECT_EQ(changed, (Rect{3, 2, 12, 11}));
  EXPECT_EQ(bitmap.TextLineHeight("x"), 8);
}

TEST_F(TextTest, TextOverTransparentPixelsKeepsItsColour) {
  Bitmap32 bitmap(10, 6);  // all 0x00000000
  Font font;
  font.Color = 0x00FF00;
  bitmap.SetTextFont(font);
  bitmap.WriteText(0, 0, "a");
  EXPECT_EQ(bitmap.PixelAt(1, 1), 0xFF00FF00u);
  // Half coverage: the colour itself at half alpha, not darkened.
  EXPECT_EQ(bitmap.PixelAt(3, 1), 0x8000FF00u);
  // Text cut off at the bitmap's edge is no error.
  bitmap.WriteText(8, 4, "abc");
  EXPECT_EQ(bitmap.PixelAt(9, 5), 0xFF00FF00u);
}

TEST(TextWithoutRasterizerTest, DrawsNothingAndMeasuresTheFontHeight) {
  const std::shared_ptr<TextRasterizer> previous = SetTextRasterizer(nullptr);
  Bitmap32 bitmap(4, 4);
  bitmap.WriteText(0, 0, "a");
  EXPECT_EQ(bitmap.PixelAt(0, 0), 0u);
  Font font;
  font.Size = 11;
  bitmap.SetTextFont(font);
  EXPECT_EQ(bitmap.TextLineHeight("a"), 15);  // 11 points at 96 pixels per inch
  SetTextRasterizer(previous);
}

}  // namespace
}  // namespace morvelo
