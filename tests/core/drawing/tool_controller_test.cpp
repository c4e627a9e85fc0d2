#include "core/drawing/tool_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/raster/bitmap32.h"
#include "core/raster/wide_line.h"
#include "fake_host.h"

namespace morvelo {
namespace {

constexpr ColorRef kBlue = 0xFF0000;  // ColorRef: blue in bits 16-23
constexpr Color32 kBlue32 = 0xFF0000FF;
constexpr Color32 kGreen32 = 0xFF00FF00;

class ToolControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok()); }

  Bitmap32& Drawing() { return canvas.DrawingLayer().Bitmap(); }
  Color32 Px(int x, int y) { return Drawing().PixelAt(x, y); }

  // A left-button drag through `points`: press at the first, moves to the
  // rest, release at the last.
  void Drag(std::initializer_list<Point> points) {
    auto it = points.begin();
    ctl.ViewPointerDown(MouseButton::Left, it->X, it->Y);
    Point last = *it;
    for (++it; it != points.end(); ++it) {
      ctl.ViewPointerMove(it->X, it->Y);
      last = *it;
    }
    ctl.ViewPointerUp(MouseButton::Left, last.X, last.Y);
  }

  int CountWhere(const Bitmap32& b, const std::function<bool(Color32)>& pred) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) n += pred(b.PixelAt(x, y)) ? 1 : 0;
    return n;
  }

  bool SameBitmaps(const Bitmap32& a, const Bitmap32& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.PixelAt(x, y) != b.PixelAt(x, y)) return false;
    return true;
  }

  CanvasModel canvas;
  FakeHost host;
  FakeTablet tablet;
  ToolController ctl{canvas, host, &tablet};
};

// ---------------------------------------------------------------------------
// Tool table

