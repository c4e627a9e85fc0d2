/*
 * Builds Regions from rectangles, ellipses, polygons, pies and chords, combines them, and checks
 * them through Contains, PixelCount, Bounds and equality. Picture draws a region as text so a
 * whole shape can be compared at once. The tests fix the edge rules: right and bottom edges are
 * left out, pies sweep counter-clockwise, even stroke widths reach one row further up, and line
 * pixels stop before the end point.
 */
#include "core/raster/region.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvelo {
namespace {

// The region drawn as rows of '#' and '.' over the given rectangle.
std::string Picture(const Region& region, const Rect& area) {
  std::string out;
  // Rows run from Top to Bottom - 1 and columns from Left to Right - 1, matching Rect's exclusive
  // right and bottom edges.
  for (int y = area.Top; y < area.Bottom; ++y) {
    for (int x = area.Left; x < area.Right; ++x) out += region.Contains(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(RegionTest, CombinesRectanglesByEachOperation) {
  const Region a = Region::FromRect({0, 0, 4, 4});
  const Region b = Region::FromRect({2, 2, 6, 6});
  struct Case {
    RegionOp op;
    size_t pixels;
    bool has_00, has_22, has_55;
  };
  // a and b are 4×4 squares sharing a 2×2 corner: the union is 16 + 16 - 4 = 28, the intersection
  // 4, the xor 28 - 4 = 24, and a minus b 16 - 4 = 12.
  for (const Case& c : {Case{RegionOp::Union, 28, true, true, true},
                        Case{RegionOp::Intersect, 4, false, true, false},
                        Case{RegionOp::Xor, 24, true, false, true},
                        Case{RegionOp::Subtract, 12, true, false, false}}) {
    const Region r = Region::Combine(a, b, c.op);
    EXPECT_EQ(r.PixelCount(), c.pixels) << int(c.op);
    EXPECT_EQ(r.Contains(0, 0), c.has_00) << int(c.op);
    EXPECT_EQ(r.Contains(2, 2), c.has_22) << int(c.op);
    EXPECT_EQ(r.Contains(5, 5), c.has_55) << int(c.op);
  }
  // Adjacent spans merge, so a union of touching halves equals the whole.
  EXPECT_EQ(Region::Combine(Region::FromRect({0, 0, 2, 3}), Region::FromRect({2, 0, 5, 3}),
                            RegionOp::Union),
            Region::FromRect({0, 0, 5, 3}));
}

TEST(RegionTest, EllipseFillsItsRectangleSymmetrically) {
  const Region e = Region::FromEllipse({0, 0, 10, 6});
  EXPECT_EQ(e.Bounds(), (Rect{0, 0, 10, 6}));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) {
      // In a 10×6 box, column x mirrors 9 - x and row y mirrors 5 - y.
      EXPECT_EQ(e.Contains(x, y), e.Contains(9 - x, y)) << x << "," << y;
      EXPECT_EQ(e.Contains(x, y), e.Contains(x, 5 - y)) << x << "," << y;
    }
  }
  EXPECT_FALSE(e.Contains(0, 0));
  EXPECT_TRUE(e.Contains(0, 2));
}

TEST(RegionTest, PolygonLeavesItsRightAndBottomEdgesOut) {
  const std::vector<Point> square = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  // The vertices at x = 4 and y = 3 land on the rectangle's exclusive edges.
  EXPECT_EQ(Region::FromPolygon(square, FillRule::Alternate), Region::FromRect({0, 0, 4, 3}));
  const std::vector<Point> triangle = {{0, 0}, {6, 0}, {0, 6}};
  EXPECT_EQ(Picture(Region::FromPolygon(triangle, FillRule::Alternate), {0, 0, 6, 6}),
            "######\n"
            "#####.\n"
            "####..\n"
            "###...\n"
            "##....\n"
            "#.....\n");
}

TEST(RegionTest, FillRulesDifferOnlyWhereTheOutlineWindsTwice) {
  // Two overlapping squares drawn as one outline in the same direction.
  const std::vector<Point> loops = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0},
                                    {2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
  const Region alternate = Region::FromPolygon(loops, FillRule::Alternate);
  const Region winding = Region::FromPolygon(loops, FillRule::Winding);
  // Point (3, 3) lies inside both loops, winding number 2: even, so out under Alternate, but
  // non-zero, so in under Winding.
  EXPECT_FALSE(alternate.Contains(3, 3));
  EXPECT_TRUE(winding.Contains(3, 3));
  EXPECT_TRUE(alternate.Contains(1, 1));
  EXPECT_TRUE(alternate.Contains(7, 7));
}

TEST(RegionTest, BoundaryIsTheOutermostRing) {
  EXPECT_EQ(Picture(Region::FromRect({1, 1, 5, 4}).Boundary(), {0, 0, 6, 5}),
            "......\n"
            ".####.\n"
            ".#..#.\n"
            ".####.\n"
            "......\n");
}

TEST(RegionTest, PieTakesTheCounterClockwiseSweep) {
  // From the top to the bottom counter-clockwise is the left half.
  const Rect box{0, 0, 11, 11};
  // (5, 0) is the top of the box and (5, 11) its bottom; swapping them gives the other half.
  const Region left = Region::FromPie(box, {5, 0}, {5, 11});
  EXPECT_TRUE(left.Contains(1, 5));
  EXPECT_FALSE(left.Contains(9, 5));
  const Region right = Region::FromPie(box, {5, 11}, {5, 0});
  EXPECT_TRUE(right.Contains(9, 5));
  EXPECT_FALSE(right.Contains(1, 5));
  // Together the halves make the whole ellipse.
  const Region both = Region::Combine(left, right, RegionOp::Union);
  EXPECT_EQ(both, Region::FromEllipse(box));
  // Three quarters: everything but the lower right quarter.
  const Region three = Region::FromPie(box, {11, 5}, {5, 11});
  EXPECT_TRUE(three.Contains(8, 2));
  EXPECT_TRUE(three.Contains(2, 8));
  EXPECT_FALSE(three.Contains(8, 8));
  const Region quarter = Region::FromPie(box, {5, 11}, {11, 5});
  EXPECT_TRUE(quarter.Contains(8, 8));
  EXPECT_FALSE(quarter.Contains(2, 8));
  // From (0, 5) counter-clockwise to (11, 5) runs through the bottom, so the chord keeps the lower
  // half.
  const Region chord = Region::FromChord(box, {0, 5}, {11, 5});
  EXPECT_TRUE(chord.Contains(5, 9));  // lower half
  EXPECT_FALSE(chord.Contains(5, 1));
}

TEST(RegionTest, WideSegmentsCoverTheirWidthInRows) {
  // Even widths reach one row further up than down.
  struct Case {
    int width, top, bottom;
  };
  // Width 1 covers row 5; width 2 covers rows 4–5; width 3 covers rows 4–6; width 4 covers rows
  // 3–6.
  for (const Case& c : {Case{1, 5, 6}, Case{2, 4, 6}, Case{3, 4, 7}, Case{4, 3, 7}}) {
    const Region flat = StrokeSegment({2, 5}, {12, 5}, c.width, false);
    EXPECT_EQ(flat.Bounds(), (Rect{2, c.top, 12, c.bottom})) << c.width;
    const Region round = StrokeSegment({2, 5}, {12, 5}, c.width, true);
    EXPECT_EQ(round.Bounds().Top, c.top) << c.width;
    // With width 5, half the width is 2 pixels, so a round-capped segment from x 10 to 20 covers
    // columns 8 to 22 and Right is 23.
    EXPECT_EQ(round.Bounds().Bottom, c.bottom) << c.width;
  }
  // Round caps reach past both ends by half the width.
  EXPECT_EQ(StrokeSegment({10, 10}, {20, 10}, 5, true).Bounds(), (Rect{8, 8, 23, 13}));
}

TEST(RegionTest, LinePixelsLeaveTheEndOut) {
  EXPECT_EQ(LinePixels({0, 0}, {3, 0}), (std::vector<Point>{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_TRUE(LinePixels({4, 4}, {4, 4}).empty());
  // The longer axis has 4 steps, one pixel each, with the end point left out.
  EXPECT_EQ(LinePixels({0, 0}, {-2, 4}).size(), 4u);
}

}  // namespace
}  // namespace morvelo
