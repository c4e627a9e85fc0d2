#include "core/drawing/tool_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "core/raster/bitmap32.h"
#include "fake_host.h"

namespace morvelo {
namespace {

constexpr ColorRef kBlue = 0xFF0000;  // ColorRef: blue in bits 16-23
constexpr Color32 kBlue32 = 0xFF0000FF;
constexpr Color32 kGreen32 = 0xFF00FF00;

int CountWhere(const Bitmap32& b, const std::function<bool(Color32)>& pred) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += pred(b.PixelAt(x, y)) ? 1 : 0;
  return n;
}

// Ink on the transparent drawing layer: blending keeps the layer's alpha,
// so only pixels a stroke covers fully become ink (alpha 255); the ones it
// covers in part keep alpha 0 and take the colour in proportion to their
// coverage. With blue ink the blue channel is the coverage.
bool Inked(Color32 c) { return (c >> 24) != 0; }
double Coverage(Color32 c) { return (c & 0xFF) / 255.0; }

// The width a stroke covers in column `x` (rows `top` to `bottom`), in
// pixels, and its centre row.
double CoveredWidth(const Bitmap32& b, int x, int top = 0, int bottom = 1 << 20) {
  double sum = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, b.Height()); ++y)
    sum += Coverage(b.PixelAt(x, y));
  return sum;
}
double CoveredCentre(const Bitmap32& b, int x, int top = 0, int bottom = 1 << 20) {
  double sum = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, b.Height()); ++y)
    sum += Coverage(b.PixelAt(x, y)) * (y + 0.5);
  return sum / CoveredWidth(b, x, top, bottom);
}

class ToolControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
    ctl.State().CurrentColor = kBlue;
    ctl.SetStepObserver(&steps);
  }

  Bitmap32& Drawing() { return canvas.DrawingLayer().Bitmap(); }
  Color32 Px(int x, int y) { return Drawing().PixelAt(x, y); }

  // A stroke of one source through the controller's one door: a press at
  // the first point, moves to the rest, the release at the last.
  void Stroke(const std::vector<InputPoint>& points) {
    ASSERT_FALSE(points.empty());
    EXPECT_TRUE(ctl.HandlePointer(PointerPhase::Press, points.front()));
    for (size_t i = 1; i < points.size(); ++i) ctl.HandlePointer(PointerPhase::Move, points[i]);
    InputPoint up = points.back();
    up.Buttons = 0;
    EXPECT_TRUE(ctl.HandlePointer(PointerPhase::Release, up));
  }
  void Drag(std::initializer_list<Point> points) {
    std::vector<InputPoint> inputs;
    for (const Point& p : points) inputs.push_back(MouseAt(p.X, p.Y));
    Stroke(inputs);
  }

  CanvasModel canvas;
  FakeHost host;
  FakeTablet tablet;
  StepLog steps;
  ToolController ctl{canvas, host.Hosts(), &tablet};
};

// ---------------------------------------------------------------------------
// Tool table