TEST_F(ToolControllerTest, ToolButtonsSetToolDivisorSizeKindCursorAndTablet) {
  struct Row {
    const char* name;
    ToolChoice choice;
    ToolKind tool;
    uint16_t divisor;
    int pen_size;  // -1: unchanged (stays 5)
    uint8_t brush_kind;
    CanvasCursor cursor;
    bool tablet_enabled;
  };
  const Row rows[] = {
      {"pointer", ToolChoice::Pointer, ToolKind::Pointer, 2047, -1, 0, CanvasCursor::Default,
       false},
      {"pencil", ToolChoice::Pencil, ToolKind::Pen, 2047, -1, 0, CanvasCursor::Pen, false},
      {"fountain", ToolChoice::FountainPen, ToolKind::Pen, 680, 2, 3, CanvasCursor::FountainPen,
       true},
      {"brush medium", ToolChoice::MediumBrush, ToolKind::Pen, 100, 1, 1, CanvasCursor::BrushPen,
       true},
      {"brush small", ToolChoice::SmallBrush, ToolKind::Pen, 200, 1, 2, CanvasCursor::BrushPen,
       true},
      {"airbrush", ToolChoice::Airbrush, ToolKind::Airbrush, 2047, -1, 0, CanvasCursor::Pen, false},
      {"eraser", ToolChoice::Eraser, ToolKind::Eraser, 2047, -1, 0, CanvasCursor::Eraser, false},
      {"area clear", ToolChoice::AreaClear, ToolKind::Eraser, 2047, -1, 0, CanvasCursor::Eraser,
       false},
      {"area move", ToolChoice::AreaMove, ToolKind::AreaMove, 2047, -1, 0, CanvasCursor::Cross,
       false},
      {"colour fill", ToolChoice::ColorFill, ToolKind::ColorFill, 2047, -1, 0,
       CanvasCursor::ColorFill, false},
      {"dashed line", ToolChoice::DashedLine, ToolKind::Line, 2047, -1, 0, CanvasCursor::Cross,
       false},
      {"vertical line", ToolChoice::VerticalLine, ToolKind::Line, 2047, -1, 0, CanvasCursor::Cross,
       false},
      {"rectangle", ToolChoice::Rectangle, ToolKind::Rectangle, 2047, -1, 0, CanvasCursor::Cross,
       false},
      {"circle", ToolChoice::Circle, ToolKind::Circle, 2047, -1, 0, CanvasCursor::Cross, false},
      {"text", ToolChoice::Text, ToolKind::Text, 2047, -1, 0, CanvasCursor::TextBeam, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CanvasModel fresh_canvas;
    ASSERT_TRUE(fresh_canvas.SetupCanvas(10, 10, 0xFFFFFF).ok());
    FakeHost fresh_host;
    FakeTablet fresh_tablet;
    ToolController c(fresh_canvas, fresh_host, &fresh_tablet);
    c.State().PenSize = 5;
    c.SelectTool(row.choice);
    EXPECT_EQ(c.State().Tool, row.tool);
    EXPECT_EQ(c.State().PressureDivisor, row.divisor);
    EXPECT_EQ(c.State().PenSize, row.pen_size < 0 ? 5 : row.pen_size);
    EXPECT_EQ(c.State().BrushKind, row.brush_kind);
    EXPECT_EQ(fresh_host.cursor, row.cursor);
    EXPECT_EQ(c.TabletEnabled(), row.tablet_enabled);
  }
}

TEST_F(ToolControllerTest, ButtonsSetTheirVariantsAndEraserSizes) {
  ctl.SelectTool(ToolChoice::Eraser);
  EXPECT_EQ(ctl.State().EraserSize, 20);
  ctl.SelectTool(ToolChoice::AreaClear);
  EXPECT_EQ(ctl.State().EraserSize, 0);
  ctl.State().ToolVariant = 5;
  ctl.SelectTool(ToolChoice::DashedLine);
  EXPECT_EQ(ctl.State().ToolVariant, kLineDashed);
  ctl.SelectTool(ToolChoice::StraightLine);
  EXPECT_EQ(ctl.State().ToolVariant, kLineFree);
  ctl.SelectTool(ToolChoice::HorizontalLine);
  EXPECT_EQ(ctl.State().ToolVariant, kLineHorizontal);
  ctl.SelectTool(ToolChoice::Text);
  EXPECT_EQ(ctl.State().ToolVariant, 0);
  // The airbrush keeps the kind of the previous pen button.
  ctl.SelectTool(ToolChoice::MediumBrush);
  ctl.SelectTool(ToolChoice::Airbrush);
  EXPECT_EQ(ctl.State().BrushKind, kBrushKindMedium);
  EXPECT_EQ(host.settings["Varo2ToolsPenSize"], "1");
}

// ---------------------------------------------------------------------------
// Keys

TEST_F(ToolControllerTest, ShortcutKeys) {
  ctl.HandleShortcutKey(U'2');
  EXPECT_EQ(ctl.State().PenSize, 2);
  EXPECT_EQ(ctl.State().Tool, ToolKind::Pen);
  EXPECT_EQ(ctl.State().PressureDivisor, kDivisorPencil);
  EXPECT_EQ(host.glyph_size, 2);
  EXPECT_EQ(host.settings["Varo2ToolsPenSize"], "2");

  ctl.HandleShortcutKey(U'e');
  EXPECT_EQ(ctl.State().Tool, ToolKind::Eraser);
  ctl.HandleShortcutKey(U'm');
  EXPECT_EQ(ctl.State().PressureDivisor, kDivisorBrushMedium);
  ctl.HandleShortcutKey(U'q');
  EXPECT_EQ(ctl.State().PressureDivisor, kDivisorPencil);
  ctl.HandleShortcutKey(U'g');
  EXPECT_EQ(ctl.State().PressureDivisor, kDivisorFountainPen);

  for (char32_t ignored : {U'0', U'9', U'E', U'G', U'x'}) {
    ctl.HandleShortcutKey(ignored);
    EXPECT_EQ(ctl.State().PressureDivisor, kDivisorFountainPen);
    EXPECT_EQ(ctl.State().PenSize, 2);
  }
}

TEST_F(ToolControllerTest, ShortcutsAreIgnoredWhileTypingText) {
  ctl.SelectTool(ToolChoice::Text);
  host.lines = {"abc 1"};
  host.text_focus = true;
  for (char32_t ch : {U'a', U'e', U'g', U'm', U'q', U'1'}) ctl.HandleShortcutKey(ch);
  EXPECT_EQ(ctl.State().Tool, ToolKind::Text);
  EXPECT_EQ(ctl.State().PenSize, 2);
  EXPECT_EQ(host.lines.size(), 1u);  // nothing committed
}

TEST_F(ToolControllerTest, WheelScrollsByTwentyFivePixels) {
  ctl.ScrollCanvasDown();
  ctl.ScrollCanvasDown();
  ctl.ScrollCanvasUp();
  EXPECT_EQ(host.scrolled, 25);
  ctl.ScrollCanvasByWheel(-120);
  EXPECT_EQ(host.scrolled_lines, 1);
}

// ---------------------------------------------------------------------------
// Freehand strokes

TEST_F(ToolControllerTest, PressAloneDrawsNothingAndBlackBecomesRedOne) {
  ctl.SelectTool(ToolChoice::Pencil);
  ctl.State().CurrentColor = 0;
  Drag({{10, 10}});
  EXPECT_EQ(CountWhere(Drawing(), [](Color32 c) { return c != 0; }), 0);
  EXPECT_EQ(ctl.State().CurrentColor, 1);
  Drag({{10, 10}, {30, 10}});
  EXPECT_EQ(Px(20, 10), 0xFF010000u);
}

// The view holds the mouse, so moves arrive from far outside the canvas.
TEST_F(ToolControllerTest, StrokesReachingFarOutsideTheCanvasAreSafe) {
  ctl.SelectTool(ToolChoice::Pencil);
  Drag({{10, 10}, {-100000, 200000}, {70000, -5}});
  ctl.SelectTool(ToolChoice::MediumBrush);
  ctl.State().Packet.NormalPressure = 2047;
  Drag({{10, 10}, {-100000, 200000}});
  ctl.SelectTool(ToolChoice::Eraser);
  Drag({{10, 10}, {-100000, 200000}, {2147483600, 2147483600}});
  EXPECT_EQ(ctl.State().Dragging, false);
}

TEST_F(ToolControllerTest, PencilAddsAHardLineOnlyUpToWidthTwo) {
  for (int size : {2, 3}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
    ctl.SelectTool(ToolChoice::Pencil);
    ctl.State().PenSize = uint8_t(size);
    Drag({{5, 7}, {40, 30}});

    Bitmap32 want(80, 60);
    WideLine line;
    line.SetEndStyle(LineEndStyle::Round);
    const FixedPoint pts[] = {MakeFixedPoint(5, 7), MakeFixedPoint(40, 30)};
    line.SetLinePoints(pts);
    line.DrawWideLine(&want, kBlue32, float(size), 0);
    if (size == 2) want.PlotLine(5, 7, 40, 30, kBlue32);
    EXPECT_TRUE(SameBitmaps(Drawing(), want));
  }
}

TEST_F(ToolControllerTest, FountainPenAddsPressureWidth) {
  ctl.SelectTool(ToolChoice::FountainPen);
  TabletPacket packet;
  packet.Buttons = 1;
  packet.NormalPressure = 1400;
  ctl.ViewPointerDown(MouseButton::Left, 5, 30);
  ctl.HandleTabletPacket(packet);
  EXPECT_EQ(ctl.State().PressureWidth, 2);
  ctl.ViewPointerMove(60, 30);
  // PenSize 2 + 2: four rows fully covered around y = 30.
  for (int y : {28, 29, 30, 31}) EXPECT_EQ(Px(30, y), kBlue32) << y;
  EXPECT_EQ(Px(30, 26), 0u);
  EXPECT_EQ(Px(30, 33), 0u);
}

// The brush segment against the same wide line driven by hand: five
// sub-segments whose widths step from the last width to the new pressure.
TEST_F(ToolControllerTest, BrushSegmentStepsFiveWidthsAndShadow) {
  int plain_inked = 0;
  for (bool shadow : {false, true}) {
    SCOPED_TRACE(shadow);
    ASSERT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
    host.shadow = shadow;
    ctl.SelectTool(ToolChoice::MediumBrush);
    ctl.State().LastX = 10;
    ctl.State().LastY = 20;
    ctl.State().LastWidth = 2;
    ctl.State().Packet.NormalPressure = 1200;  // w1 = 12
    ctl.DrawBrushSegment(60, 30, Drawing(), kBlue32);
    EXPECT_FLOAT_EQ(ctl.State().LastX, 60);
    EXPECT_FLOAT_EQ(ctl.State().LastY, 30);
    EXPECT_FLOAT_EQ(ctl.State().LastWidth, 12);

    Bitmap32 want(80, 60);
    WideLine line;
    line.SetEndStyle(LineEndStyle::Round);
    float x0 = 10, y0 = 20;
    for (int i = 0; i < 5; ++i) {
      const FixedPoint pts[] = {MakeFixedPoint(x0, y0), MakeFixedPoint(x0 + 10, y0 + 2)};
      line.SetLinePoints(pts);
      line.DrawWideLine(&want, kBlue32, 2.0f + float(i) * 2.0f, 0);
      if (shadow) {
        for (int k = 0; k < 2; ++k) {
          const auto outline = line.WideLineOutline(2.0f);
          DrawOutlineShadow(want, outline, 5, 5, 0, kBlue32, true, false);
        }
      }
      x0 += 10;
      y0 += 2;
    }
    EXPECT_TRUE(SameBitmaps(Drawing(), want));
    // The shadow adds faded outlines beyond the plain stroke.
    const int inked = CountWhere(Drawing(), [](Color32 c) { return c != 0; });
    if (shadow) {
      EXPECT_GT(inked, plain_inked);
    } else {
      plain_inked = inked;
    }
  }
}

TEST_F(ToolControllerTest, AirbrushWritesAtMostElevenPixelsNearThePointer) {
  ctl.SelectTool(ToolChoice::Airbrush);
  ctl.FixSpraySeed(99);
  SprayRandom mirror(99);
  ctl.ViewPointerDown(MouseButton::Left, 40, 30);
  ctl.ViewPointerMove(40, 30);
  const auto offsets = SprayOffsets(10, mirror);
  std::set<std::pair<int, int>> want;
  for (const Point& d : offsets) want.insert({40 + d.X, 30 + d.Y});
  std::set<std::pair<int, int>> got;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x)
      if (Px(x, y) != 0) {
        got.insert({x, y});
        EXPECT_EQ(Px(x, y), kBlue32);  // device-canvas dots show on the layer
        EXPECT_LE(std::abs(x - 40), 5);
        EXPECT_LE(std::abs(y - 30), 5);
      }
  EXPECT_LE(got.size(), 11u);
  EXPECT_FALSE(got.empty());
  EXPECT_EQ(got, want);
}

