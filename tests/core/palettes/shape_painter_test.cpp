#include <gtest/gtest.h>

#include <vector>

#include "core/drawing/library_shape_painter.h"
#include "core/palettes/shape_geometry.h"
#include "core/palettes/shape_kinds.h"
#include "core/palettes/shape_painter.h"
#include "core/raster/bitmap32.h"

namespace morvelo {
namespace {

constexpr Color32 kWhite = 0xFFFFFFFFu;
constexpr ColorRef kRed = RGBColor(255, 0, 0);
constexpr ColorRef kBlack = RGBColor(0, 0, 1);

Color32 At(const Bitmap32& bmp, int x, int y) { return bmp.Bits()[x + y * bmp.Width()]; }

std::vector<Color32> Pixels(const Bitmap32& bmp) {
  return std::vector<Color32>(bmp.Bits(), bmp.Bits() + bmp.Width() * bmp.Height());
}

ShapeStyle Outline(int kind) {
  ShapeStyle style;
  style.Kind = kind;
  style.PenColor = kBlack;
  style.BrushStyle = BrushStyle::Clear;
  return style;
}

TEST(ShapeGeometryTest, FrameInsetsByThePenAndCentresSquareKinds) {
  struct Case {
    int kind, width, height, pen;
    ShapeFrame want;
  } cases[] = {
      {int(LibraryShapeKind::Rectangle), 30, 30, 1, {0, 0, 30, 30}},
      {int(LibraryShapeKind::Rectangle), 30, 30, 0, {0, 0, 30, 30}},
      {int(LibraryShapeKind::Rectangle), 100, 50, 5, {2, 2, 96, 46}},
      {int(LibraryShapeKind::Square), 100, 50, 2, {26, 1, 49, 49}},
      {int(LibraryShapeKind::Circle), 40, 100, 1, {0, 30, 40, 40}},
      {int(LibraryShapeKind::RoundSquare), 41, 40, 0, {0, 0, 40, 40}},
      {int(LibraryShapeKind::Ellipse), 100, 50, 2, {1, 1, 99, 49}},  // only the square kinds centre
  };
  for (const Case& c : cases) {
    const ShapeFrame f = MakeShapeFrame(c.kind, c.width, c.height, c.pen);
    EXPECT_EQ(f.L, c.want.L) << c.kind << " " << c.width << "x" << c.height;
    EXPECT_EQ(f.T, c.want.T) << c.kind << " " << c.width << "x" << c.height;
    EXPECT_EQ(f.W, c.want.W) << c.kind << " " << c.width << "x" << c.height;
    EXPECT_EQ(f.H, c.want.H) << c.kind << " " << c.width << "x" << c.height;
  }
}

TEST(ShapeGeometryTest, ArrowRightSampleHasItsHeadAt22AndShaftAt14And16) {
  const ShapeFigure f = MakeShapeFigure(int(LibraryShapeKind::ArrowRight), 30, 30, 1);
  ASSERT_EQ(f.Parts.size(), 1u);
  const std::vector<Point> want = {{0, 14},  {22, 14}, {22, 0}, {29, 15},
                                   {22, 29}, {22, 16}, {0, 16}};
  EXPECT_EQ(f.Parts[0].Points, want);

  // Drawn: the outline passes the head's base and both shaft edges, and the
  // clear brush leaves the shaft's inside alone.
  Bitmap32 bmp(30, 30);
  bmp.FillAll(kWhite);
  ASSERT_TRUE(
      PaintLibraryShape(bmp, Rect{0, 0, 30, 30}, Outline(int(LibraryShapeKind::ArrowRight))));
  const Color32 ink = ToColor32(kBlack);
  EXPECT_EQ(At(bmp, 22, 0), ink);
  EXPECT_EQ(At(bmp, 22, 5), ink);
  EXPECT_EQ(At(bmp, 5, 14), ink);
  EXPECT_EQ(At(bmp, 5, 16), ink);
  EXPECT_EQ(At(bmp, 5, 15), kWhite);
  EXPECT_EQ(At(bmp, 5, 13), kWhite);
  EXPECT_EQ(At(bmp, 5, 17), kWhite);
  EXPECT_EQ(At(bmp, 21, 5), kWhite);
}

TEST(ShapeGeometryTest, GradientAreasFollowTheirKinds) {
  // The areas the gradient fills: holes stay out, halves keep their half,
  // solids fill their silhouette although their drawn polygon overlaps itself.
  struct Case {
    int kind;
    Point inside, outside;
  } cases[] = {
      {int(LibraryShapeKind::Torus), {3, 20}, {20, 20}},       // ring: the centre is the hole
      {int(LibraryShapeKind::Frame), {2, 2}, {20, 20}},        // square ring
      {int(LibraryShapeKind::OneHole), {1, 1}, {20, 20}},      // rect with a round hole
      {int(LibraryShapeKind::BowlLeft), {5, 20}, {35, 20}},    // left half only
      {int(LibraryShapeKind::BowlUp), {20, 5}, {20, 35}},      // upper half only
      {int(LibraryShapeKind::PistacheTop), {1, 38}, {1, 1}},   // squared-off lower corners
      {int(LibraryShapeKind::CubeUpRight), {20, 20}, {1, 1}},  // silhouette, whole front face
      {int(LibraryShapeKind::Flower), {20, 5}, {1, 1}},        // union of the petals
      {int(LibraryShapeKind::DoubleOval), {10, 20}, {20, 1}},  // two ovals, pinched in the middle
  };
  for (const Case& c : cases) {
    const Region area = MakeShapeFigure(c.kind, 40, 40, 1).GradientArea();
    EXPECT_TRUE(area.Contains(c.inside.X, c.inside.Y)) << c.kind;
    EXPECT_FALSE(area.Contains(c.outside.X, c.outside.Y)) << c.kind;
  }
}

TEST(ShapePainterTest, EveryKindPaintsInsideItsBoundsOnly) {
  const Rect frames[] = {{10, 10, 40, 40}, {10, 10, 110, 60}};
  for (int kind = 0; kind < kLibraryShapeCount; ++kind) {
    for (const Rect& bounds : frames) {
      for (bool gradient : {false, true}) {
        Bitmap32 bmp(120, 70);
        bmp.FillAll(kWhite);
        ShapeStyle style;
        style.Kind = kind;
        style.PenColor = kRed;
        style.PenWidth = 3;
        style.BrushColor = RGBColor(0, 0, 255);
        style.Gradient = gradient;
        style.GradientColor = RGBColor(0, 255, 0);
        ASSERT_TRUE(PaintLibraryShape(bmp, bounds, style)) << kind;
        int painted = 0;
        for (int y = 0; y < bmp.Height(); ++y) {
          for (int x = 0; x < bmp.Width(); ++x) {
            if (At(bmp, x, y) == kWhite) continue;
            ++painted;
            ASSERT_TRUE(bounds.Contains(Point{x, y}))
                << "kind " << kind << " at " << x << "," << y << " gradient " << gradient;
          }
        }
        // At least the outline and some fill.
        EXPECT_GT(painted, bounds.Width() + bounds.Height()) << kind << " gradient " << gradient;
      }
    }
  }
}

TEST(ShapePainterTest, DegenerateSizesAndBadKinds) {
  Bitmap32 bmp(20, 20);
  bmp.FillAll(kWhite);
  // Frames smaller than the pen, or of one pixel, must not crash or spill.
  for (int kind = 0; kind < kLibraryShapeCount; ++kind) {
    for (Rect bounds : {Rect{5, 5, 6, 6}, Rect{5, 5, 7, 8}, Rect{5, 5, 9, 9}}) {
      ShapeStyle style = Outline(kind);
      style.PenWidth = 10;
      style.Gradient = true;
      ASSERT_TRUE(PaintLibraryShape(bmp, bounds, style));
    }
  }
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      if (x < 5 || y < 5 || x >= 9 || y >= 9) {
        ASSERT_EQ(At(bmp, x, y), kWhite) << x << "," << y;
      }
    }
  }

