#include "core/raster/device_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/raster/bitmap32.h"
#include "core/raster/canvas_utils.h"

namespace morvelo {
namespace {

constexpr Color32 kBlack = 0xFF000000u;
constexpr ColorRef kRed = 0x0000FF;  // ColorRef: red in the low byte
constexpr Color32 kRed32 = 0xFFFF0000u;

// A bitmap filled with one colour that records the rectangles it reports.
struct Canvas {
  Bitmap32 bitmap;
  std::vector<Rect> changes;

  Canvas(int w, int h, Color32 fill) : bitmap(w, h) {
    bitmap.FillAll(fill);
    bitmap.SetChangeHandler([this](const Rect& r) { changes.push_back(r); });
  }
  DeviceCanvas& dc() { return bitmap.Canvas(); }
  Color32 At(int x, int y) const { return bitmap.PixelAt(x, y); }
  // '#' where the pixel is `ink`, '.' where it is anything else.
  std::string Picture(Color32 ink) const {
    std::string out;
    for (int y = 0; y < bitmap.Height(); ++y) {
      for (int x = 0; x < bitmap.Width(); ++x) out += At(x, y) == ink ? '#' : '.';
      out += '\n';
    }
    return out;
  }
  std::vector<Color32> Pixels() const {
    return std::vector<Color32>(bitmap.Bits(), bitmap.Bits() + bitmap.Width() * bitmap.Height());
  }
};

TEST(DeviceCanvasTest, OnePixelRectangleOutlinesLeftToRightMinusOne) {
  Canvas c(7, 6, kBlack);
  c.dc().Pen().SetColor(kRed);
  c.dc().Brush().SetStyle(BrushStyle::Clear);
  c.dc().Rectangle(4, 4, 1, 1);  // corners in any order
  EXPECT_EQ(c.Picture(kRed32),
            ".......\n"
            ".###...\n"
            ".#.#...\n"
            ".###...\n"
            ".......\n"
            ".......\n");
  EXPECT_EQ(c.changes.back(), (Rect{1, 1, 4, 4}));

  Canvas filled(7, 6, kBlack);
  filled.dc().Pen().SetColor(kRed);
  filled.dc().Brush().SetColor(0x00FF00);
  filled.dc().Rectangle(1, 1, 5, 5);
  EXPECT_EQ(filled.At(1, 1), kRed32);
  EXPECT_EQ(filled.At(2, 2), 0xFF00FF00u);
  EXPECT_EQ(filled.At(3, 3), 0xFF00FF00u);
  EXPECT_EQ(filled.At(4, 4), kRed32);
  EXPECT_EQ(filled.At(5, 5), kBlack);
}

TEST(DeviceCanvasTest, OnePixelEllipseAndPolygonOutlines) {
  Canvas e(8, 6, kBlack);
  e.dc().Pen().SetColor(kRed);
  e.dc().Brush().SetStyle(BrushStyle::Clear);
  e.dc().Ellipse(0, 0, 8, 6);
  EXPECT_EQ(e.Picture(kRed32),
            "..####..\n"
            ".#....#.\n"
            "#......#\n"
            "#......#\n"
            ".#....#.\n"
            "..####..\n");

  Canvas p(7, 6, kBlack);
  p.dc().Pen().SetColor(kRed);
  p.dc().Brush().SetColor(0x00FF00);
  const std::vector<Point> triangle = {{1, 1}, {5, 1}, {1, 5}};
  p.dc().Polygon(triangle);
  // Polygon vertices are inclusive: the outline reaches x = 5 and y = 5.
  EXPECT_EQ(p.Picture(kRed32),
            ".......\n"
            ".#####.\n"
            ".#..#..\n"
            ".#.#...\n"
            ".##....\n"
            ".#.....\n");
  EXPECT_EQ(p.At(2, 2), 0xFF00FF00u);
}

// A wide pen straddles the outline the one-pixel pen would draw; an even
// width reaches one pixel further left than right.
TEST(DeviceCanvasTest, WideOutlinesAreCentredOnTheShapeEdge) {
  const std::vector<std::function<void(DeviceCanvas&)>> shapes = {
      [](DeviceCanvas& dc) { dc.Rectangle(10, 10, 30, 30); },
      [](DeviceCanvas& dc) { dc.Ellipse(10, 10, 30, 30); },
      [](DeviceCanvas& dc) {
        dc.RoundRect({10, 10, 30, 30}, 8, 8);
      },
  };
  for (size_t i = 0; i < shapes.size(); ++i) {
    Canvas c(40, 40, kBlack);
    c.dc().Pen().SetColor(kRed);
    c.dc().Pen().SetWidth(4);
    c.dc().Brush().SetColor(0x00FF00);
    shapes[i](c.dc());
    std::string row;
    for (int x = 6; x < 34; ++x)
      row += c.At(x, 20) == kRed32 ? 'P' : c.At(x, 20) == kBlack ? '.' : 'B';
    EXPECT_EQ(row, "..PPPPBBBBBBBBBBBBBBBPPPP...") << "shape " << i;
  }
}

TEST(DeviceCanvasTest, LineToLeavesTheEndOutAndMovesThePen) {
  Canvas c(6, 3, kBlack);
  c.dc().Pen().SetColor(kRed);
  c.dc().MoveTo(0, 1);
  c.dc().LineTo(4, 1);
  EXPECT_EQ(c.Picture(kRed32), "......\n####..\n......\n");
  EXPECT_EQ(c.dc().PenPos(), (Point{4, 1}));
  EXPECT_EQ(c.changes.back(), (Rect{0, 1, 4, 2}));

  // DrawCanvasLine sets the width first: a 3-pixel pen covers three rows
  // and its round end reaches past the end point.
  Canvas wide(12, 7, kBlack);
  wide.dc().Pen().SetColor(kRed);
  DrawCanvasLine(wide.bitmap, {2, 3}, {8, 3}, 3);
  EXPECT_EQ(wide.dc().Pen().Width(), 3);
  EXPECT_EQ(wide.At(8, 3), kRed32);
  EXPECT_EQ(wide.At(5, 2), kRed32);
  EXPECT_EQ(wide.At(5, 4), kRed32);
  EXPECT_EQ(wide.At(5, 5), kBlack);
}

// The line preview's first move draws a line of no length, later moves
// redraw the previous line to erase it: with any pen the preview must end as
// the last line alone.
TEST(DeviceCanvasTest, XorLinePreviewLeavesOnlyTheLastLine) {
  for (int width : {1, 2, 5}) {
    Canvas preview(30, 30, kBlack);
    Canvas single(30, 30, kBlack);
    for (Canvas* c : {&preview, &single}) {
      c->dc().Pen().SetMode(PenMode::Xor);
      c->dc().Pen().SetColor(kRed);
      c->dc().Pen().SetWidth(width);
    }
    const Point s{8, 8};
    Point current = s;
    for (const Point next : {Point{20, 12}, Point{22, 25}}) {
      DrawCanvasLine(preview.bitmap, s, current, width);
      current = next;
      DrawCanvasLine(preview.bitmap, s, current, width);
    }
    DrawCanvasLine(single.bitmap, s, current, width);
    EXPECT_EQ(preview.Pixels(), single.Pixels()) << "width " << width;
    EXPECT_EQ(preview.At(s.X, s.Y), kRed32) << "width " << width;
  }
}

TEST(DeviceCanvasTest, DashPenDrawsThreeWidthsOnAndOneOff) {
  Canvas c(40, 6, kBlack);
  c.dc().Pen().SetColor(0x00FF00);
  c.dc().Pen().SetMode(PenMode::Xor);
  c.dc().Pen().UseGeometricPen(CreateDashPen(2, kRed));
  EXPECT_EQ(c.dc().Pen().Mode(), PenMode::Xor);  // the mode stays with the canvas
  c.dc().MoveTo(0, 3);
  c.dc().LineTo(30, 3);
  std::string row2, row3;
  for (int x = 0; x < 32; ++x) {
    row2 += c.At(x, 2) == kRed32 ? '#' : '.';
    row3 += c.At(x, 3) == kRed32 ? '#' : '.';
  }
  // Flat ends: nothing beyond the segment, no row outside the width.
  EXPECT_EQ(row2, "######..######..######..######..");
  EXPECT_EQ(row3, row2);
  EXPECT_EQ(c.At(3, 1), kBlack);
  EXPECT_EQ(c.At(3, 4), kBlack);
  // Changing a property rebuilds a plain round-ended pen.
  c.dc().Pen().SetWidth(2);
  EXPECT_FALSE(c.dc().Pen().IsGeometric());
  EXPECT_EQ(c.dc().Pen().Style(), PenStyle::Dash);
}

// XOR drawing onto the black preview key shows the pen colour, opaque, and
// the same drawing again restores the key, for every shape the previews and
// shapes use, with wide pens and each brush.
TEST(DeviceCanvasTest, XorTwiceRestoresAndPaintsEachPixelOnce) {
  const std::vector<Point> star = {{5, 5}, {35, 25}, {5, 25}, {35, 5}, {20, 35}};
  struct Case {
    const char* name;
    std::function<void(DeviceCanvas&)> draw;
  };
  const std::vector<Case> cases = {
      {"line",
       [](DeviceCanvas& dc) {
         dc.MoveTo(3, 4);
         dc.LineTo(33, 21);
       }},
      {"dashed line",
       [](DeviceCanvas& dc) {
         dc.Pen().UseGeometricPen(CreateDashPen(3, 0x123456));
         dc.MoveTo(3, 34);
         dc.LineTo(36, 4);
       }},
      {"rectangle", [](DeviceCanvas& dc) { dc.Rectangle(30, 30, 4, 6); }},
      {"ellipse", [](DeviceCanvas& dc) { dc.Ellipse(4, 6, 33, 27); }},
      {"round rect",
       [](DeviceCanvas& dc) {
         dc.RoundRect({4, 6, 33, 27}, 10, 8);
       }},
      {"polygon", [&](DeviceCanvas& dc) { dc.Polygon(star); }},
      {"polyline", [&](DeviceCanvas& dc) { dc.Polyline(star); }},
      {"pie",
       [](DeviceCanvas& dc) {
         dc.Pie({4, 4, 34, 30}, {19, 4}, {19, 30});
       }},
  };
  for (int width : {1, 2, 5}) {
    for (BrushStyle brush : {BrushStyle::Solid, BrushStyle::Clear, BrushStyle::DiagonalCross}) {
      for (const Case& k : cases) {
        Canvas c(40, 40, kBlack);
        DeviceCanvas& dc = c.dc();
        dc.Pen().SetMode(PenMode::Xor);
        dc.Pen().SetColor(0x00FF00);
        dc.Pen().SetWidth(width);
        dc.Brush().SetColor(0x00FF00);
        dc.Brush().SetStyle(brush);
        const std::vector<Color32> before = c.Pixels();
        k.draw(dc);
        const std::vector<Color32> once = c.Pixels();
        size_t drawn = 0;
        for (Color32 p : once) {
          EXPECT_TRUE(p == kBlack || p == 0xFF00FF00u || p == 0xFF563412u)
              << k.name << " width " << width << ": " << std::hex << p;
          drawn += p != kBlack;
        }
        EXPECT_GT(drawn, 0u) << k.name;
        if (brush == BrushStyle::Solid && std::string(k.name) == "rectangle") {
          // Pen and brush share no pixel: the inside is one solid colour.
          for (int y = 6 + width; y < 30 - width; ++y) {
            for (int x = 4 + width; x < 30 - width; ++x) ASSERT_EQ(c.At(x, y), 0xFF00FF00u);
          }
        }
        dc.MoveTo(0, 0);
        k.draw(dc);
        EXPECT_EQ(c.Pixels(), before) << k.name << " width " << width;
      }
    }
  }
}

TEST(DeviceCanvasTest, HatchBrushesPaintTheirPatternAndLeaveGapsUntouched) {
  struct Case {
    BrushStyle style;
    std::function<bool(int, int)> line;
  };
  const std::vector<Case> cases = {
      {BrushStyle::Horizontal, [](int, int y) { return y % 8 == 0; }},
      {BrushStyle::Vertical, [](int x, int) { return x % 8 == 0; }},
      {BrushStyle::ForwardDiagonal, [](int x, int y) { return (x - y + 64) % 8 == 0; }},
      {BrushStyle::BackwardDiagonal, [](int x, int y) { return (x + y) % 8 == 7; }},
      {BrushStyle::Cross, [](int x, int y) { return x % 8 == 0 || y % 8 == 0; }},
      {BrushStyle::DiagonalCross,
       [](int x, int y) { return (x - y + 64) % 8 == 0 || (x + y) % 8 == 7; }},
  };
  for (const Case& k : cases) {
    Canvas c(24, 20, kBlack);
    // A background that differs everywhere, alpha included, shows any
    // pixel touched by mistake.
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 24; ++x) c.bitmap.SetPixelUnchecked(x, y, MakeColor32(x, y, 7, 100 + x));
    }
    c.dc().Brush().SetColor(kRed);
    c.dc().Brush().SetStyle(k.style);
    c.dc().FillRect({3, 2, 21, 19});
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 24; ++x) {
        const bool inside = x >= 3 && x < 21 && y >= 2 && y < 19;
        const Color32 expected = inside && k.line(x, y) ? kRed32 : MakeColor32(x, y, 7, 100 + x);
        ASSERT_EQ(c.At(x, y), expected) << int(k.style) << " at " << x << "," << y;
      }
    }
  }
}