// ---------------------------------------------------------------------------
// Lines

TEST_F(ToolControllerTest, LinePreviewIsXorAndCommitIsOpaqueInk) {
  ctl.SelectTool(ToolChoice::StraightLine);
  ctl.State().PenSize = 1;
  ctl.State().CurrentColor = 0;
  Drawing().FillBlock(Rect{0, 0, 80, 60}, 0x80FFFFFF);  // semi-transparent ink beneath
  ctl.ViewPointerDown(MouseButton::Left, 10, 10);
  ctl.ViewPointerMove(50, 10);
  Bitmap32& preview = canvas.PreviewLayer().Bitmap();
  EXPECT_TRUE(canvas.PreviewLayer().Shown());
  EXPECT_EQ(preview.PixelAt(30, 10), 0xFF010000u);
  ctl.ViewPointerMove(30, 10);
  // The first preview is erased by drawing it again.
  EXPECT_EQ(preview.PixelAt(40, 10), 0xFF000000u);
  EXPECT_EQ(preview.PixelAt(20, 10), 0xFF010000u);
  ctl.ViewPointerUp(MouseButton::Left, 30, 10);
  EXPECT_FALSE(canvas.PreviewLayer().Shown());
  EXPECT_EQ(preview.PixelAt(20, 10), 0xFF000000u);
  for (int x = 10; x < 30; ++x) EXPECT_EQ(Px(x, 10), 0xFF010000u) << x;
  EXPECT_EQ(Px(30, 10), 0x80FFFFFFu);  // end point excluded
  EXPECT_EQ(Px(20, 11), 0x80FFFFFFu);  // one pixel wide
}

