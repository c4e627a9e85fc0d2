/*
 * Tests the fixed 40-colour palette and the mapping from a numeric fill style to a brush style.
 */
#include <gtest/gtest.h>

#include "core/palettes/fill_styles.h"
#include "core/palettes/palette_colors.h"

namespace morvelo {
namespace {

TEST(PaletteColorsTest, LandmarksAndFallback) {
  EXPECT_EQ(PaletteColors.size(), 40u);
  EXPECT_EQ(PaletteColors[0], 0x000001);   // black is never 0
  EXPECT_EQ(PaletteColors[13], 0xFF0000);  // blue, the first-start colour
  EXPECT_EQ(PaletteColors[16], 0x0000FF);  // red
  EXPECT_EQ(PaletteColors[39], 0xFFFFFF);
  // ColorRef keeps blue in its high byte, as the blue and red entries show. ToColor32 swaps to
  // ARGB with full alpha, so 0xFF0000 becomes 0xFF0000FF.
  EXPECT_EQ(ToColor32(PaletteColors[13]), 0xFF0000FFu);
  // Indexes outside 0 to 39 fall back to white.
  EXPECT_EQ(PaletteColor(-1), 0xFFFFFF);
  EXPECT_EQ(PaletteColor(40), 0xFFFFFF);
  for (ColorRef c : PaletteColors) EXPECT_NE(c, 0);
}

TEST(FillStylesTest, MapsEightStylesAndIgnoresOthers) {
  const BrushStyle want[] = {
      BrushStyle::Clear,      BrushStyle::Solid,         BrushStyle::BackwardDiagonal,
      BrushStyle::Cross,      BrushStyle::DiagonalCross, BrushStyle::ForwardDiagonal,
      BrushStyle::Horizontal, BrushStyle::Vertical,
  };
  // Styles 0 to 7 map in the order of want.
  for (int s = 0; s < 8; ++s) {
    Brush brush;
    ApplyFillStyle(brush, s);
    EXPECT_EQ(brush.Style(), want[s]) << s;
  }
  // Styles out of range leave the brush's current style alone.
  for (int s : {-1, 8, 255}) {
    Brush brush;
    brush.SetStyle(BrushStyle::Cross);
    ApplyFillStyle(brush, s);
    EXPECT_EQ(brush.Style(), BrushStyle::Cross) << s;
  }
  // Colour after a clear style turns it solid; style after colour wins.
  Brush brush;
  // Setting a colour on a clear brush turns it solid, and applying style 0 afterwards clears it
  // again.
  ApplyFillStyle(brush, 0);
  brush.SetColor(0x0000FF);
  EXPECT_EQ(brush.Style(), BrushStyle::Solid);
  ApplyFillStyle(brush, 0);
  EXPECT_EQ(brush.Style(), BrushStyle::Clear);
}

}  // namespace
}  // namespace morvelo