TEST_F(ToolControllerTest, EachChoiceSetsItsSizeCursorAndTablet) {
  struct Row {
    ToolChoice choice;
    int pen_size;  // -1: unchanged (stays 5)
    CanvasCursor cursor;
    bool tablet_enabled;
  };
  const Row rows[] = {
      {ToolChoice::Pointer, -1, CanvasCursor::Default, false},
      {ToolChoice::Pencil, -1, CanvasCursor::Pen, false},
      {ToolChoice::FountainPen, 2, CanvasCursor::FountainPen, true},
      {ToolChoice::MediumBrush, 1, CanvasCursor::BrushPen, true},
      {ToolChoice::SmallBrush, 1, CanvasCursor::BrushPen, true},
      {ToolChoice::Airbrush, -1, CanvasCursor::Pen, false},
      {ToolChoice::Eraser, -1, CanvasCursor::Eraser, false},
      {ToolChoice::AreaClear, -1, CanvasCursor::Eraser, false},
      {ToolChoice::AreaMove, -1, CanvasCursor::Cross, false},
      {ToolChoice::ColorFill, -1, CanvasCursor::ColorFill, false},
      {ToolChoice::DashedLine, -1, CanvasCursor::Cross, false},
      {ToolChoice::VerticalLine, -1, CanvasCursor::Cross, false},
      {ToolChoice::Rectangle, -1, CanvasCursor::Cross, false},
      {ToolChoice::Circle, -1, CanvasCursor::Cross, false},
      {ToolChoice::Text, -1, CanvasCursor::TextBeam, false},
      {ToolChoice::LibraryShape, -1, CanvasCursor::Cross, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(int(row.choice));
    CanvasModel fresh_canvas;
    ASSERT_TRUE(fresh_canvas.SetupCanvas(10, 10, 0xFFFFFF).ok());
    FakeHost fresh_host;
    FakeTablet fresh_tablet;
    ToolController c(fresh_canvas, fresh_host.Hosts(), &fresh_tablet);
    c.State().PenSize = 5;
    c.SelectTool(row.choice);
    EXPECT_EQ(c.CurrentTool(), row.choice);
    EXPECT_EQ(c.State().PenSize, row.pen_size < 0 ? 5 : row.pen_size);
    EXPECT_EQ(fresh_host.cursor, row.cursor);
    EXPECT_EQ(c.TabletEnabled(), row.tablet_enabled);
    // The pens that set a size remember it.
    if (row.pen_size > 0) {
      EXPECT_EQ(fresh_host.settings["Varo2ToolsPenSize"], std::to_string(row.pen_size));
    } else {
      EXPECT_EQ(fresh_host.settings.count("Varo2ToolsPenSize"), 0u);
    }
  }
}

// Choosing a line or the text tool used to overwrite the fill style of the
// rectangles; the fill style now belongs to the shapes alone.
TEST_F(ToolControllerTest, LineAndTextToolsKeepTheFillStyle) {
  ctl.State().FillStyle = 5;
  for (ToolChoice choice : {ToolChoice::DashedLine, ToolChoice::StraightLine,
                            ToolChoice::HorizontalLine, ToolChoice::Text}) {
    ctl.SelectTool(choice);
    EXPECT_EQ(ctl.State().FillStyle, 5);
  }
}

// ---------------------------------------------------------------------------
// Keys and wheel

TEST_F(ToolControllerTest, ShortcutKeys) {
  ctl.HandleShortcutKey(U'2');
  EXPECT_EQ(ctl.State().PenSize, 2);
  EXPECT_EQ(ctl.CurrentTool(), ToolChoice::Pencil);
  EXPECT_EQ(host.glyph_size, 2);
  EXPECT_EQ(host.settings["Varo2ToolsPenSize"], "2");

  const std::pair<char32_t, ToolChoice> keys[] = {{U'e', ToolChoice::Eraser},
                                                  {U'm', ToolChoice::MediumBrush},
                                                  {U'q', ToolChoice::Pencil},
                                                  {U'g', ToolChoice::FountainPen}};
  for (const auto& [key, choice] : keys) {
    ctl.HandleShortcutKey(key);
    EXPECT_EQ(ctl.CurrentTool(), choice) << char(key);
  }
  for (char32_t ignored : {U'0', U'9', U'E', U'G', U'x'}) {
    ctl.HandleShortcutKey(ignored);
    EXPECT_EQ(ctl.CurrentTool(), ToolChoice::FountainPen);
    EXPECT_EQ(ctl.State().PenSize, 2);
  }
}

TEST_F(ToolControllerTest, ShortcutsAreIgnoredWhileTypingText) {
  ctl.SelectTool(ToolChoice::Text);
  host.lines = {"abc 1"};
  host.text_focus = true;
  for (char32_t ch : {U'a', U'e', U'g', U'm', U'q', U'1'}) ctl.HandleShortcutKey(ch);
  EXPECT_EQ(ctl.CurrentTool(), ToolChoice::Text);
  EXPECT_EQ(ctl.State().PenSize, 2);
  EXPECT_EQ(host.lines.size(), 1u);  // nothing committed
}

TEST_F(ToolControllerTest, WheelScrollsByTwentyFivePixelsAndALine) {
  ctl.HandleWheel(-120);
  ctl.HandleWheel(-120);
  ctl.HandleWheel(120);
  EXPECT_EQ(host.scrolled, 25);
  EXPECT_EQ(host.scrolled_lines, 1);
}

// ---------------------------------------------------------------------------
// The one door: ownership and coordinates

TEST_F(ToolControllerTest, TheSourceThatPressedOwnsTheStroke) {
  ctl.SelectTool(ToolChoice::Pencil);
  EXPECT_TRUE(ctl.HandlePointer(PointerPhase::Press, MouseAt(10, 10)));
  EXPECT_EQ(ctl.StrokeOwner(), PointerSource::Mouse);
  // The pen is refused, in every phase, while the mouse draws.
  EXPECT_FALSE(ctl.HandlePointer(PointerPhase::Press, PenAt(40, 40, 1)));
  EXPECT_FALSE(ctl.HandlePointer(PointerPhase::Move, PenAt(40, 50, 1)));
  EXPECT_FALSE(ctl.HandlePointer(PointerPhase::Release, PenAt(40, 50, 0, 0)));
  EXPECT_EQ(Px(40, 45), 0u);
  // A right button coming up leaves the left one drawing.
  EXPECT_TRUE(ctl.HandlePointer(PointerPhase::Press, MouseAt(10, 10, kButtonLeft | kButtonRight)));
  EXPECT_TRUE(ctl.HandlePointer(PointerPhase::Release, MouseAt(10, 10, kButtonLeft)));
  EXPECT_EQ(ctl.StrokeOwner(), PointerSource::Mouse);
  EXPECT_TRUE(ctl.HandlePointer(PointerPhase::Move, MouseAt(30, 10)));
  EXPECT_TRUE(ctl.HandlePointer(PointerPhase::Release, MouseAt(30, 10, 0)));
  EXPECT_FALSE(ctl.StrokeOwner());
  EXPECT_EQ(Px(20, 10), kBlue32);

  // The pen owns its stroke the same way; a barrel button joining the tip
  // ends it, and the mouse is refused meanwhile.
  EXPECT_TRUE(ctl.HandlePointer(PointerPhase::Press, PenAt(10, 40, 0.5f)));
  EXPECT_FALSE(ctl.HandlePointer(PointerPhase::Press, MouseAt(5, 5)));
  EXPECT_TRUE(ctl.HandlePointer(PointerPhase::Move, PenAt(30, 40, 0.5f)));
  EXPECT_TRUE(
      ctl.HandlePointer(PointerPhase::Move, PenAt(50, 40, 0.5f, kButtonLeft | kButtonRight)));
  EXPECT_FALSE(ctl.StrokeOwner());
  EXPECT_EQ(Px(20, 40), kBlue32);
  EXPECT_EQ(Px(40, 40), 0u);  // the move that ended the stroke draws nothing
}

TEST_F(ToolControllerTest, OnlyTheLeftButtonStartsAStrokeAndHoverShowsThePosition) {
  ctl.SelectTool(ToolChoice::Pencil);
  EXPECT_FALSE(ctl.HandlePointer(PointerPhase::Press, MouseAt(10, 10, kButtonRight)));
  EXPECT_FALSE(ctl.HandlePointer(PointerPhase::Press, MouseAt(10, 10, kButtonMiddle)));
  EXPECT_TRUE(ctl.HandlePointer(PointerPhase::Move, MouseAt(30.4, 20.5, 0)));
  EXPECT_EQ(host.pointer, (Point{30, 21}));  // whole pixels round half up
  EXPECT_EQ(CountWhere(Drawing(), Inked), 0);
  EXPECT_FALSE(ctl.HandlePointer(PointerPhase::Release, MouseAt(30, 20, 0)));

  CanvasModel no_canvas;
  ToolController bare(no_canvas, host.Hosts());
  EXPECT_FALSE(bare.HandlePointer(PointerPhase::Press, MouseAt(1, 1)));
  EXPECT_TRUE(bare.HandlePointer(PointerPhase::Move, MouseAt(4, 5, 0)));
  EXPECT_EQ(host.pointer, (Point{4, 5}));
}

TEST_F(ToolControllerTest, ChoosingAToolMidStrokeFinishesTheStroke) {
  ctl.SelectTool(ToolChoice::StraightLine);
  ctl.HandlePointer(PointerPhase::Press, MouseAt(10, 10));
  ctl.HandlePointer(PointerPhase::Move, MouseAt(50, 10));
  ctl.SelectTool(ToolChoice::Eraser);
  EXPECT_FALSE(ctl.StrokeOwner());
  EXPECT_EQ(Px(30, 10), kBlue32);  // the line was put down as a release would
  EXPECT_FALSE(canvas.PreviewLayer().Shown());
  // Later moves of the same button are hover for the eraser.
  ctl.HandlePointer(PointerPhase::Move, MouseAt(20, 8));
  EXPECT_EQ(Px(30, 10), kBlue32);
}

// The view holds the pointer, so moves arrive from far outside the canvas.
TEST_F(ToolControllerTest, StrokesReachingFarOutsideTheCanvasAreSafe) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (ToolChoice choice :
       {ToolChoice::Pencil, ToolChoice::MediumBrush, ToolChoice::Eraser, ToolChoice::AreaClear,
        ToolChoice::Airbrush, ToolChoice::LibraryShape}) {
    SCOPED_TRACE(int(choice));
    ctl.SelectTool(choice);
    ctl.State().PenPressure = 2047;
    Stroke({MouseAt(10, 10), MouseAt(-100000, 200000), MouseAt(70000.5, -5), MouseAt(1e300, -1e300),
            MouseAt(nan, 3), MouseAt(2147483600.0, 2147483600.0)});
    EXPECT_FALSE(ctl.StrokeOwner());
  }
}