TEST(DeviceCanvasTest, SettingAClearBrushColourMakesItSolid) {
  Brush brush;
  brush.SetStyle(BrushStyle::Clear);
  brush.SetColor(kRed);
  EXPECT_EQ(brush.Style(), BrushStyle::Solid);
  brush.SetStyle(BrushStyle::Clear);  // the style set last wins
  EXPECT_EQ(brush.Style(), BrushStyle::Clear);
  brush.SetStyle(BrushStyle::Cross);
  brush.SetColor(0);
  EXPECT_EQ(brush.Style(), BrushStyle::Cross);
}

TEST(DeviceCanvasTest, PixelsReadColourBitsAndWriteOpaque) {
  Canvas c(3, 2, 0x00000000u);
  c.bitmap.SetPixelUnchecked(1, 0, 0x80102030u);
  EXPECT_EQ(c.dc().GetPixel(1, 0), 0x302010);  // alpha ignored, bytes swapped
  EXPECT_EQ(c.dc().GetPixel(0, 0), 0);
  for (const Point p : {Point{-1, 0}, Point{3, 0}, Point{0, 2}, Point{0, -1}}) {
    EXPECT_EQ(c.dc().GetPixel(p.X, p.Y), -1);
  }
  c.dc().SetPixel(2, 1, 0x0000FF);
  EXPECT_EQ(c.At(2, 1), kRed32);
  EXPECT_EQ(c.changes.back(), (Rect{2, 1, 3, 2}));
  c.dc().SetPixel(5, 5, 0x0000FF);  // outside: nothing, no crash
  // Copy-mode drawing on transparent pixels makes them opaque.
  c.dc().Pen().SetColor(0x00FF00);
  c.dc().MoveTo(0, 0);
  c.dc().LineTo(1, 0);
  EXPECT_EQ(c.At(0, 0), 0xFF00FF00u);
}