TEST_F(ToolControllerTest, VerticalAndHorizontalLinesIgnoreTheOtherCoordinate) {
  ctl.State().PenSize = 1;
  ctl.SelectTool(ToolChoice::VerticalLine);
  Drag({{10, 10}, {50, 80 - 30}});
  for (int y = 10; y < 50; ++y) EXPECT_EQ(Px(10, y), kBlue32) << y;
  EXPECT_EQ(ctl.State().LastEndPoint, (Point{10, 50}));
  EXPECT_EQ(CountWhere(Drawing(), [](Color32 c) { return c != 0; }), 40);

  ASSERT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
  ctl.SelectTool(ToolChoice::HorizontalLine);
  Drag({{10, 10}, {50, 40}});
  for (int x = 10; x < 50; ++x) EXPECT_EQ(Px(x, 10), kBlue32) << x;
  EXPECT_EQ(CountWhere(Drawing(), [](Color32 c) { return c != 0; }), 40);
}

TEST_F(ToolControllerTest, DashedLineLeavesGaps) {
  ctl.SelectTool(ToolChoice::DashedLine);
  ctl.State().PenSize = 2;
  Drag({{5, 30}, {75, 30}});
  const int inked = CountWhere(Drawing(), [](Color32 c) { return c == kBlue32; });
  EXPECT_GT(inked, 10);
  int gaps = 0;
  for (int x = 5; x < 75; ++x) gaps += Px(x, 30) == 0 ? 1 : 0;
  EXPECT_GT(gaps, 0);
}