// ---------------------------------------------------------------------------
// Freehand strokes

TEST_F(ToolControllerTest, PressAloneDrawsNothingAndBlackBecomesRedOne) {
  ctl.SelectTool(ToolChoice::Pencil);
  ctl.State().CurrentColor = 0;
  Drag({{10, 10}});
  EXPECT_EQ(CountWhere(Drawing(), Inked), 0);
  EXPECT_EQ(ctl.State().CurrentColor, 1);
  Drag({{10, 10}, {30, 10}});
  EXPECT_EQ(Px(20, 10), 0xFF010000u);
}

// A pencil segment lies in the round-capped capsule of its pen size around
// the line through the pixel corners it joins, and fills the capsule's core;
// up to 2 pixels wide a hard one-pixel core keeps it from looking broken.
TEST_F(ToolControllerTest, PencilInksTheCapsuleOfItsSize) {
  for (int size : {1, 2, 3, 6}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
    ctl.SelectTool(ToolChoice::Pencil);
    ctl.State().PenSize = uint8_t(size);
    Drag({{10, 20}, {60, 35}});
    const double half = size / 2.0;
    // Distance of a pixel centre from the segment (10, 20)-(60, 35).
    auto distance = [](double px, double py) {
      const double dx = 50, dy = 15;
      const double t =
          std::clamp(((px - 10) * dx + (py - 20) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      return std::hypot(px - (10 + t * dx), py - (20 + t * dy));
    };
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 80; ++x) {
        const double d = distance(x + 0.5, y + 0.5);
        const Color32 c = Px(x, y);
        if (d > half + 1.0) {
          ASSERT_EQ(c, 0u) << x << "," << y;
        }
        if (d < half - 1.0) {
          ASSERT_EQ(c, kBlue32) << x << "," << y;
        }
        ASSERT_EQ(c & 0x00FFFF00, 0u) << x << "," << y;  // blue and nothing else
      }
    }
    // The hard core: every column of the segment has an opaque pixel.
    int opaque_columns = 0;
    for (int x = 10; x < 60; ++x) {
      bool opaque = false;
      for (int y = 0; y < 60; ++y) opaque = opaque || Px(x, y) == kBlue32;
      opaque_columns += opaque ? 1 : 0;
    }
    EXPECT_EQ(opaque_columns, 50);
  }
}

