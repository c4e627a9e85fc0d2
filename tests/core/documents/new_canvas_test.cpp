/*
 * Checks that BuildNewCanvas turns the options into a canvas and a work header for each background
 * mode. The header keeps the sizes that were asked for, while the canvas may take another size.
 * Sizes below one are raised to one, and sizes far too large are refused.
 */
#include "core/documents/new_canvas.h"

#include <gtest/gtest.h>

namespace morvelo {
namespace {

TEST(NewCanvas, EachModeBuildsItsCanvasAndHeader) {
  struct Case {
    uint8_t mode;
    int width, height;
    const char* size_text;
    uint32_t background_alpha;  // of the background layer's pixel (0, 0)
  };
  // With the grid mode the canvas becomes 820 by 420 although 300 by 200 was asked, and its size
  // text reads 420x820. The plain and stele modes keep 300 by 200.
  const Case cases[] = {
      {kBackgroundPlain, 300, 200, "画布：300x200", 0},
      {kBackgroundGrid, 820, 420, "画布：420x820", 255},
      {kBackgroundStele, 300, 200, "画布：300x200", 0},
  };
  for (const Case& c : cases) {
    NewCanvasOptions options;
    options.Name = "新作品";
    options.Width = 300;
    options.Height = 200;
    options.BackgroundMode = c.mode;
    CanvasModel canvas;
    auto made = BuildNewCanvas(options, canvas);
    ASSERT_TRUE(made.ok()) << made.error().message;
    EXPECT_EQ(canvas.Width(), c.width);
    EXPECT_EQ(canvas.Height(), c.height);
    EXPECT_EQ(made->Plan.SizeText, c.size_text);
    // The top byte of the 32-bit pixel is its alpha. The grid background is opaque at (0, 0), and
    // the plain and stele backgrounds are transparent there.
    EXPECT_EQ(canvas.BackgroundLayer().Bitmap().PixelAt(0, 0) >> 24, c.background_alpha);
    // The size boxes' values are kept in the header, not the grid's size.
    EXPECT_EQ(made->Header.CanvasWidth, 300);
    EXPECT_EQ(made->Header.BackgroundMode, c.mode);
    EXPECT_EQ(made->Header.GridRows, 4);
    EXPECT_EQ(made->Header.FormatMark, 0);
    EXPECT_EQ(made->Header.WorkNameUtf8(), "新作品");
  }
}

TEST(NewCanvas, SizeBelowOneBecomesOneAndAbsurdSizesAreRefused) {
  CanvasModel canvas;
  NewCanvasOptions options;
  options.Width = 0;
  options.Height = -3;
  auto made = BuildNewCanvas(options, canvas);
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(canvas.Width(), 1);
  EXPECT_EQ(canvas.Height(), 1);
  // The refused call must leave the canvas untouched, so it still holds the 1 by 1 size from the
  // first call.
  options.Width = 1000000;
  EXPECT_FALSE(BuildNewCanvas(options, canvas).ok());
  EXPECT_EQ(canvas.Width(), 1);  // left as it was
}

}  // namespace
}  // namespace morvelo