// ---------------------------------------------------------------------------
// Region tools

TEST_F(ToolControllerTest, EraserWipesTwentyPixelSquares) {
  Drawing().FillAll(kGreen32);
  ctl.SelectTool(ToolChoice::Eraser);
  Drag({{10, 10}});
  EXPECT_EQ(CountWhere(Drawing(), [](Color32 c) { return c == 0; }), 0);
  Drag({{10, 10}, {30, 20}});
  EXPECT_EQ(CountWhere(Drawing(), [](Color32 c) { return c == 0; }), 400);
  EXPECT_EQ(Px(30, 20), 0u);
  EXPECT_EQ(Px(49, 39), 0u);
  EXPECT_EQ(Px(50, 39), kGreen32);
  EXPECT_EQ(Px(29, 20), kGreen32);
}

TEST_F(ToolControllerTest, AreaClearWipesTheNormalisedRectangle) {
  Drawing().FillAll(kGreen32);
  ctl.SelectTool(ToolChoice::AreaClear);
  ctl.ViewPointerDown(MouseButton::Left, 50, 40);
  ctl.ViewPointerMove(10, 20);
  EXPECT_TRUE(host.selection_shown);
  EXPECT_EQ(host.selection_box, (Rect{10, 20, 50, 40}));
  ctl.ViewPointerUp(MouseButton::Left, 10, 20);
  EXPECT_FALSE(host.selection_shown);
  EXPECT_EQ(CountWhere(Drawing(), [](Color32 c) { return c == 0; }), 40 * 20);
  EXPECT_EQ(Px(10, 20), 0u);
  EXPECT_EQ(Px(49, 39), 0u);
  EXPECT_EQ(Px(50, 39), kGreen32);
  EXPECT_EQ(Px(49, 40), kGreen32);
}

TEST_F(ToolControllerTest, AreaMoveLiftsWipesMovesAndStamps) {
  // Ink: a 10 x 10 blue block with one empty pixel, and green ink where the
  // piece will land.
  Drawing().FillBlock(Rect{10, 10, 20, 20}, kBlue32);
  Drawing().FillBlock(Rect{15, 15, 16, 16}, 0);
  Drawing().FillBlock(Rect{40, 10, 50, 20}, kGreen32);
  ctl.SelectTool(ToolChoice::AreaMove);
  Drag({{10, 10}, {20, 20}});
  BitmapLayer& floating = canvas.FloatingLayer();
  EXPECT_TRUE(floating.Shown());
  EXPECT_EQ(ctl.State().Tool, ToolKind::Pointer);
  EXPECT_EQ(floating.Bitmap().Width(), 10);
  EXPECT_EQ(Px(12, 12), 0u);  // wiped
  EXPECT_EQ(canvas.Selection(), &floating);

  // The frame hands a new placement to the piece: 30 pixels to the right.
  floating.SetPlacement(FloatRect{40, 10, 50, 20});
  ctl.HandleDoubleClick();
  EXPECT_FALSE(floating.Shown());
  EXPECT_EQ(canvas.Selection(), nullptr);
  EXPECT_EQ(Px(12, 12), 0u);
  EXPECT_EQ(Px(42, 12), kBlue32);
  EXPECT_EQ(Px(45, 15), kGreen32);  // the empty pixel of the piece is skipped
}