TEST_F(ToolControllerTest, PenPressureWidensThePencilAndTheFountainPen) {
  struct Case {
    ToolChoice choice;
    float pressure;
    int width;  // PenSize 2 plus the pressure width in whole pixels
  };
  const Case cases[] = {
      {ToolChoice::FountainPen, 0.0f, 2}, {ToolChoice::FountainPen, 0.684f, 4},  // 1400 / 680
      {ToolChoice::FountainPen, 1.0f, 5}, {ToolChoice::Pencil, 0.99f, 2},
      {ToolChoice::Pencil, 1.0f, 3},  // 2047 / 2047
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.choice) << " " << c.pressure);
    ASSERT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
    ctl.SelectTool(c.choice);
    ctl.State().PenSize = 2;
    Stroke({PenAt(5, 30, c.pressure), PenAt(60, 30, c.pressure)});
    EXPECT_NEAR(CoveredWidth(Drawing(), 30), c.width, 0.05);
  }
  // The mouse has no pressure: the pen size alone.
  ASSERT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
  ctl.SelectTool(ToolChoice::FountainPen);
  Drag({{5, 30}, {60, 30}});
  EXPECT_NEAR(CoveredWidth(Drawing(), 30), 2, 0.05);
}

// A brush segment runs from where the last one ended in five pieces whose
// widths step from the width there towards the new pressure's: raw pressure
// / 100 (medium) or / 200 (small).
TEST_F(ToolControllerTest, BrushWidthStepsFromTheTrailTowardsThePressure) {
  struct Case {
    ToolChoice choice;
    double near_start, near_end;  // covered widths at x = 14 and x = 66
  };
  // A pen touching at (10, 30) with pressure 200 / 2047 and moving to
  // (70, 30) with 1200 / 2047: medium widths 2, 4, 6, 8, 10 on the way to 12,
  // small 1 .. 5 on the way to 6.
  const Case cases[] = {{ToolChoice::MediumBrush, 2, 10}, {ToolChoice::SmallBrush, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.choice));
    ASSERT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
    ctl.SelectTool(c.choice);
    Stroke({PenAt(10, 30, 200 / 2047.0f), PenAt(70, 30, 1200 / 2047.0f)});
    EXPECT_NEAR(CoveredWidth(Drawing(), 14), c.near_start, 0.05);
    EXPECT_NEAR(CoveredWidth(Drawing(), 66), c.near_end, 0.05);
    EXPECT_NEAR(CoveredCentre(Drawing(), 40), 30, 0.01);
    // Every touched pixel lies in the round-capped capsule of the widest
    // piece around the segment.
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) {
        const double along = std::clamp(x + 0.5, 10.0, 70.0);
        if (Px(x, y) != 0) {
          ASSERT_LE(std::hypot(x + 0.5 - along, y + 0.5 - 30), c.near_end / 2 + 1) << x << "," << y;
        }
      }
    EXPECT_FLOAT_EQ(ctl.State().Trail.X, 70);
    EXPECT_FLOAT_EQ(ctl.State().Trail.Width,
                    1200 / (c.choice == ToolChoice::MediumBrush ? 100.0f : 200.0f));
  }
}

TEST_F(ToolControllerTest, SubPixelPositionsReachTheBrush) {
  ctl.SelectTool(ToolChoice::MediumBrush);
  Stroke({PenAt(10, 20, 0.4f), PenAt(70, 20, 0.4f)});
  Stroke({PenAt(10.25, 50.5, 0.4f), PenAt(70.25, 50.5, 0.4f)});
  EXPECT_NEAR(CoveredCentre(Drawing(), 40, 0, 35), 20, 0.01);
  EXPECT_NEAR(CoveredCentre(Drawing(), 40, 35, 60), 50.5, 0.01);
  EXPECT_NEAR(CoveredWidth(Drawing(), 40, 35, 60), CoveredWidth(Drawing(), 40, 0, 35), 0.01);
}

// With the shadow box checked every piece of a brush segment lays the
// outline of a 2-pixel line along it five times, stepping by (1, 1) towards
// (5, 5) and fading. Blending keeps the layer's alpha, so the shadow shows on
// ink already there (here opaque white paper), below and right of the stroke
// only.
TEST_F(ToolControllerTest, BrushShadowFallsDownAndRightByUpToFive) {
  auto stroke = [&](bool shadow) {
    EXPECT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
    Drawing().FillAll(0xFFFFFFFFu);
    host.shadow = shadow;
    ctl.SelectTool(ToolChoice::MediumBrush);
    Stroke({PenAt(10, 20, 0.4f), PenAt(50, 20, 0.4f)});  // about 8 pixels wide
    std::vector<Color32> pixels;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) pixels.push_back(Px(x, y));
    return pixels;
  };
  const std::vector<Color32> plain = stroke(false);
  const std::vector<Color32> shaded = stroke(true);
  Rect shadow{80, 60, 0, 0};
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) {
      if (plain[size_t(y * 80 + x)] == shaded[size_t(y * 80 + x)]) continue;
      shadow = Rect{std::min(shadow.Left, x), std::min(shadow.Top, y),
                    std::max(shadow.Right, x + 1), std::max(shadow.Bottom, y + 1)};
    }
  ASSERT_FALSE(shadow.IsEmpty());
  // The plain stroke covers rows 16-23 and columns 6-53; the shadow's
  // outline (rows 19-20 of the centre line, one pixel round) shifted by up
  // to (4, 4), with its anti-aliased rim, shows only where the stroke does
  // not cover it: below it and past its right end.
  EXPECT_GE(shadow.Top, 19);
  EXPECT_GE(shadow.Left, 9);
  EXPECT_GE(shadow.Bottom, 25);
  EXPECT_LE(shadow.Bottom, 27);
  EXPECT_GE(shadow.Right, 54);
  EXPECT_LE(shadow.Right, 57);
}

