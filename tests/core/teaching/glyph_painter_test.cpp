#include "core/teaching/glyph_painter.h"

#include <gtest/gtest.h>

#include "stroke_data_fixture.h"

namespace morvelo {
namespace {

struct Coverage {
  int painted = 0;
  int outside = 0;
  uint32_t max_alpha = 0;
  Rect box{1 << 30, 1 << 30, -1, -1};
};

// Counts the pixels with any paint, and those outside `cell`.
Coverage Measure(const Bitmap32& bitmap, const Rect& cell) {
  Coverage c;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const uint32_t alpha = bitmap.PixelAt(x, y) >> 24;
      if (alpha == 0) continue;
      ++c.painted;
      c.max_alpha = std::max(c.max_alpha, alpha);
      if (!cell.Contains({x, y})) ++c.outside;
      c.box = Rect{std::min(c.box.Left, x), std::min(c.box.Top, y), std::max(c.box.Right, x + 1),
                   std::max(c.box.Bottom, y + 1)};
    }
  }
  return c;
}

TEST(GlyphPainterTest, ModelsLieInsideTheirCellInTheirColour) {
  const ColorRef light_red = RGBColor(255, 160, 160);
  GlyphPainter painter;
  for (const char* character : {"永", "中", "書", "國"}) {
    SCOPED_TRACE(character);
    const CharacterStrokes model = LoadModel(character);
    Bitmap32 bitmap(300, 200);
    const Rect cell{37, 21, 37 + 128, 21 + 128};
    const Rect changed = painter.Paint(bitmap, model, StrokeRange::All(),
                                       CellTransform(cell.Left, cell.Top, 128), light_red, 200);
    const Coverage all = Measure(bitmap, cell);
    EXPECT_EQ(all.outside, 0);
    // A character covers a good share of its cell, and the strokes overlap
    // without laying the colour twice.
    EXPECT_GT(all.painted, 128 * 128 / 10);
    EXPECT_EQ(all.max_alpha, 200u);
    EXPECT_EQ(changed, all.box);
    EXPECT_EQ(bitmap.PixelAt((all.box.Left + all.box.Right) / 2, 0), 0u);
    bool found_colour = false;
    for (int y = 0; y < bitmap.Height() && !found_colour; ++y)
      for (int x = 0; x < bitmap.Width() && !found_colour; ++x)
        found_colour = bitmap.PixelAt(x, y) == 0xC8FFA0A0u;
    EXPECT_TRUE(found_colour);

    // Strokes 0..k and stroke k alone paint parts of the whole.
    for (const StrokeRange range : {StrokeRange::Only(1), StrokeRange::Through(2)}) {
      Bitmap32 part(300, 200);
      painter.Paint(part, model, range, CellTransform(cell.Left, cell.Top, 128), light_red, 200);
      const Coverage some = Measure(part, cell);
      EXPECT_GT(some.painted, 0);
      EXPECT_LT(some.painted, all.painted);
      for (int y = 0; y < part.Height(); ++y) {
        for (int x = 0; x < part.Width(); ++x) {
          if (part.PixelAt(x, y) != 0) {
            ASSERT_NE(bitmap.PixelAt(x, y), 0u) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(GlyphPainterTest, ACellPartlyOutsideTheBitmapIsCut) {
  const CharacterStrokes model = LoadModel("永");
  Bitmap32 bitmap(50, 50);
  GlyphPainter painter;
  const Rect changed =
      painter.Paint(bitmap, model, StrokeRange::All(), CellTransform(-30, -40, 100), 0, 255);
  EXPECT_FALSE(changed.IsEmpty());
  EXPECT_GE(changed.Left, 0);
  EXPECT_LE(changed.Right, 50);
  EXPECT_TRUE(
      painter.Paint(bitmap, model, StrokeRange::Only(99), CellTransform(), 0, 255).IsEmpty());

  // On an opaque picture the model blends as ink does and the picture stays
  // opaque: red at half opacity over white.
  Bitmap32 picture(128, 128);
  picture.FillAll(0xFFFFFFFFu);
  painter.Paint(picture, model, StrokeRange::All(), CellTransform(0, 0, 128), RGBColor(255, 0, 0),
                128);
  int half_red = 0;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      EXPECT_EQ(picture.PixelAt(x, y) >> 24, 255u);
      half_red += picture.PixelAt(x, y) == 0xFFFF7F7Fu;
    }
  }
  EXPECT_GT(half_red, 500);

  // Twice at half opacity on a transparent layer: the opacities compose
  // (128 + 127 × 128 / 255 = 192) and the colour stays the model's.
  Bitmap32 layer(128, 128);
  for (int pass = 0; pass < 2; ++pass)
    painter.Paint(layer, model, StrokeRange::All(), CellTransform(0, 0, 128),
                  RGBColor(255, 160, 160), 128);
  int twice = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) twice += layer.PixelAt(x, y) == 0xC0FFA0A0u;
  EXPECT_GT(twice, 500);
}

}  // namespace
}  // namespace morvelo