TEST_F(ToolControllerTest, AreaMoveStretchesAResizedPieceAndZeroBoxLiftsNothing) {
  Drawing().FillBlock(Rect{10, 10, 20, 20}, kBlue32);
  ctl.SelectTool(ToolChoice::AreaMove);
  Drag({{10, 10}});
  EXPECT_FALSE(canvas.FloatingLayer().Shown());
  EXPECT_EQ(ctl.State().Tool, ToolKind::Pointer);
  EXPECT_EQ(Px(12, 12), kBlue32);

  ctl.SelectTool(ToolChoice::AreaMove);
  Drag({{10, 10}, {20, 20}});
  canvas.FloatingLayer().SetPlacement(FloatRect{30, 30, 50, 40});
  ctl.SelectTool(ToolChoice::Pencil);  // another tool stamps it
  EXPECT_EQ(CountWhere(Drawing(), [](Color32 c) { return c == kBlue32; }), 200);
  EXPECT_EQ(Px(49, 39), kBlue32);
  EXPECT_EQ(ctl.State().Tool, ToolKind::Pen);
}

TEST_F(ToolControllerTest, ColourFillFillsEnclosedAreaAndLeavesUniformAreaAlone) {
  ctl.SelectTool(ToolChoice::ColorFill);
  ctl.State().CurrentColor = 0x0000FF;  // red
  // A uniform (empty) canvas: no border colour, nothing filled.
  Drag({{40, 30}});
  EXPECT_EQ(CountWhere(Drawing(), [](Color32 c) { return c != 0; }), 0);

  // An enclosure of black ink: style 0 fills solid inside, not outside.
  const Color32 black = ToColor32(1);
  Drawing().FillBlock(Rect{10, 10, 50, 11}, black);
  Drawing().FillBlock(Rect{10, 39, 50, 40}, black);
  Drawing().FillBlock(Rect{10, 10, 11, 40}, black);
  Drawing().FillBlock(Rect{49, 10, 50, 40}, black);
  ctl.State().ToolVariant = 0;
  Drag({{30, 25}});
  EXPECT_EQ(Px(11, 11), 0xFFFF0000u);
  EXPECT_EQ(Px(48, 38), 0xFFFF0000u);
  EXPECT_EQ(Px(10, 10), black);
  EXPECT_EQ(Px(5, 5), 0u);
  EXPECT_EQ(CountWhere(Drawing(), [](Color32 c) { return c == 0xFFFF0000u; }), 38 * 28);
}

// ---------------------------------------------------------------------------
// Rectangles and circles