TEST_F(ToolControllerTest, MouseBrushTakesTheLatestPenPressure) {
  ctl.SelectTool(ToolChoice::MediumBrush);
  Drag({{10, 30}, {40, 30}});
  EXPECT_EQ(CountWhere(Drawing(), Inked), 0);  // no pen pressure yet: width 0
  ctl.HandlePointer(PointerPhase::Move, PenAt(60, 10, 800 / 2047.0f, 0));  // a pen hovering
  EXPECT_EQ(ctl.State().PenPressure, 800);
  Drag({{10, 30}, {40, 30}, {70, 30}});
  EXPECT_NEAR(CoveredWidth(Drawing(), 60), 8, 0.05);
}

TEST_F(ToolControllerTest, AirbrushSpraysAtMostElevenDotsNearThePointer) {
  ctl.SelectTool(ToolChoice::Airbrush);
  ctl.FixSpraySeed(99);
  Drag({{40, 30}, {40, 30}});
  const int dots = CountWhere(Drawing(), Inked);
  EXPECT_GT(dots, 0);
  EXPECT_LE(dots, 11);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x)
      if (Inked(Px(x, y))) {
        EXPECT_EQ(Px(x, y), kBlue32);
        EXPECT_LE(std::hypot(x - 40, y - 30), 6.0) << x << "," << y;
      }

  // A fixed seed sprays the same dots again; another seed others.
  auto spray = [&](uint32_t seed) {
    EXPECT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
    ctl.FixSpraySeed(seed);
    Drag({{40, 30}, {41, 30}, {42, 31}});
    std::set<std::pair<int, int>> inked;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x)
        if (Inked(Px(x, y))) inked.insert({x, y});
    return inked;
  };
  EXPECT_EQ(spray(7), spray(7));
  EXPECT_NE(spray(7), spray(8));
}

// ---------------------------------------------------------------------------
// Lines

TEST_F(ToolControllerTest, LinePreviewIsXorAndCommitIsOpaqueInk) {
  ctl.SelectTool(ToolChoice::StraightLine);
  ctl.State().PenSize = 1;
  ctl.State().CurrentColor = 0;
  Drawing().FillBlock(Rect{0, 0, 80, 60}, 0x80FFFFFF);  // semi-transparent ink beneath
  ctl.HandlePointer(PointerPhase::Press, MouseAt(10, 10));
  ctl.HandlePointer(PointerPhase::Move, MouseAt(50, 10));
  Bitmap32& preview = canvas.PreviewLayer().Bitmap();
  EXPECT_TRUE(canvas.PreviewLayer().Shown());
  EXPECT_EQ(preview.PixelAt(30, 10), 0xFF010000u);
  EXPECT_EQ(Px(30, 10), 0x80FFFFFFu);  // nothing on the drawing yet
  ctl.HandlePointer(PointerPhase::Move, MouseAt(30, 10));
  // The first preview is erased by drawing it again.
  EXPECT_EQ(preview.PixelAt(40, 10), 0xFF000000u);
  EXPECT_EQ(preview.PixelAt(20, 10), 0xFF010000u);
  ctl.HandlePointer(PointerPhase::Release, MouseAt(30, 10, 0));
  EXPECT_FALSE(canvas.PreviewLayer().Shown());
  EXPECT_EQ(preview.PixelAt(20, 10), 0xFF000000u);
  for (int x = 10; x < 30; ++x) EXPECT_EQ(Px(x, 10), 0xFF010000u) << x;
  EXPECT_EQ(Px(30, 10), 0x80FFFFFFu);  // end point excluded
  EXPECT_EQ(Px(20, 11), 0x80FFFFFFu);  // one pixel wide
}

TEST_F(ToolControllerTest, VerticalAndHorizontalLinesIgnoreTheOtherCoordinate) {
  struct Case {
    ToolChoice choice;
    Point from, to, first, last;  // inked run from first to last inclusive
  };
  const Case cases[] = {
      {ToolChoice::VerticalLine, {10, 10}, {50, 50}, {10, 10}, {10, 49}},
      {ToolChoice::HorizontalLine, {10, 10}, {50, 40}, {10, 10}, {49, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.choice));
    ASSERT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
    ctl.SelectTool(c.choice);
    ctl.State().PenSize = 1;
    Drag({c.from, {c.to.X / 2, c.to.Y / 3}, c.to});
    EXPECT_EQ(Px(c.first.X, c.first.Y), kBlue32);
    EXPECT_EQ(Px(c.last.X, c.last.Y), kBlue32);
    EXPECT_EQ(CountWhere(Drawing(), Inked), 40);
  }
}

