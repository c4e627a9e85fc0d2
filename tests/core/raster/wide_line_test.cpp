#include "core/raster/wide_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/raster/bitmap32.h"

namespace morvelo {
namespace {

constexpr Color32 kWhite = 0xFFFFFFFFu;
constexpr Color32 kBlack = 0xFF000000u;

// Coverage of every pixel by a polygon under the non-zero rule, computed
// independently of the rasteriser: 256 sub-rows per pixel row, and on each
// sub-row the exact horizontal extent of the inside, shared out over the
// pixels it overlaps. The error per pixel is far below 1/255.
std::vector<double> ReferenceCoverage(const FixedPointList& polygon, int width, int height) {
  constexpr int kSubRows = 256;
  std::vector<double> coverage(size_t(width) * size_t(height), 0.0);
  const size_t n = polygon.size();
  struct Crossing {
    double x;
    int winding;
  };
  std::vector<Crossing> crossings;
  for (int py = 0; py < height; ++py) {
    for (int j = 0; j < kSubRows; ++j) {
      const double y = py + (j + 0.5) / kSubRows;
      crossings.clear();
      for (size_t i = 0; i < n; ++i) {
        const double ax = FromFixed(polygon[i].X), ay = FromFixed(polygon[i].Y);
        const double bx = FromFixed(polygon[(i + 1) % n].X), by = FromFixed(polygon[(i + 1) % n].Y);
        if (ay == by) continue;
        const double lo = std::min(ay, by), hi = std::max(ay, by);
        if (y < lo || y >= hi) continue;
        crossings.push_back({ax + (y - ay) * (bx - ax) / (by - ay), by > ay ? 1 : -1});
      }
      std::sort(crossings.begin(), crossings.end(),
                [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
      int winding = 0;
      for (size_t k = 0; k + 1 < crossings.size(); ++k) {
        winding += crossings[k].winding;
        if (winding == 0) continue;
        const double x0 = std::max(crossings[k].x, 0.0);
        const double x1 = std::min(crossings[k + 1].x, double(width));
        for (int px = int(std::floor(x0)); px < width && px < x1; ++px) {
          const double overlap = std::min(x1, px + 1.0) - std::max(x0, double(px));
          if (overlap > 0) coverage[size_t(py) * width + px] += overlap / kSubRows;
        }
      }
    }
  }
  return coverage;
}

// Distance from p to the segment a-b.
double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Black ink on opaque white: each pixel's red is 255 - the blended alpha, so
// the alpha the filler used can be read back exactly.
TEST(Line32, RoundCapFillMatchesExactAreaCoverage) {
  struct Case {
    double cx, cy;  // centre of the segment
    double length;
  };
  const Case placements[] = {{64.3, 64.7, 30.0}, {2.25, 3.5, 18.0}, {60.0, 60.0, 4.5}};
  const float widths[] = {0.4f, 2.0f, 4.0f, 8.6f, 20.0f, 50.0f};
  const double angles[] = {0.0, 17.0, 45.0, 90.0, 133.0, 201.5};
  constexpr int kSize = 128;
  WideLine line;
  line.SetEndStyle(LineEndStyle::Round);
  for (const Case& place : placements) {
    for (float width : widths) {
      for (double angle : angles) {
        const double rad = angle * std::numbers::pi / 180.0;
        const double hx = std::cos(rad) * place.length / 2, hy = std::sin(rad) * place.length / 2;
        const double ax = place.cx - hx, ay = place.cy - hy, bx = place.cx + hx, by = place.cy + hy;
        const FixedPoint points[] = {MakeFixedPoint(ax, ay), MakeFixedPoint(bx, by)};
        line.SetLinePoints(points);
        Bitmap32 bitmap(kSize, kSize);
        bitmap.FillAll(kWhite);
        line.DrawWideLine(&bitmap, kBlack, width, 0);

        const FixedPointList outline = line.WideLineOutline(0);
        // The outline is the capsule: every point at half the (clamped) width
        // from the segment.
        const double h = std::clamp(width, 1.0f, 50.0f) / 2.0;
        for (const FixedPoint& p : outline) {
          ASSERT_NEAR(DistanceToSegment(FromFixed(p.X), FromFixed(p.Y), FromFixed(points[0].X),
                                        FromFixed(points[0].Y), FromFixed(points[1].X),
                                        FromFixed(points[1].Y)),
                      h, 1e-4);
        }
        const std::vector<double> expected = ReferenceCoverage(outline, kSize, kSize);
        int worst = 0;
        for (int y = 0; y < kSize; ++y) {
          for (int x = 0; x < kSize; ++x) {
            const int got = 255 - int((bitmap.PixelAt(x, y) >> 16) & 0xFF);
            const int want = int(std::lround(expected[size_t(y) * kSize + x] * 255));
            worst = std::max(worst, std::abs(got - want));
          }
        }
        EXPECT_LE(worst, 1) << "width " << width << " angle " << angle << " centre " << place.cx
                            << "," << place.cy;
      }
    }
  }
}

TEST(Line32, CapPointCountsFollowTheHalfWidth) {
  struct Case {
    float width;
    int cap_points;
  };
  const Case cases[] = {{0.4f, 6},   {2.0f, 6},   {8.5f, 6},  {8.6f, 7},
                        {20.0f, 10}, {50.0f, 16}, {80.0f, 16}};
  WideLine line;
  line.SetEndStyle(LineEndStyle::Round);
  const FixedPoint points[] = {MakeFixedPoint(5, 5), MakeFixedPoint(40, 20)};
  line.SetLinePoints(points);
  for (const Case& c : cases) {
    // Two caps plus the two points of each side.
    EXPECT_EQ(line.WideLineOutline(c.width).size(), size_t(2 * c.cap_points + 4))
        << "width " << c.width;
  }
}

TEST(Line32, WidthIsClampedAndZeroKeepsThePreviousWidth) {
  WideLine line;
  const FixedPoint points[] = {MakeFixedPoint(5, 5), MakeFixedPoint(40, 5)};
  line.SetLinePoints(points);
  Bitmap32 bitmap(64, 64);
  struct Step {
    float width_passed;
    float width_after;
  };
  const Step steps[] = {{0.4f, 1.0f}, {7.0f, 7.0f}, {0.0f, 7.0f}, {-3.0f, 7.0f}, {80.0f, 50.0f}};
  for (const Step& s : steps) {
    line.DrawWideLine(&bitmap, kBlack, s.width_passed, 0);
    EXPECT_EQ(line.Width(), s.width_after) << "passed " << s.width_passed;
  }
}

TEST(Line32, OutlineExtentsForEachEndStyle) {
  // A horizontal line from (0, 10) to (10, 10), width 4. Six cap points
  // 36 degrees apart leave the tip of a round cap between two of them, at
  // 2 cos 18 = 1.902 from the end point.
  struct Case {
    LineEndStyle style;
    double left, right, tolerance;
    size_t points;
  };
  const Case cases[] = {{LineEndStyle::Round, -1.902, 11.902, 1e-3, 2 * 6 + 4},
                        {LineEndStyle::Square, -2, 12, 1e-4, 8},
                        {LineEndStyle::Flat, 0, 10, 1e-4, 4}};
  for (const Case& c : cases) {
    WideLine line;
    line.SetEndStyle(c.style);
    const FixedPoint points[] = {MakeFixedPoint(0, 10), MakeFixedPoint(10, 10)};
    line.SetLinePoints(points);
    const FixedPointList outline = line.WideLineOutline(4);
    ASSERT_EQ(outline.size(), c.points);
    double min_x = 1e9, max_x = -1e9, min_y = 1e9, max_y = -1e9;
    for (const FixedPoint& p : outline) {
      min_x = std::min(min_x, FromFixed(p.X));
      max_x = std::max(max_x, FromFixed(p.X));
      min_y = std::min(min_y, FromFixed(p.Y));
      max_y = std::max(max_y, FromFixed(p.Y));
    }
    EXPECT_NEAR(min_x, c.left, c.tolerance);
    EXPECT_NEAR(max_x, c.right, c.tolerance);
    EXPECT_NEAR(min_y, 8, 1e-4);
    EXPECT_NEAR(max_y, 12, 1e-4);
  }
}

// A closed line is a ring: its outer and inner contours wind in opposite
// senses, so the middle stays empty; the mitred corners reach the full square.
TEST(Line32, ClosedLineDrawsARing) {
  WideLine line;
  line.SetEndStyle(LineEndStyle::Closed);
  const FixedPoint points[] = {MakeFixedPoint(10, 10), MakeFixedPoint(40, 10),
                               MakeFixedPoint(40, 40), MakeFixedPoint(10, 40)};
  line.SetLinePoints(points);
  Bitmap32 bitmap(50, 50);
  bitmap.FillAll(kWhite);
  line.DrawWideLine(&bitmap, kBlack, 4, 0);
  struct Probe {
    int x, y;
    Color32 color;
  };
  const Probe probes[] = {{25, 25, kWhite}, {13, 25, kWhite}, {11, 25, kBlack},
                          {8, 25, kBlack},  {7, 25, kWhite},  {25, 41, kBlack},
                          {8, 8, kBlack},   {41, 41, kBlack}, {42, 42, kWhite}};
  for (const Probe& p : probes) {
    EXPECT_EQ(bitmap.PixelAt(p.x, p.y), p.color) << p.x << "," << p.y;
  }
}

TEST(Line32, EqualPointsDrawNothing) {
  WideLine line;
  line.SetEndStyle(LineEndStyle::Round);
  const FixedPoint points[] = {MakeFixedPoint(7, 7), MakeFixedPoint(7, 7)};
  line.SetLinePoints(points);
  EXPECT_EQ(line.LinePoints().size(), 1u);
  EXPECT_TRUE(line.WideLineOutline(10).empty());
  Bitmap32 bitmap(16, 16);
  bitmap.FillAll(kWhite);
  int reports = 0;
  bitmap.SetChangeHandler([&](const Rect&) { ++reports; });
  line.DrawWideLine(&bitmap, kBlack, 10, 0);
  EXPECT_EQ(reports, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(bitmap.PixelAt(x, y), kWhite);
}

TEST(Line32, DrawReportsTheTouchedRectangle) {
  WideLine line;
  line.SetEndStyle(LineEndStyle::Round);
  const FixedPoint points[] = {MakeFixedPoint(10, 10), MakeFixedPoint(20, 10)};
  line.SetLinePoints(points);
  Bitmap32 bitmap(64, 64);
  std::vector<Rect> reports;
  bitmap.SetChangeHandler([&](const Rect& r) { reports.push_back(r); });
  line.DrawWideLine(&bitmap, kBlack, 4, 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (Rect{8, 8, 22, 12}));
}

// Partly transparent ink blends by the bitmap rule: full coverage uses the
// colour's own alpha, and the alpha byte of the destination is kept.
TEST(Line32, PartlyTransparentInkBlendsByTheBitmapRule) {
  WideLine line;
  line.SetEndStyle(LineEndStyle::Flat);
  const FixedPoint points[] = {MakeFixedPoint(0, 5), MakeFixedPoint(10, 5)};
  line.SetLinePoints(points);
  Bitmap32 bitmap(10, 10);
  bitmap.FillAll(kWhite);
  line.DrawWideLine(&bitmap, MakeColor32(0, 0, 0, 80), 4, 0);
  EXPECT_EQ(bitmap.PixelAt(5, 4), 0xFFAFAFAFu);  // 255 - mul(80, 255) = 175
  EXPECT_EQ(bitmap.PixelAt(5, 2), kWhite);
}

// Non-zero rule: overlapping contours of the same sense count once, a contour
// of the opposite sense inside another leaves a hole.
TEST(PolygonFiller, NonZeroWindingOfSeveralContours) {
  auto square = [](double l, double t, double r, double b, bool clockwise) {
    PolygonContour c{{l, t}, {r, t}, {r, b}, {l, b}};
    if (!clockwise) std::reverse(c.begin(), c.end());
    return c;
  };
  struct Case {
    const char* name;
    std::vector<PolygonContour> contours;
    Color32 inside_overlap;  // pixel (5, 5)
  };
  const Case cases[] = {
      {"same sense", {square(2, 2, 8, 8, true), square(4, 4, 10, 10, true)}, kBlack},
      {"hole", {square(2, 2, 10, 10, true), square(4, 4, 7, 7, false)}, kWhite},
  };
  for (const Case& c : cases) {
    Bitmap32 bitmap(12, 12);
    bitmap.FillAll(kWhite);
    PolygonFiller filler;
    const PixelTarget target{bitmap.Bits(), 12, 12, 12};
    filler.Fill(target, c.contours, kBlack);
    EXPECT_EQ(bitmap.PixelAt(5, 5), c.inside_overlap) << c.name;
    EXPECT_EQ(bitmap.PixelAt(3, 3), kBlack) << c.name;
    EXPECT_EQ(bitmap.PixelAt(0, 0), kWhite) << c.name;
  }
}

// Simple but non-convex polygons (stars with many crossings per row), some
// reaching past every side of the bitmap: the coverage is exact there too.
TEST(PolygonFiller, StarsMatchExactAreaCoverage) {
  constexpr int kSize = 48;
  struct Star {
    double cx, cy, outer, inner;
    int spikes;
  };
  const Star stars[] = {{24.3, 23.8, 20, 6, 7},    {3.1, 40.6, 25, 10.5, 5},
                        {45.7, 2.2, 30, 4, 9},     {24, 24, 60, 20, 11},
                        {10.5, 10.5, 3.3, 1.1, 4}, {30.2, 12.9, 0.8, 0.3, 3}};
  PolygonFiller filler;
  for (const Star& star : stars) {
    PolygonContour contour;
    FixedPointList fixed;
    for (int k = 0; k < 2 * star.spikes; ++k) {
      const double r = k % 2 ? star.inner : star.outer;
      const double a = k * std::numbers::pi / star.spikes + 0.37;
      fixed.push_back(MakeFixedPoint(star.cx + r * std::cos(a), star.cy + r * std::sin(a)));
      contour.push_back({FromFixed(fixed.back().X), FromFixed(fixed.back().Y)});
    }
    Bitmap32 bitmap(kSize, kSize);
    bitmap.FillAll(kWhite);
    filler.Fill({bitmap.Bits(), kSize, kSize, kSize}, contour, kBlack);
    const std::vector<double> expected = ReferenceCoverage(fixed, kSize, kSize);
    int worst = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const int got = 255 - int((bitmap.PixelAt(x, y) >> 16) & 0xFF);
        worst = std::max(worst,
                         std::abs(got - int(std::lround(expected[size_t(y) * kSize + x] * 255))));
      }
    }
    EXPECT_LE(worst, 1) << "star at " << star.cx << "," << star.cy;
  }
}

TEST(OutlineShadow, FadesThroughTheProgramsAlphaSequence) {
  // A two-point open outline along a pixel row: every sample lands on a whole
  // pixel, so each of the five copies writes its alpha undiluted on its own
  // row.
  Bitmap32 bitmap(32, 32);
  bitmap.FillAll(kWhite);
  const FixedPoint polygon[] = {MakeFixedPoint(10, 10), MakeFixedPoint(20, 10)};
  DrawOutlineShadow(bitmap, polygon, 5, 5, 0, kBlack, false, false);
  const int expected_alpha[] = {255, 138, 72, 35, 13};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(255 - int((bitmap.PixelAt(15, 10 + i) >> 16) & 0xFF), expected_alpha[i])
        << "copy " << i;
    EXPECT_EQ(bitmap.PixelAt(10 + i - 1, 10 + i), kWhite) << "copy " << i;  // starts at its offset
    EXPECT_NE(bitmap.PixelAt(10 + i, 10 + i), kWhite) << "copy " << i;
    EXPECT_EQ(bitmap.PixelAt(20 + i, 10 + i), kWhite) << "copy " << i;  // end point left out
  }
  EXPECT_EQ(bitmap.PixelAt(15, 15), kWhite);
}

TEST(OutlineShadow, NothingForNoOffsetOrNoPoints) {
  Bitmap32 bitmap(8, 8);
  bitmap.FillAll(kWhite);
  const FixedPoint polygon[] = {MakeFixedPoint(1, 1), MakeFixedPoint(6, 1), MakeFixedPoint(6, 6)};
  DrawOutlineShadow(bitmap, polygon, 0, 0, 0, kBlack, true, false);
  DrawOutlineShadow(bitmap, {}, 5, 5, 0, kBlack, true, false);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(bitmap.PixelAt(x, y), kWhite);
}

}  // namespace
}  // namespace morvelo