TEST(DeviceCanvasTest, ClipRegionLimitsFills) {
  Canvas c(20, 20, kBlack);
  const Region clip = Region::FromEllipse({0, 0, 20, 20});
  c.dc().SetClipRegion(clip);
  c.dc().Brush().SetColor(kRed);
  c.dc().FillRect({0, 0, 20, 20});
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) ASSERT_EQ(c.At(x, y) == kRed32, clip.Contains(x, y));
  }
  c.dc().SetClipRegion(std::nullopt);
  c.dc().Pen().SetMode(PenMode::Xor);  // rectangle fills copy in any mode
  c.dc().FillRect({0, 0, 1, 1});
  EXPECT_EQ(c.At(0, 0), kRed32);
}

// A ring of border colour with ink inside; the fill runs from the centre.
TEST(DeviceCanvasTest, FloodFillStopsAtTheBorderColourAndTheEdge) {
  Canvas c(12, 10, 0x00000000u);  // transparent black reads as colour 0
  c.dc().Pen().SetColor(0x0000FF);
  c.dc().Brush().SetStyle(BrushStyle::Clear);
  c.dc().Rectangle(2, 2, 9, 8);                   // red ring
  c.bitmap.SetPixelUnchecked(5, 5, 0xFF00FF00u);  // other colours are filled over
  c.dc().Brush().SetColor(0xFF0000);              // blue
  EXPECT_TRUE(c.dc().FloodFill(4, 4, 0x0000FF));
  EXPECT_EQ(c.Picture(0xFF0000FFu),
            "............\n"
            "............\n"
            "............\n"
            "...#####....\n"
            "...#####....\n"
            "...#####....\n"
            "...#####....\n"
            "............\n"
            "............\n"
            "............\n");
  EXPECT_EQ(c.changes.back(), (Rect{3, 3, 8, 7}));
  // Outside the ring the fill runs to the bitmap's edge and around the ring,
  // alpha ignored when comparing with the border.
  EXPECT_TRUE(c.dc().FloodFill(0, 0, 0x0000FF));
  EXPECT_EQ(c.At(11, 9), 0xFF0000FFu);
  EXPECT_EQ(c.At(2, 2), kRed32);
  // Runs longer than a machine word, found from a seed in their middle.
  Canvas wide(300, 3, kBlack);
  wide.bitmap.SetPixelUnchecked(250, 1, 0xFFFFFFFFu);
  wide.dc().Brush().SetColor(0x0000FF);
  EXPECT_TRUE(wide.dc().FloodFill(150, 1, 0xFFFFFF));
  const std::string filled = wide.Picture(kRed32);
  EXPECT_EQ(filled.find('.'), size_t(300 + 1 + 250));
  EXPECT_EQ(std::count(filled.begin(), filled.end(), '#'), 899);
  // Starting on the border colour or outside draws nothing.
  EXPECT_FALSE(c.dc().FloodFill(2, 2, 0x0000FF));
  EXPECT_FALSE(c.dc().FloodFill(-1, 0, 0x0000FF));
  // A negative border colour matches no pixel: everything connected fills.
  c.dc().Brush().SetColor(0x00FF00);
  EXPECT_TRUE(c.dc().FloodFill(0, 0, -1));
  std::string all;
  for (int y = 0; y < 10; ++y) all += "############\n";
  EXPECT_EQ(c.Picture(0xFF00FF00u), all);
}