TEST_F(ToolControllerTest, DashedLineLeavesGaps) {
  ctl.SelectTool(ToolChoice::DashedLine);
  ctl.State().PenSize = 2;
  Drag({{5, 30}, {75, 30}});
  EXPECT_GT(CountWhere(Drawing(), [](Color32 c) { return c == kBlue32; }), 10);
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
  ctl.HandlePointer(PointerPhase::Press, MouseAt(50, 40));
  ctl.HandlePointer(PointerPhase::Move, MouseAt(10, 20));
  EXPECT_EQ(host.selection_box, (Rect{10, 20, 50, 40}));
  EXPECT_EQ(Px(30, 30), kGreen32);
  ctl.HandlePointer(PointerPhase::Release, MouseAt(10, 20, 0));
  EXPECT_TRUE(host.selection_box.IsEmpty());
  EXPECT_EQ(CountWhere(Drawing(), [](Color32 c) { return c == 0; }), 40 * 20);
  EXPECT_EQ(Px(10, 20), 0u);
  EXPECT_EQ(Px(49, 39), 0u);
  EXPECT_EQ(Px(50, 39), kGreen32);
  EXPECT_EQ(Px(49, 40), kGreen32);
}

TEST_F(ToolControllerTest, AreaMoveLiftsTheFrameDragsAndADoubleClickStamps) {
  // Ink: a 20 x 20 blue block with one empty pixel, and green ink where the
  // piece will land.
  Drawing().FillBlock(Rect{10, 10, 30, 30}, kBlue32);
  Drawing().FillBlock(Rect{25, 25, 26, 26}, 0);
  Drawing().FillBlock(Rect{40, 10, 60, 30}, kGreen32);
  ctl.SelectTool(ToolChoice::AreaMove);
  Drag({{10, 10}, {30, 30}});
  BitmapLayer& floating = canvas.FloatingLayer();
  EXPECT_TRUE(floating.Shown());
  EXPECT_EQ(ctl.CurrentTool(), ToolChoice::Pointer);
  EXPECT_EQ(floating.Bitmap().Width(), 20);
  EXPECT_EQ(Px(12, 12), 0u);  // wiped
  EXPECT_EQ(canvas.Selection(), &floating);

  // A drag inside the frame moves the piece 30 pixels to the right; the
  // drawing waits for the stamp.
  Drag({{20, 20}, {50, 20}});
  EXPECT_EQ(floating.Placement(), (FloatRect{40, 10, 60, 30}));
  EXPECT_EQ(Px(42, 12), kGreen32);
  ctl.HandleDoubleClick();
  EXPECT_FALSE(floating.Shown());
  EXPECT_EQ(canvas.Selection(), nullptr);
  EXPECT_EQ(Px(12, 12), 0u);
  EXPECT_EQ(Px(42, 12), kBlue32);
  EXPECT_EQ(Px(55, 25), kGreen32);  // the empty pixel of the piece is skipped
}

TEST_F(ToolControllerTest, AreaMoveStretchesAResizedPieceAndZeroBoxLiftsNothing) {
  Drawing().FillBlock(Rect{10, 10, 30, 30}, kBlue32);
  ctl.SelectTool(ToolChoice::AreaMove);
  Drag({{10, 10}});
  EXPECT_FALSE(canvas.FloatingLayer().Shown());
  EXPECT_EQ(ctl.CurrentTool(), ToolChoice::Pointer);
  EXPECT_EQ(Px(12, 12), kBlue32);

  ctl.SelectTool(ToolChoice::AreaMove);
  Drag({{10, 10}, {30, 30}});
  // The right handle stretches the piece to (10, 10)-(50, 30).
  Drag({{29, 19}, {50, 19}});
  EXPECT_EQ(canvas.FloatingLayer().Placement(), (FloatRect{10, 10, 50, 30}));
  ctl.SelectTool(ToolChoice::Pencil);  // another tool stamps it
  EXPECT_EQ(CountWhere(Drawing(), [](Color32 c) { return c == kBlue32; }), 800);
  EXPECT_EQ(Px(49, 29), kBlue32);
  EXPECT_EQ(ctl.CurrentTool(), ToolChoice::Pencil);
}

TEST_F(ToolControllerTest, CancellingALiftedPiecePutsItBack) {
  Drawing().FillBlock(Rect{10, 10, 30, 30}, kBlue32);
  ctl.SelectTool(ToolChoice::AreaMove);
  Drag({{10, 10}, {30, 30}});
  Drag({{20, 20}, {50, 40}});
  ctl.CancelPending();
  EXPECT_FALSE(canvas.FloatingLayer().Shown());
  EXPECT_EQ(CountWhere(Drawing(), [](Color32 c) { return c == kBlue32; }), 400);
  EXPECT_EQ(Px(10, 10), kBlue32);
  EXPECT_EQ(Px(29, 29), kBlue32);
}

