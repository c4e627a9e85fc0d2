/*
 * Tests CheckCanvasSize, which raises sides below 1 to 1 and refuses a side or an area that is too
 * large. When it succeeds, it returns the corrected width and height.
 */
#include "core/canvas/canvas_size.h"

#include <gtest/gtest.h>

namespace morvelo {
namespace {

TEST(CanvasSizeTest, SidesBelowOneBecomeOneAndTooLargeIsRefused) {
  struct Case {
    int w, h;
    bool ok;
    int want_w, want_h;
  };
  // 8192 x 8192 passes while 8192 x 8193 fails on area alone. A 1 x 2^30 canvas is refused as
  // well.
  const Case cases[] = {
      {0, 0, true, 1, 1},
      {-5, 7, true, 1, 7},
      {800, 600, true, 800, 600},
      {kMaxCanvasSide, 4096, true, kMaxCanvasSide, 4096},
      {8192, 8192, true, 8192, 8192},
      {8192, 8193, false, 0, 0},  // area
      {kMaxCanvasSide, kMaxCanvasSide, false, 0, 0},
      {kMaxCanvasSide + 1, 1, false, 0, 0},
      {1, 1 << 30, false, 0, 0},
  };
  for (const Case& c : cases) {
    auto size = CheckCanvasSize(c.w, c.h);
    ASSERT_EQ(size.ok(), c.ok) << c.w << "x" << c.h;
    if (c.ok) {
      EXPECT_EQ(size->Width, c.want_w);
      EXPECT_EQ(size->Height, c.want_h);
    } else {
      EXPECT_NE(size.error().message.find("16384"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace morvelo