TEST_F(ToolControllerTest, RectanglesAndCirclesInEveryFillStyle) {
  for (ToolKind tool : {ToolKind::Rectangle, ToolKind::Circle}) {
    for (uint8_t style = 0; style < 8; ++style) {
      SCOPED_TRACE(testing::Message() << "tool " << int(tool) << " style " << int(style));
      ASSERT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
      Drawing().FillAll(kGreen32);
      if (tool == ToolKind::Rectangle)
        ctl.SelectTool(ToolChoice::Rectangle);
      else
        ctl.SelectTool(ToolChoice::Circle);
      ctl.State().ToolVariant = style;
      ctl.State().PenSize = 2;
      // Right to left, bottom to top: the same shape as the opposite drag.
      Drag({{70, 50}, {40, 40}, {10, 10}});
      const int ink = CountWhere(Drawing(), [](Color32 c) { return c == kBlue32; });
      const int green = CountWhere(Drawing(), [](Color32 c) { return c == kGreen32; });
      // Nothing but ink and untouched green: hatch gaps keep what was there.
      EXPECT_EQ(ink + green, 80 * 60);
      const Color32 centre = Px(40, 30);
      if (style == 0) {
        EXPECT_EQ(centre, kGreen32);
      }
      if (style == 1) {
        EXPECT_EQ(centre, kBlue32);
      }
      // Outside the shape nothing changes.
      EXPECT_EQ(Px(5, 5), kGreen32);
      EXPECT_EQ(Px(75, 55), kGreen32);
      if (style >= 2) {
        int inside_ink = 0, inside_gap = 0;
        for (int y = 25; y < 35; ++y)
          for (int x = 30; x < 50; ++x) (Px(x, y) == kBlue32 ? inside_ink : inside_gap)++;
        EXPECT_GT(inside_ink, 0);
        EXPECT_GT(inside_gap, 0);
      }
      if (tool == ToolKind::Rectangle) {
        EXPECT_EQ(Px(10, 30), kBlue32);  // outline on the left edge
        EXPECT_EQ(Px(40, 10), kBlue32);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// CommitPending, clear screen

TEST_F(ToolControllerTest, ClearScreenAsksAndCommitsFirst) {
  Drawing().FillAll(kGreen32);
  host.answer_yes = false;
  ctl.ClearCanvas();
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], "确定要清屏吗？");
  EXPECT_EQ(Px(0, 0), kGreen32);
  host.answer_yes = true;
  ctl.ClearCanvas();
  EXPECT_EQ(CountWhere(Drawing(), [](Color32 c) { return c == 0; }), 80 * 60);
}

// ---------------------------------------------------------------------------
// Tablet

TEST_F(ToolControllerTest, TabletContextOpensOnceAndFollowsThePenButtons) {
  ctl.SelectTool(ToolChoice::MediumBrush);
  EXPECT_TRUE(ctl.TabletContextOpen());
  EXPECT_TRUE(tablet.enabled);
  ctl.SelectTool(ToolChoice::Pencil);
  EXPECT_FALSE(tablet.enabled);
  ctl.SelectTool(ToolChoice::SmallBrush);
  EXPECT_TRUE(tablet.enabled);
  EXPECT_EQ(tablet.opens, 1);
}

TEST_F(ToolControllerTest, MissingOrUnreachableTablet) {
  CanvasModel c2;
  ASSERT_TRUE(c2.SetupCanvas(10, 10, 0xFFFFFF).ok());
  FakeHost h2;
  ToolController no_driver(c2, h2, nullptr);
  no_driver.SelectTool(ToolChoice::MediumBrush);
  ASSERT_EQ(h2.questions.size(), 1u);
  EXPECT_EQ(h2.download_offers, 1);
  EXPECT_EQ(no_driver.State().PressureDivisor, kDivisorBrushMedium);

  tablet.can_open = false;
  EXPECT_EQ(ctl.EnableTablet(true), 0);
  ASSERT_EQ(host.notifications.size(), 1u);
  EXPECT_FALSE(ctl.TabletContextOpen());
}

TEST_F(ToolControllerTest, TabletDrivesABrushStrokeAndButtonsThreeEndIt) {
  ctl.SelectTool(ToolChoice::MediumBrush);
  auto packet = [](uint32_t buttons, int x, int y, uint32_t pressure) {
    return TabletPacket{buttons, x, y, pressure};
  };
  ctl.HandleTabletPacket(packet(1, 10, 30, 800));  // touch
  EXPECT_TRUE(ctl.State().PenDown);
  EXPECT_TRUE(ctl.State().Dragging);
  EXPECT_FLOAT_EQ(ctl.State().LastWidth, 8);
  // Ordinary pointer releases are ignored while the pen owns the stroke.
  ctl.ViewPointerUp(MouseButton::Left, 10, 30);
  EXPECT_TRUE(ctl.State().Dragging);
  ctl.HandleTabletPacket(packet(1, 40, 30, 800));
  EXPECT_EQ(Px(25, 30), kBlue32);
  EXPECT_EQ(Px(25, 33), kBlue32);                  // 8 wide
  ctl.HandleTabletPacket(packet(3, 60, 30, 800));  // tip and barrel button
  EXPECT_FALSE(ctl.State().PenDown);
  EXPECT_FALSE(ctl.State().Dragging);
  EXPECT_EQ(Px(50, 30), 0u);  // the lifting packet draws nothing
  // Tip up with no stroke: nothing but PenDown.
  ctl.HandleTabletPacket(packet(0, 70, 50, 0));
  EXPECT_FALSE(ctl.State().Dragging);
}

TEST_F(ToolControllerTest, PencilPacketsOnlyTrackPositionAndPressure) {
  ctl.SelectTool(ToolChoice::Pencil);
  ctl.HandleTabletPacket(TabletPacket{1, 12, 13, 2047});
  EXPECT_FALSE(ctl.State().Dragging);
  EXPECT_FLOAT_EQ(ctl.State().LastX, 12);
  EXPECT_EQ(ctl.State().PressureWidth, 1);
  EXPECT_EQ(CountWhere(Drawing(), [](Color32 c) { return c != 0; }), 0);
}

}  // namespace
}  // namespace morvelo