  // An unknown kind is reported and draws nothing; empty bounds draw nothing.
  Bitmap32 clean(20, 20);
  clean.FillAll(kWhite);
  const std::vector<Color32> before = Pixels(clean);
  EXPECT_FALSE(PaintLibraryShape(clean, Rect{0, 0, 20, 20}, Outline(kLibraryShapeCount)));
  EXPECT_FALSE(PaintLibraryShape(clean, Rect{0, 0, 20, 20}, Outline(-1)));
  EXPECT_TRUE(
      PaintLibraryShape(clean, Rect{5, 5, 5, 15}, Outline(int(LibraryShapeKind::Rectangle))));
  EXPECT_EQ(Pixels(clean), before);
}

TEST(ShapePainterTest, GradientRunsFromBrushColourAtTopToGradientColourAtBottom) {
  EXPECT_EQ(GradientBandColor(kRed, 0xFFFFFF, 0), kRed);
  EXPECT_EQ(GradientBandColor(kRed, 0xFFFFFF, 255), 0xFFFFFF);
  EXPECT_EQ(GradientBandColor(RGBColor(200, 0, 10), RGBColor(0, 100, 10), 128),
            RGBColor(100, 50, 10));

  Bitmap32 bmp(40, 300);
  bmp.FillAll(0xFF000000u);
  ShapeStyle style;
  style.Kind = int(LibraryShapeKind::Rectangle);
  style.PenColor = kRed;
  style.BrushColor = kRed;
  style.Gradient = true;
  style.GradientColor = 0xFFFFFF;
  ASSERT_TRUE(PaintLibraryShape(bmp, Rect{10, 20, 30, 276}, style));
  // 256 rows: one band each. Row 0 is the outline, red like the top band.
  EXPECT_EQ(At(bmp, 20, 21), ToColor32(GradientBandColor(kRed, 0xFFFFFF, 1)));
  EXPECT_EQ(At(bmp, 20, 274), ToColor32(GradientBandColor(kRed, 0xFFFFFF, 254)));
  EXPECT_EQ(At(bmp, 20, 20), ToColor32(kRed));
  EXPECT_EQ(At(bmp, 20, 275), ToColor32(kRed));
  Color32 previous = 0;
  for (int y = 21; y < 275; ++y) {
    const Color32 c = At(bmp, 20, y);
    EXPECT_GE(c & 0xFF, previous & 0xFF) << y;  // blue grows from 0 to 255
    previous = c;
  }
  EXPECT_EQ(At(bmp, 5, 100), 0xFF000000u);  // outside the bounds
}