TEST(DeviceCanvasTest, HatchedFloodFillKeepsGapsAndTerminates) {
  // A hatched fill leaves pixels that still differ from the border; the
  // walk must not come back to them.
  Canvas c(17, 17, kBlack);
  c.dc().Brush().SetColor(kRed);
  c.dc().Brush().SetStyle(BrushStyle::Cross);
  EXPECT_TRUE(c.dc().FloodFill(3, 3, 0xFFFFFF));
  for (int y = 0; y < 17; ++y) {
    for (int x = 0; x < 17; ++x) {
      ASSERT_EQ(c.At(x, y), (x % 8 == 0 || y % 8 == 0) ? kRed32 : kBlack) << x << "," << y;
    }
  }
}

TEST(DeviceCanvasTest, FloodFillSurvivesATallCanvasAndAMaze) {
  // 16384 rows of a one-pixel-wide serpentine path: deep for a recursive
  // fill, long for a scanline one.
  Canvas tall(3, 16384, kBlack);
  for (int y = 1; y < 16384; y += 2) {
    tall.bitmap.SetPixelUnchecked(y % 4 == 1 ? 0 : 2, y, 0xFFFFFFFFu);
    tall.bitmap.SetPixelUnchecked(1, y, 0xFFFFFFFFu);
  }
  tall.dc().Brush().SetColor(kRed);
  EXPECT_TRUE(tall.dc().FloodFill(0, 0, 0xFFFFFF));
  EXPECT_EQ(tall.At(2, 16382), kRed32);
  EXPECT_EQ(tall.At(0, 16383), kRed32);
  EXPECT_EQ(tall.At(1, 16383), 0xFFFFFFFFu);

  // A comb of one-pixel teeth: every tooth is its own seed.
  Canvas comb(4001, 300, kBlack);
  for (int x = 1; x < 4001; x += 2) {
    for (int y = 1; y < 300; ++y) comb.bitmap.SetPixelUnchecked(x, y, 0xFFFFFFFFu);
  }
  comb.dc().Brush().SetColor(kRed);
  EXPECT_TRUE(comb.dc().FloodFill(0, 299, 0xFFFFFF));
  EXPECT_EQ(comb.At(4000, 299), kRed32);
  EXPECT_EQ(comb.At(3999, 150), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace morvelo