TEST_F(ToolControllerTest, ColourFillFillsEnclosedAreaAndLeavesUniformAreaAlone) {
  ctl.SelectTool(ToolChoice::ColorFill);
  ctl.State().CurrentColor = 0x0000FF;  // red
  // A uniform (empty) canvas: no border colour, nothing filled.
  Drag({{40, 30}});
  EXPECT_EQ(CountWhere(Drawing(), Inked), 0);

  // An enclosure of black ink: style 0 fills solid inside, not outside.
  const Color32 black = ToColor32(1);
  Drawing().FillBlock(Rect{10, 10, 50, 11}, black);
  Drawing().FillBlock(Rect{10, 39, 50, 40}, black);
  Drawing().FillBlock(Rect{10, 10, 11, 40}, black);
  Drawing().FillBlock(Rect{49, 10, 50, 40}, black);
  ctl.State().FillStyle = 0;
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
  for (ToolChoice tool : {ToolChoice::Rectangle, ToolChoice::Circle}) {
    for (uint8_t style = 0; style < 8; ++style) {
      SCOPED_TRACE(testing::Message() << "tool " << int(tool) << " style " << int(style));
      ASSERT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
      Drawing().FillAll(kGreen32);
      ctl.SelectTool(tool);
      ctl.State().FillStyle = style;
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
      } else if (style == 1) {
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
      if (tool == ToolChoice::Rectangle) {
        EXPECT_EQ(Px(10, 30), kBlue32);  // outline on the left edge
        EXPECT_EQ(Px(40, 10), kBlue32);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// What reaches the screen

// The view composes only the rectangles the drawing reported; for every
// drawing tool the screen image so kept equals a full compose afterwards.
TEST_F(ToolControllerTest, StrokeInkReachesTheScreenThroughTheDirtyRectangles) {
  const ToolChoice tools[] = {
      ToolChoice::Pencil,     ToolChoice::MediumBrush, ToolChoice::Airbrush,
      ToolChoice::DashedLine, ToolChoice::Circle,      ToolChoice::Eraser,
      ToolChoice::AreaClear,  ToolChoice::AreaMove,    ToolChoice::ColorFill};
  host.shadow = true;
  for (ToolChoice tool : tools) {
    SCOPED_TRACE(int(tool));
    ASSERT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
    Drawing().FillBlock(Rect{20, 20, 40, 30}, kGreen32);
    CanvasViewModel& view = canvas.View();
    std::vector<Color32> screen(80 * 60);
    view.ComposeRect(Rect{0, 0, 80, 60}, screen.data(), 80);
    (void)view.TakeDirtyRects();

    ctl.SelectTool(tool);
    // From inside the green block, so that the fill has a border to stop at.
    Stroke({PenAt(25, 25, 0.5f), PenAt(35, 28, 0.6f), PenAt(55, 45, 0.7f)});
    if (tool == ToolChoice::AreaMove) Drag({{30, 25}, {50, 40}});  // the lifted piece moves
    const std::vector<Color32> before = screen;
    for (const Rect& r : view.TakeDirtyRects())
      view.ComposeRect(r, screen.data() + r.Top * 80 + r.Left, 80);

    std::vector<Color32> full(80 * 60);
    view.ComposeRect(Rect{0, 0, 80, 60}, full.data(), 80);
    EXPECT_NE(full, before);  // the stroke changed what shows
    for (int i = 0; i < 80 * 60; ++i)
      ASSERT_EQ(screen[size_t(i)], full[size_t(i)]) << i % 80 << "," << i / 80;
  }
}

// ---------------------------------------------------------------------------
// Steps

TEST_F(ToolControllerTest, EachChangeToThePictureIsOneStep) {
  host.lines = {"x"};
  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"pencil stroke",
       [&] {
         ctl.SelectTool(ToolChoice::Pencil);
         Drag({{10, 10}, {20, 10}, {30, 10}});
       },
       {"begin", "commit 9,9,31,11"}},
      {"line: its pixels alone, put down at the release",
       [&] {
         ctl.SelectTool(ToolChoice::HorizontalLine);
         ctl.State().PenSize = 1;
         Drag({{10, 40}, {30, 45}});
       },
       {"begin", "commit 10,40,30,41"}},
      {"a click of the pointer changes nothing",
       [&] {
         ctl.SelectTool(ToolChoice::Pointer);
         Drag({{10, 10}, {30, 10}});
       },
       {}},
      {"area move from the lift to the stamp, over a frame drag",
       [&] {
         ctl.SelectTool(ToolChoice::AreaMove);
         Drag({{10, 10}, {30, 30}});
         Drag({{20, 20}, {50, 20}});
         ctl.SelectTool(ToolChoice::Pencil);
       },
       {"begin", "commit 10,10,60,30"}},
      {"text from the press to the commit",
       [&] {
         ctl.SelectTool(ToolChoice::Text);
         Drag({{5, 5}});
         ctl.SelectTool(ToolChoice::Pointer);  // the pointer leaves the text pending
         ctl.ConfirmText();
       },
       {"begin", "commit 0,0,0,0"}},  // the fake panel's text draws no pixels here
      {"a cancelled line",
       [&] {
         ctl.SelectTool(ToolChoice::StraightLine);
         ctl.HandlePointer(PointerPhase::Press, MouseAt(10, 10));
         ctl.HandlePointer(PointerPhase::Move, MouseAt(30, 10));
         ctl.CancelPending();
       },
       {"begin", "cancel 0,0,0,0"}},
      {"clear screen", [&] { ctl.ClearCanvas(); }, {"begin", "commit 0,0,80,60"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(canvas.SetupCanvas(80, 60, 0xFFFFFF).ok());
    Drawing().FillBlock(Rect{10, 10, 20, 20}, kGreen32);
    steps.events.clear();
    c.act();
    EXPECT_EQ(steps.events, c.events);
    EXPECT_FALSE(canvas.PreviewLayer().Shown());
  }
}

// ---------------------------------------------------------------------------
// Clear screen, tablet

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
  FakeHost h2;
  ToolController no_driver(canvas, h2.Hosts(), nullptr);
  no_driver.SelectTool(ToolChoice::MediumBrush);
  ASSERT_EQ(h2.questions.size(), 1u);
  EXPECT_EQ(h2.download_offers, 1);
  EXPECT_EQ(no_driver.CurrentTool(), ToolChoice::MediumBrush);

  tablet.can_open = false;
  EXPECT_EQ(ctl.EnableTablet(true), 0);
  ASSERT_EQ(host.notifications.size(), 1u);
  EXPECT_FALSE(ctl.TabletContextOpen());
}

TEST_F(ToolControllerTest, PenStrokeStartsAtThePenAndTheLiftDrawsNothing) {
  ctl.SelectTool(ToolChoice::MediumBrush);
  ctl.State().Trail = BrushTrail{70, 50, 20};  // where an earlier stroke ended
  EXPECT_TRUE(ctl.HandlePointer(PointerPhase::Press, PenAt(10, 30, 800 / 2047.0f)));
  EXPECT_EQ(ctl.StrokeOwner(), PointerSource::Pen);
  EXPECT_FLOAT_EQ(ctl.State().Trail.Width, 8);
  ctl.HandlePointer(PointerPhase::Move, PenAt(40, 30, 800 / 2047.0f));
  EXPECT_EQ(Px(25, 30), kBlue32);
  EXPECT_EQ(Px(25, 33), kBlue32);  // 8 wide
  EXPECT_EQ(Px(55, 45), 0u);       // nothing towards the earlier stroke
  EXPECT_TRUE(ctl.HandlePointer(PointerPhase::Release, PenAt(60, 30, 0, 0)));
  EXPECT_FALSE(ctl.StrokeOwner());
  EXPECT_EQ(Px(50, 30), 0u);
}

// ---------------------------------------------------------------------------
// Library shapes, colours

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
  ToolController ctl(canvas, host.Hosts(), nullptr, &shapes);
  ctl.State().CurrentColor = kBlue;
  ctl.State().ShapeGradientColor = 0x00FFFF;
  ctl.State().ShapeGradient = true;
  ctl.State().FillStyle = 4;
  ctl.SelectLibraryShape(7);
  EXPECT_EQ(ctl.CurrentTool(), ToolChoice::LibraryShape);

  ctl.HandlePointer(PointerPhase::Press, MouseAt(40, 30));
  ctl.HandlePointer(PointerPhase::Move, MouseAt(10, 10));
  EXPECT_TRUE(canvas.PreviewLayer().Shown());
  EXPECT_EQ(canvas.PreviewLayer().Bitmap().PixelAt(20, 20), kBlue32);
  EXPECT_EQ(canvas.DrawingLayer().Bitmap().PixelAt(20, 20), 0u);
  ctl.HandlePointer(PointerPhase::Release, MouseAt(10, 10, 0));

  EXPECT_EQ(shapes.last_bounds, (Rect{10, 10, 40, 30}));
  EXPECT_EQ(shapes.last_params.Kind, 7);
  EXPECT_EQ(shapes.last_params.FillStyle, 4);
  EXPECT_TRUE(shapes.last_params.Gradient);
  EXPECT_EQ(shapes.last_params.GradientColor, 0x00FFFF);
  EXPECT_EQ(canvas.DrawingLayer().Bitmap().PixelAt(20, 20), kBlue32);
  EXPECT_EQ(canvas.DrawingLayer().Bitmap().PixelAt(40, 30), 0u);
  EXPECT_FALSE(canvas.PreviewLayer().Shown());
  EXPECT_EQ(ctl.CurrentTool(), ToolChoice::Pointer);  // one placement per choice
}

TEST(ColorChoiceTest, AColourChosenWithThePointerTakesUpThePencil) {
  CanvasModel canvas;
  ASSERT_TRUE(canvas.SetupCanvas(10, 10, 0xFFFFFF).ok());
  FakeHost host;
  ToolController ctl(canvas, host.Hosts());
  ctl.SetColorIndex(16);
  EXPECT_EQ(ctl.State().CurrentColor, 0x0000FF);
  EXPECT_EQ(ctl.CurrentTool(), ToolChoice::Pencil);
  EXPECT_EQ(host.settings["Varo2ToolsMyColorType"], "16");
  EXPECT_EQ(host.settings["Varo2ToolsMyColor"], "255");
  EXPECT_EQ(host.sample_color, 0x0000FF);
  ctl.SelectTool(ToolChoice::Rectangle);
  ctl.SetColorIndex(200);  // outside the table: white, not memory beyond it
  EXPECT_EQ(ctl.State().CurrentColor, 0xFFFFFF);
  EXPECT_EQ(ctl.CurrentTool(), ToolChoice::Rectangle);
}

}  // namespace
}  // namespace morvelo