namespace morvelo {
namespace {

// Paints the shape's rectangle solid in the pen colour and remembers the call.
class FakeShapeRenderer : public LibraryShapeRenderer {
 public:
  Status RenderShape(Bitmap32& target, const Rect& bounds,
                     const LibraryShapeParams& params) override {
    ++calls;
    last_bounds = bounds;
    last_params = params;
    target.FillBlock(bounds, ToColor32(params.PenColor));
    return {};
  }
  int calls = 0;
  Rect last_bounds;
  LibraryShapeParams last_params;
};

TEST(LibraryShapeToolTest, PreviewFollowsThePointerAndReleasePlacesOnce) {
  CanvasModel canvas;
  ASSERT_TRUE(canvas.SetupCanvas(50, 50, 0xFFFFFF).ok());
  FakeHost host;
  FakeShapeRenderer shapes;
  ToolController ctl(canvas, host, nullptr, &shapes);
  ctl.SetShapeGradientColor(0x00FFFF);
  ctl.State().ShapeGradient = 1;
  ctl.State().ToolVariant = 4;
  ctl.SelectLibraryShape(7, CanvasCursor::Cross);
  EXPECT_EQ(ctl.State().Tool, ToolKind::LibraryShape);

  ctl.ViewPointerDown(MouseButton::Left, 40, 30);
  ctl.ViewPointerMove(10, 10);
  EXPECT_TRUE(canvas.PreviewLayer().Shown());
  EXPECT_EQ(canvas.PreviewLayer().Bitmap().PixelAt(20, 20), kBlue32);
  EXPECT_EQ(canvas.DrawingLayer().Bitmap().PixelAt(20, 20), 0u);
  ctl.ViewPointerUp(MouseButton::Left, 10, 10);

  EXPECT_EQ(shapes.last_bounds, (Rect{10, 10, 40, 30}));
  EXPECT_EQ(shapes.last_params.Kind, 7);
  EXPECT_EQ(shapes.last_params.FillStyle, 4);
  EXPECT_TRUE(shapes.last_params.Gradient);
  EXPECT_EQ(shapes.last_params.GradientColor, 0x00FFFF);
  EXPECT_EQ(canvas.DrawingLayer().Bitmap().PixelAt(20, 20), kBlue32);
  EXPECT_EQ(canvas.DrawingLayer().Bitmap().PixelAt(40, 30), 0u);
  EXPECT_FALSE(canvas.PreviewLayer().Shown());
  EXPECT_EQ(ctl.State().Tool, ToolKind::Pointer);  // one placement per choice
}

TEST(LibraryShapeToolTest, ColourMessageSwitchesThePointerToThePencil) {
  CanvasModel canvas;
  ASSERT_TRUE(canvas.SetupCanvas(10, 10, 0xFFFFFF).ok());
  FakeHost host;
  ToolController ctl(canvas, host);
  ctl.SetColorIndex(16);
  EXPECT_EQ(ctl.State().CurrentColor, 0x0000FF);
  EXPECT_EQ(ctl.State().Tool, ToolKind::Pen);
  EXPECT_EQ(host.settings["Varo2ToolsMyColorType"], "16");
  EXPECT_EQ(host.settings["Varo2ToolsMyColor"], "255");
  EXPECT_EQ(host.sample_color, 0x0000FF);
  ctl.SelectTool(ToolChoice::Rectangle);
  ctl.SetColorIndex(200);  // outside the table: white, not memory beyond it
  EXPECT_EQ(ctl.State().CurrentColor, 0xFFFFFF);
  EXPECT_EQ(ctl.State().Tool, ToolKind::Rectangle);
}

}  // namespace
}  // namespace morvelo
