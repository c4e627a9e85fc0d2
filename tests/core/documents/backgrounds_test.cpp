#include "core/documents/backgrounds.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvelo {
namespace {

constexpr ColorRef kLine = 0x0000FF;  // red

// The columns of row `y` that hold the line colour.
std::vector<int> LineColumns(const Bitmap32& layer, int y) {
  std::vector<int> columns;
  for (int x = 0; x < layer.Width(); ++x)
    if (layer.PixelAt(x, y) == ToColor32(kLine)) columns.push_back(x);
  return columns;
}

TEST(SteleBackground, VerticalLinesWithSpacing100EndOnTheFrame) {
  Bitmap32 layer(1024, 768);
  DrawSteleBackground(layer, kSteleVertical, 1024, kLine, 100, 768);
  EXPECT_EQ(layer.DrawMode(), DrawMode::Blend);
  EXPECT_EQ(layer.PixelAt(0, 0) >> 24, 0u);  // transparent between the lines
  EXPECT_EQ(layer.OuterColor(), layer.PixelAt(0, 0));
  // Frame (10, 10)-(1010, 710) drawn one pixel right and down.
  // The top side covers columns 11-1010; the right side adds 1011.
  EXPECT_EQ(LineColumns(layer, 11).size(), 1001u);
  EXPECT_EQ(LineColumns(layer, 11).back(), 1011);
  EXPECT_EQ(LineColumns(layer, 711).size(), 1000u);
  EXPECT_TRUE(LineColumns(layer, 712).empty());
  std::vector<int> expected = {11};
  for (int x = 110; x <= 1010; x += 100) expected.push_back(x + 1);
  EXPECT_EQ(LineColumns(layer, 300), expected);  // none in the right margin
}

TEST(SteleBackground, Spacing101LeavesOneLineInTheRightMargin) {
  Bitmap32 layer(1024, 768);
  DrawSteleBackground(layer, kSteleVertical, 1024, kLine, 101, 768);
  std::vector<int> expected = {11};
  for (int k = 1; k <= 9; ++k) expected.push_back(10 + 101 * k + 1);
  expected.push_back(1021);
  EXPECT_EQ(LineColumns(layer, 300), expected);
  EXPECT_EQ(expected[9], 920);  // the ninth line lies on the frame's right side
}

TEST(SteleBackground, HorizontalAndBothLayouts) {
  Bitmap32 layer(300, 250);
  DrawSteleBackground(layer, kSteleHorizontal, 300, kLine, 50, 250);
  // Frame right at 10 + 280 - 30 = 260, bottom at 10 + 230 - 30 = 210;
  // horizontal lines at rows 61, 111, 161, each also crossing the frame's
  // right side at column 261; the last one is the frame's bottom.
  for (int y : {61, 111, 161}) EXPECT_EQ(LineColumns(layer, y).size(), 251u) << y;
  EXPECT_EQ(LineColumns(layer, 211).size(), 250u);
  EXPECT_TRUE(LineColumns(layer, 212).empty());
  EXPECT_EQ(LineColumns(layer, 100), (std::vector<int>{11, 261}));
  DrawSteleBackground(layer, kSteleBoth, 300, kLine, 50, 250);
  EXPECT_EQ(LineColumns(layer, 100), (std::vector<int>{11, 61, 111, 161, 211, 261}));
}

// A spacing of 0 (a damaged work) has no lines to space: the frame alone,
// over the whole canvas, in every layout.
TEST(SteleBackground, SpacingZeroDrawsTheFrameOnly) {
  for (int layout : {kSteleVertical, kSteleHorizontal, kSteleBoth}) {
    SCOPED_TRACE(layout);
    Bitmap32 layer(300, 250);
    DrawSteleBackground(layer, layout, 300, kLine, 0, 250);
    EXPECT_EQ(LineColumns(layer, 100), (std::vector<int>{11, 291}));
    EXPECT_EQ(LineColumns(layer, 11).size(), 281u);
    EXPECT_EQ(LineColumns(layer, 241).size(), 280u);  // the right side stops above it
    EXPECT_TRUE(LineColumns(layer, 242).empty());
  }
}

// The work header names the background: nothing for a plain work, else the
// grid or the stele lines as the header gives them.
TEST(HeaderBackground, DrawsWhatTheHeaderNames) {
  WorkFileHeader header;
  header.CanvasWidth = 240;
  header.CanvasHeight = 140;
  header.GridRows = 1;
  header.GridColumns = 2;
  header.GridCellSize = 100;
  header.GridColor = kLine;
  header.SteleLayout = kSteleVertical;
  header.SteleSpacing = 50;
  header.SteleColor = kLine;
  struct Case {
    uint8_t mode;
    std::vector<int> row_50;  // line columns on row 50
  };
  const Case cases[] = {
      {kBackgroundPlain, {}},
      // Sides, the two diagonals and the middle of each of the two cells.
      {kBackgroundGrid, {11, 12, 50, 60, 70, 111, 112, 150, 160, 170, 211, 212}},
      {kBackgroundStele, {11, 61, 111, 161, 211}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    header.BackgroundMode = c.mode;
    Bitmap32 layer(240, 140);
    DrawHeaderBackground(layer, header);
    EXPECT_EQ(LineColumns(layer, 50), c.row_50);
  }
}

TEST(GridBackground, BorderColumnsAndLayerSettings) {
  const int width = 8 * 100 + 20;
  const int height = 4 * 100 + 20;
  Bitmap32 layer(width, height);
  DrawGridBackground(layer, 4, 8, 100, kLine);
  EXPECT_EQ(layer.MasterAlpha(), 80u);
  EXPECT_EQ(layer.DrawMode(), DrawMode::Blend);
  EXPECT_EQ(layer.PixelAt(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(layer.OuterColor(), 0xFFFFFFFFu);
  // Row 35 of the first cell row crosses: the sides (2 pixels each, shared by
  // neighbours), the diagonals at 35 and 85 of each cell, the middle at 60.
  const std::vector<int> row = LineColumns(layer, 35);
  EXPECT_EQ(std::vector<int>(row.begin(), row.begin() + 2), (std::vector<int>{11, 12}));
  EXPECT_EQ(std::vector<int>(row.end() - 2, row.end()), (std::vector<int>{width - 9, width - 8}));
  EXPECT_EQ(layer.PixelAt(10, 35), 0xFFFFFFFFu);
  EXPECT_EQ(layer.PixelAt(13, 35), 0xFFFFFFFFu);
  EXPECT_EQ(layer.PixelAt(width - 7, 35), 0xFFFFFFFFu);
  for (int x : {35, 60, 85, 111, 112}) EXPECT_EQ(layer.PixelAt(x, 35), ToColor32(kLine)) << x;
  // Rows likewise: the top side on rows 11 and 12, the bottom on height-9, -8.
  for (int y : {11, 12, height - 9, height - 8})
    EXPECT_EQ(layer.PixelAt(50, y), ToColor32(kLine)) << y;
  for (int y : {10, 13, height - 10, height - 7}) EXPECT_EQ(layer.PixelAt(50, y), 0xFFFFFFFFu) << y;
}

}  // namespace
}  // namespace morvelo