TEST(ShapePainterTest, GradientKeepsToTheShapeWhileBrushFillsCoverHoles) {
  ShapeStyle style;
  style.Kind = int(LibraryShapeKind::Torus);
  style.PenColor = kBlack;
  style.BrushColor = kRed;
  style.GradientColor = RGBColor(0, 255, 0);
  for (bool gradient : {false, true}) {
    Bitmap32 bmp(60, 60);
    bmp.FillAll(kWhite);
    style.Gradient = gradient;
    ASSERT_TRUE(PaintLibraryShape(bmp, Rect{0, 0, 60, 60}, style));
    EXPECT_EQ(At(bmp, 1, 1), kWhite) << gradient;   // outside the ring
    EXPECT_NE(At(bmp, 6, 30), kWhite) << gradient;  // on the ring
    // The inner ellipse is a hole only for the gradient; the brush fills it.
    EXPECT_EQ(At(bmp, 30, 30), gradient ? kWhite : ToColor32(kRed)) << gradient;
  }
}

TEST(ShapePainterTest, HatchLeavesGapsAndRendererMapsFillStyles) {
  LibraryShapePainter renderer;
  LibraryShapeParams params;
  params.Kind = uint8_t(int(LibraryShapeKind::Rectangle));
  params.PenColor = params.BrushColor = kRed;
  params.PenWidth = 1;
  struct Case {
    uint8_t fill_style;
    Color32 on_hatch_row, between_rows;
  } cases[] = {
      {0, kWhite, kWhite},                    // clear: outline only
      {1, ToColor32(kRed), ToColor32(kRed)},  // solid
      {6, ToColor32(kRed), kWhite},           // horizontal hatch: rows y % 8 == 0
  };
  for (const Case& c : cases) {
    Bitmap32 bmp(40, 40);
    bmp.FillAll(kWhite);
    params.FillStyle = c.fill_style;
    ASSERT_TRUE(renderer.RenderShape(bmp, Rect{0, 0, 40, 40}, params));
    EXPECT_EQ(At(bmp, 0, 20), ToColor32(kRed)) << int(c.fill_style);  // outline
    EXPECT_EQ(At(bmp, 20, 16), c.on_hatch_row) << int(c.fill_style);
    EXPECT_EQ(At(bmp, 20, 20), c.between_rows) << int(c.fill_style);
  }
}

TEST(ShapePainterTest, LeavesTheCanvasStateAsItWas) {
  Bitmap32 bmp(30, 30);
  DeviceCanvas& dc = bmp.Canvas();
  dc.Pen().SetColor(RGBColor(1, 2, 3));
  dc.Pen().SetWidth(7);
  dc.Pen().SetMode(PenMode::Xor);
  dc.Brush().SetColor(RGBColor(4, 5, 6));
  dc.Brush().SetStyle(BrushStyle::Cross);
  dc.SetPolygonFillMode(FillRule::Winding);
  // The caller's clip also limits the shape.
  dc.SetClipRegion(Region::FromRect(Rect{0, 0, 15, 30}));
  bmp.FillAll(kWhite);
  ShapeStyle style;
  style.Kind = int(LibraryShapeKind::Rectangle);
  style.PenColor = kRed;
  style.BrushColor = kRed;
  style.Gradient = true;
  ASSERT_TRUE(PaintLibraryShape(dc, Rect{0, 0, 30, 30}, style));
  // Row 10 of 30 belongs to band 89, the first whose end rounds past it
  // (90 * 30 / 256 = 10.5...); the narrower bands before it are empty.
  EXPECT_EQ(At(bmp, 10, 10), ToColor32(GradientBandColor(kRed, 0, 89)));
  EXPECT_EQ(At(bmp, 20, 10), kWhite);
  EXPECT_EQ(dc.Pen().Color(), RGBColor(1, 2, 3));
  EXPECT_EQ(dc.Pen().Width(), 7);
  EXPECT_EQ(dc.Pen().Mode(), PenMode::Xor);
  EXPECT_EQ(dc.Brush().Color(), RGBColor(4, 5, 6));
  EXPECT_EQ(dc.Brush().Style(), BrushStyle::Cross);
  EXPECT_EQ(dc.PolygonFillMode(), FillRule::Winding);
  ASSERT_TRUE(dc.ClipRegion().has_value());
  EXPECT_EQ(*dc.ClipRegion(), Region::FromRect(Rect{0, 0, 15, 30}));
}

}  // namespace
}  // namespace morvelo
