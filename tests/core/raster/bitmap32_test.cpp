/*
 * Tests Bitmap32's sizing, fills, line plotting, change reporting, moves and TransferTo. Two
 * helpers turn a bitmap into text or into a set of inked coordinates, so each expectation is a
 * whole picture. ChangeLog attaches to a bitmap's change handler and keeps every rectangle it
 * reports. Line tests check a table of octant cases, then compare random endpoints against a
 * step-by-step reference walk. Transfer tests check each draw mode on one pixel, clipping and
 * stretching on a numbered source, and blending against BlendPixel over large rows.
 */
#include "core/raster/bitmap32.h"

#include "core/raster/blend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace morvelo {
namespace {

// Differs from 0 (a fresh or resized bitmap), 0xFF000000 (FillAll's default) and the white default
// stroke, so a '#' can only come from an explicit draw.
constexpr Color32 kInk = 0xFF112233u;

// The bitmap as text, one line per row: '#' for `ink`, '.' for anything else.
std::string Picture(const Bitmap32& bmp, Color32 ink = kInk) {
  std::string out;
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) out += bmp.PixelAt(x, y) == ink ? '#' : '.';
    out += '\n';
  }
  return out;
}

// Pairs are (x, y); a set compares equal whatever order a line was walked in.
std::set<std::pair<int, int>> InkedPixels(const Bitmap32& bmp) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) {
      if (bmp.PixelAt(x, y) == kInk) out.insert({x, y});
    }
  }
  return out;
}

// Records every change report.
struct ChangeLog {
  std::vector<Rect> rects;
  // The handler appends in report order, so a test can check both how many reports came and what
  // each covered.
  void Attach(Bitmap32& bmp) {
    bmp.SetChangeHandler([this](const Rect& r) { rects.push_back(r); });
  }
};

TEST(Bitmap32, CreatedEmptyWithInitialProperties) {
  Bitmap32 bmp;
  EXPECT_TRUE(bmp.Empty());
  EXPECT_EQ(bmp.Bits(), nullptr);
  EXPECT_EQ(bmp.DrawMode(), DrawMode::Opaque);
  EXPECT_EQ(bmp.MasterAlpha(), 255u);
  EXPECT_EQ(bmp.OuterColor(), 0u);
  EXPECT_EQ(bmp.StrokeColor(), 0xFFFFFFFFu);
}

// A bitmap with no size has nothing to fill and sends no report; sizing then clears to 0 and
// reports the whole new area once.
TEST(Bitmap32, FillAllOnUnsizedBitmapDoesNothingAndSizingClears) {
  Bitmap32 bmp;
  ChangeLog log;
  log.Attach(bmp);
  bmp.FillAll(kInk);
  EXPECT_TRUE(log.rects.empty());

  bmp.SetDimensions(3, 2);
  ASSERT_EQ(bmp.Width(), 3);
  ASSERT_EQ(bmp.Height(), 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bmp.Bits()[i], 0u) << "not the earlier fill colour";
  ASSERT_EQ(log.rects.size(), 1u);
  EXPECT_EQ(log.rects[0], MakeRect(0, 0, 3, 2));

  // With no colour given, the fill is opaque black.
  bmp.FillAll();
  EXPECT_EQ(bmp.PixelAt(2, 1), 0xFF000000u);
}

TEST(Bitmap32, SetDimensionsKeepsContentOnlyWhenSizeIsUnchanged) {
  Bitmap32 bmp(4, 3);
  bmp.FillAll(kInk);
  ChangeLog log;
  log.Attach(bmp);

  // Same dimensions keep the pixels and send no report.
  bmp.SetDimensions(4, 3);
  EXPECT_EQ(bmp.PixelAt(3, 2), kInk);
  EXPECT_TRUE(log.rects.empty());

  // 3 x 4 has the same 12 pixels as 4 x 3, yet the content is still cleared, so it is the shape
  // that matters, not the pixel count.
  bmp.SetDimensions(3, 4);
  EXPECT_EQ(bmp.PixelAt(2, 3), 0u);

  // A negative width becomes 0 while the height of 7 is kept; one zero side is enough to make the
  // bitmap empty.
  bmp.SetDimensions(-5, 7);
  EXPECT_TRUE(bmp.Empty());
  EXPECT_EQ(bmp.Width(), 0);
  EXPECT_EQ(bmp.Height(), 7);
}

TEST(Bitmap32, FillBlockClipsToTheBitmap) {
  struct Row {
    Rect rect;
    const char* picture;
  } rows[] = {
      {MakeRect(1, 1, 3, 2), "....\n.##.\n....\n"},
      {MakeRect(-2, -1, 2, 2), "##..\n##..\n....\n"},
      {MakeRect(3, 2, 9, 9), "....\n....\n...#\n"},
      {MakeRect(-9, -9, 99, 99), "####\n####\n####\n"},
      {MakeRect(2, 1, 2, 3), "....\n....\n....\n"},  // zero width
      {MakeRect(3, 2, 1, 1), "....\n....\n....\n"},  // inverted
      {MakeRect(4, 0, 8, 3), "....\n....\n....\n"},  // beside the bitmap
  };
  // Rectangles are left, top, right, bottom with right and bottom exclusive: (3, 2, 9, 9) on 4 x 3
  // leaves just the pixel (3, 2).
  for (const Row& row : rows) {
    Bitmap32 bmp(4, 3);
    ChangeLog log;
    log.Attach(bmp);
    bmp.FillBlock(row.rect, kInk);
    EXPECT_EQ(Picture(bmp), row.picture) << row.rect.Left << "," << row.rect.Top;
    // Only the part inside is reported, and nothing when nothing was written.
    for (const Rect& r : log.rects) {
      EXPECT_GE(r.Left, 0);
      EXPECT_LE(r.Right, 4);
      EXPECT_FALSE(r.IsEmpty());
    }
  }
}

TEST(Bitmap32, PlotLineEndPointsAndOctants) {
  using Pixels = std::set<std::pair<int, int>>;
  // Each row gives the endpoints and the exact pixels drawn; the second endpoint is never drawn.
  // Trace for (3, 3) to (6, 4): dx 3, dy 1, e starts at 1. Plot (3, 3), e 2. Plot (4, 3), e 3
  // reaches dx, so y becomes 4 and e 0. Plot (5, 4).
  struct Row {
    int x1, y1, x2, y2;
    Pixels expected;
  } rows[] = {
      {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
      {0, 0, 0, 0, {}},
      {3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}}},
      {2, 3, 2, 0, {{2, 3}, {2, 2}, {2, 1}}},
      {2, 0, 2, 2, {{2, 0}, {2, 1}}},
      // The eight octants around (3, 3); the error term starts at half the
      // major length, so the minor step falls on the last pixel here.
      {3, 3, 6, 4, {{3, 3}, {4, 3}, {5, 4}}},
      {3, 3, 6, 2, {{3, 3}, {4, 3}, {5, 2}}},
      {3, 3, 0, 4, {{3, 3}, {2, 3}, {1, 4}}},
      {3, 3, 0, 2, {{3, 3}, {2, 3}, {1, 2}}},
      {3, 3, 4, 6, {{3, 3}, {3, 4}, {4, 5}}},
      {3, 3, 2, 6, {{3, 3}, {3, 4}, {2, 5}}},
      {3, 3, 4, 0, {{3, 3}, {3, 2}, {4, 1}}},
      {3, 3, 2, 0, {{3, 3}, {3, 2}, {2, 1}}},
      {3, 3, 6, 6, {{3, 3}, {4, 4}, {5, 5}}},
      // Partly outside: only the inside pixels.
      {-2, 1, 2, 1, {{0, 1}, {1, 1}}},
  };
  for (const Row& row : rows) {
    Bitmap32 bmp(7, 7);
    bmp.PlotLine(row.x1, row.y1, row.x2, row.y2, kInk);
    EXPECT_EQ(InkedPixels(bmp), row.expected)
        << row.x1 << "," << row.y1 << " -> " << row.x2 << "," << row.y2;
  }
}

// The line walk written out step by step, each pixel tested against the
// bitmap; PlotLine starts and stops its walk at the bitmap's edges instead.
std::set<std::pair<int, int>> ReferenceLine(int w, int h, int x1, int y1, int x2, int y2) {
  std::set<std::pair<int, int>> out;
  // Each pixel is tested against the bitmap on its own, so the walk may run far outside.
  auto plot = [&](long long x, long long y) {
    if (x >= 0 && y >= 0 && x < w && y < h) out.insert({int(x), int(y)});
  };
  // Adding 0LL first widens before subtracting, so spans such as INT_MAX minus INT_MIN fit.
  const long long dx = std::llabs(0LL + x2 - x1), dy = std::llabs(0LL + y2 - y1);
  const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
  long long x = x1, y = y1;
  // A tie (dx equal to dy) takes the y-major branch. There e starts at dy/2 and gains dx every
  // step, so it always reaches dy and the walk is an exact diagonal.
  if (dy < dx) {
    long long e = dx / 2;
    // Stopping before dx leaves the last endpoint undrawn; with both spans 0 neither loop runs and
    // nothing is drawn.
    for (long long i = 0; i < dx; ++i) {
      plot(x, y);
      x += sx;
      e += dy;
      if (e >= dx) {
        y += sy;
        e -= dx;
      }
    }
  } else {
    long long e = dy / 2;
    for (long long i = 0; i < dy; ++i) {
      plot(x, y);
      y += sy;
      e += dx;
      if (e >= dy) {
        x += sx;
        e -= dy;
      }
    }
  }
  return out;
}

TEST(Bitmap32, PlotLineMatchesStepByStepWalkAcrossEdges) {
  // A fixed seed makes a failure repeatable. Coordinates in -20..39 around a 23 x 17 bitmap put
  // endpoints inside and beyond every edge.
  std::mt19937 rng(7);
  auto coord = [&] { return int(rng() % 60) - 20; };
  for (int trial = 0; trial < 2000; ++trial) {
    const int x1 = coord(), y1 = coord(), x2 = coord(), y2 = coord();
    Bitmap32 bmp(23, 17);
    bmp.PlotLine(x1, y1, x2, y2, kInk);
    // ASSERT stops at the first mismatch rather than reporting up to 2000 failures.
    ASSERT_EQ(InkedPixels(bmp), ReferenceLine(23, 17, x1, y1, x2, y2))
        << x1 << "," << y1 << " -> " << x2 << "," << y2;
  }
}

TEST(Bitmap32, PlotLineWithFarEndPointsStaysCheap) {
  Bitmap32 bmp(8, 8);
  // Two billion steps if walked pixel by pixel.
  bmp.PlotLine(-2000000000, 3, 2000000000, 3, kInk);
  // Each row of an 8 x 8 picture is 9 characters, so row 3 starts at index 27.
  EXPECT_EQ(Picture(bmp).substr(27, 9), "########\n");
  // Both spans are 2^32 - 1 and equal, so the walk is a diagonal on which x + y stays at -1; no
  // pixel of the bitmap lies on it, and the call must finish without writing.
  bmp.PlotLine(2147483647, -2147483647 - 1, -2147483647 - 1, 2147483647, kInk);
  EXPECT_EQ(bmp.PixelAt(0, 0), 0u);
}

// (3, 0) comes from the second segment, since the first stops at (2, 0); the second draws (3, 0)
// and (3, 1).
TEST(Bitmap32, PenLineToDrawsInStrokeColorAndMovesThePen) {
  Bitmap32 bmp(4, 2);
  bmp.SetStrokeColor(kInk);
  bmp.PenMoveTo(0, 0);
  bmp.PenLineTo(3, 0);
  bmp.PenLineTo(3, 2);
  EXPECT_EQ(Picture(bmp), "####\n...#\n");
  EXPECT_EQ(bmp.PenPos(), (Point{3, 2}));
}

// Reports wait until the outermost EndChanges and then arrive as one union. Changed's (8, 7, 12,
// 9) is cut to (8, 7, 10, 9); joined with the fill's (1, 1, 3, 3) that gives (1, 1, 10, 9). A
// bottom of 9 shows that the unchecked pixel at (9, 9) added no area of its own.
TEST(Bitmap32, ChangesAreHeldBackAndMergedUntilTheOutermostEnd) {
  Bitmap32 bmp(10, 10);
  ChangeLog log;
  log.Attach(bmp);
  bmp.BeginChanges();
  bmp.FillBlock(MakeRect(1, 1, 3, 3), kInk);
  bmp.BeginChanges();
  bmp.SetPixelUnchecked(9, 9, kInk);
  bmp.Changed(MakeRect(8, 7, 12, 9));  // cut to the bitmap
  bmp.EndChanges();
  EXPECT_TRUE(log.rects.empty());
  bmp.EndChanges();
  ASSERT_EQ(log.rects.size(), 1u);
  EXPECT_EQ(log.rects[0], MakeRect(1, 1, 10, 9));

  bmp.BeginChanges();
  bmp.EndChanges();
  EXPECT_EQ(log.rects.size(), 1u) << "nothing touched, nothing reported";

  // NotifyChanged reports the whole bounds even when nothing was drawn.
  bmp.NotifyChanged();
  ASSERT_EQ(log.rects.size(), 2u);
  EXPECT_EQ(log.rects[1], MakeRect(0, 0, 10, 10));
}

// The draw mode travels with the pixels, both through a move and through Assign.
TEST(Bitmap32, MoveTakesPixelsAndLeavesSourceEmpty) {
  Bitmap32 a(3, 2);
  a.FillAll(kInk);
  a.SetDrawMode(DrawMode::Blend);
  Bitmap32 b(std::move(a));
  EXPECT_TRUE(a.Empty());  // NOLINT(bugprone-use-after-move): documented state
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.PixelAt(2, 1), kInk);
  EXPECT_EQ(b.DrawMode(), DrawMode::Blend);

  Bitmap32 c;
  c.Assign(b);
  EXPECT_EQ(c.PixelAt(2, 1), kInk);
  EXPECT_EQ(c.DrawMode(), DrawMode::Blend);
}

// --- Transfers -----------------------------------------------------------------

TEST(TransferTo, AnAbsentDestinationIsAnError) {
  // With no destination, TransferTo returns an InvalidArgument status instead of drawing.
  Bitmap32 src(2, 2);
  Status to_nothing = src.TransferTo(nullptr, MakeRect(0, 0, 2, 2), MakeRect(0, 0, 2, 2));
  ASSERT_FALSE(to_nothing.ok());
  EXPECT_EQ(to_nothing.error().kind, ErrorKind::InvalidArgument);
}

// One source pixel transferred onto one destination pixel, per draw mode.
TEST(TransferTo, DrawModesPerPixel) {
  struct Row {
    const char* name;
    DrawMode mode;
    uint32_t master;
    Color32 outer, source, dest, expected;
  } rows[] = {
      {"opaque copies alpha too", DrawMode::Opaque, 255, 0, 0x00123456u, kInk, 0x00123456u},
      {"opaque ignores master alpha", DrawMode::Opaque, 0, 0, 0x80123456u, kInk, 0x80123456u},
      {"80 over white", DrawMode::Blend, 80, 0, 0xFFFF0000u, 0xFFFFFFFFu, 0xFFFFAFAFu},
      {"blend, transparent source", DrawMode::Blend, 255, 0, 0x00FF0000u, kInk, kInk},
      {"blend, master alpha 0", DrawMode::Blend, 0, 0, 0xFFFF0000u, kInk, kInk},
      {"transparent copies red", DrawMode::Transparent, 255, 0xFF000000u, 0xFFFF0000u, kInk,
       0xFFFF0000u},
      {"transparent copies clear black", DrawMode::Transparent, 255, 0xFF000000u, 0u, kInk, 0u},
      {"transparent skips the key", DrawMode::Transparent, 255, 0xFF000000u, 0xFF000000u, kInk,
       kInk},
      {"transparent: no blending", DrawMode::Transparent, 255, 0, 0x80FF0000u, kInk, 0x80FF0000u},
      {"custom draws nothing", DrawMode::Custom, 255, 0, 0xFFFF0000u, kInk, kInk},
  };
  for (const Row& row : rows) {
    // 1 x 1 bitmaps, so each row tests only the per-pixel rule.
    Bitmap32 src(1, 1), dest(1, 1);
    src.SetDrawMode(row.mode);
    src.SetMasterAlpha(row.master);
    src.SetOuterColor(row.outer);
    src.FillAll(row.source);
    dest.FillAll(row.dest);
    ASSERT_TRUE(src.TransferTo(&dest, MakeRect(0, 0, 1, 1), MakeRect(0, 0, 1, 1)).ok());
    EXPECT_EQ(dest.PixelAt(0, 0), row.expected) << row.name;
  }
}

// A 4 x 4 source whose every pixel names its own position.
Bitmap32 NumberedSource() {
  Bitmap32 src(4, 4);
  for (int y = 0; y < 4; ++y) {
    // The low byte is y * 16 + x, so (3, 2) holds 0xFF000023.
    for (int x = 0; x < 4; ++x) src.SetPixelUnchecked(x, y, 0xFF000000u | Color32(y * 16 + x));
  }
  return src;
}

// Cutting of the rectangles and nearest-neighbour sampling: for each case the
// drawn rectangle and, along each axis, the source column or row each drawn
// pixel takes.
TEST(TransferTo, ClipsWithRoundingAndStretchesNearest) {
  // For "three onto five" the source x is 1 + (x + 0.5) * 3 / 5, which for x 0..4 gives 1.3, 1.9,
  // 2.5, 3.1 and 3.7, so the columns are 1, 1, 2, 3, 3. When halving, centres 0.5 and 1.5 times 2
  // land on columns 1 and 3.
  struct Row {
    const char* name;
    Rect src_rect, dest_rect, drawn;
    std::vector<int> columns, rows;
  } rows[] = {
      {"one to one",
       MakeRect(0, 0, 4, 4),
       MakeRect(3, 2, 7, 6),
       MakeRect(3, 2, 7, 6),
       {0, 1, 2, 3},
       {0, 1, 2, 3}},
      {"cut to the destination",
       MakeRect(0, 0, 4, 4),
       MakeRect(-2, 6, 2, 10),
       MakeRect(0, 6, 2, 8),
       {2, 3},
       {0, 1}},
      // Scale 5/4: a left excess of 1 moves the left edge by ceil(1.25) = 2.
      {"left excess rounds up",
       MakeRect(-1, 0, 3, 4),
       MakeRect(0, 0, 5, 4),
       MakeRect(2, 0, 5, 4),
       {0, 1, 2},
       {0, 1, 2, 3}},
      // A right excess of 3 moves the right edge by floor(3.75) = 3.
      {"right excess rounds down",
       MakeRect(3, 0, 7, 4),
       MakeRect(0, 0, 5, 4),
       MakeRect(0, 0, 2, 4),
       {3, 3},
       {0, 1, 2, 3}},
      // Vertical scale 5/4, top excess 2: ceil(2.5) = 3.
      {"top excess rounds up",
       MakeRect(0, -2, 4, 2),
       MakeRect(0, 0, 4, 5),
       MakeRect(0, 3, 4, 5),
       {0, 1, 2, 3},
       {0, 1}},
      {"bottom excess rounds down",
       MakeRect(0, 1, 4, 5),
       MakeRect(0, 0, 4, 5),
       MakeRect(0, 0, 4, 4),
       {0, 1, 2, 3},
       {1, 2, 2, 3}},
      {"doubled",
       MakeRect(0, 0, 2, 2),
       MakeRect(0, 0, 4, 4),
       MakeRect(0, 0, 4, 4),
       {0, 0, 1, 1},
       {0, 0, 1, 1}},
      {"halved takes the pixel under each centre",
       MakeRect(0, 0, 4, 4),
       MakeRect(1, 1, 3, 3),
       MakeRect(1, 1, 3, 3),
       {1, 3},
       {1, 3}},
      {"three onto five",
       MakeRect(1, 0, 4, 1),
       MakeRect(0, 0, 5, 1),
       MakeRect(0, 0, 5, 1),
       {1, 1, 2, 3, 3},
       {0}},
  };
  const Bitmap32 src = NumberedSource();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bitmap32 dest(8, 8);
    ChangeLog log;
    log.Attach(dest);
    // TransferTo takes the destination rectangle first, then the source rectangle, which is the
    // reverse of the table's order.
    ASSERT_TRUE(src.TransferTo(&dest, row.dest_rect, row.src_rect).ok());
    ASSERT_EQ(log.rects.size(), 1u);
    EXPECT_EQ(log.rects[0], row.drawn);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        Color32 expected = 0;
        if (row.drawn.Contains(Point{x, y})) {
          // Columns and rows are indexed by the offset within the drawn rectangle.
          expected = src.PixelAt(row.columns[size_t(x - row.drawn.Left)],
                                 row.rows[size_t(y - row.drawn.Top)]);
        }
        // A fresh destination is all 0, so every pixel outside the drawn rectangle must still be
        // 0.
        ASSERT_EQ(dest.PixelAt(x, y), expected) << "at " << x << "," << y;
      }
    }
  }
}

TEST(TransferTo, NothingDrawnForEmptyOrOutsideRectangles) {
  const Bitmap32 src = NumberedSource();
  // Each pair is {source, destination}, passed in reverse at the call below.
  const Rect cases[][2] = {
      {MakeRect(0, 0, 4, 4), MakeRect(8, 0, 12, 4)},  // destination beside the bitmap
      {MakeRect(4, 0, 8, 4), MakeRect(0, 0, 4, 4)},   // source beside the source
      {MakeRect(0, 0, 0, 4), MakeRect(0, 0, 4, 4)},   // empty source rectangle
      {MakeRect(0, 0, 4, 4), MakeRect(4, 4, 0, 0)},   // inverted destination
  };
  for (const auto& c : cases) {
    Bitmap32 dest(8, 8);
    ChangeLog log;
    log.Attach(dest);
    ASSERT_TRUE(src.TransferTo(&dest, c[1], c[0]).ok());
    EXPECT_TRUE(log.rects.empty());
    // With ink 0, every pixel still 0 prints '#', so this says the destination stayed all zero.
    EXPECT_EQ(Picture(dest, 0), Picture(Bitmap32(8, 8), 0));
  }
  Bitmap32 empty;
  Bitmap32 dest(2, 2);
  // An empty source or an empty destination is no error; the call simply draws nothing.
  EXPECT_TRUE(empty.TransferTo(&dest, MakeRect(0, 0, 2, 2), empty.BoundsRect()).ok());
  EXPECT_TRUE(src.TransferTo(&empty, MakeRect(0, 0, 2, 2), src.BoundsRect()).ok());
}

TEST(TransferTo, WithinOneBitmapReadsTheOriginalPixels) {
  Bitmap32 bmp(5, 1);
  for (int x = 0; x < 5; ++x) bmp.SetPixelUnchecked(x, 0, Color32(x + 1));
  // Shifting right by one within the same bitmap gives 1, 1, 2, 3, 4; a left-to-right copy that
  // read back its own writes would give all 1s.
  ASSERT_TRUE(bmp.TransferTo(&bmp, MakeRect(1, 0, 5, 1), MakeRect(0, 0, 4, 1)).ok());
  const Color32* p = bmp.Bits();
  EXPECT_EQ(std::vector<Color32>(p, p + 5), (std::vector<Color32>{1, 1, 2, 3, 4}));
}

// Rows long enough for the vector forms, with a layer's mix of opaque, clear
// and partial pixels, through the whole transfer path; the large size takes
// the streaming form.
TEST(TransferTo, BlendMatchesPixelRuleAtEverySize) {
  std::mt19937 rng(5);
  // A row length of 61 leaves a remainder for every vector width; 4096 x 1024 is the large size
  // that takes the streaming form.
  for (auto [w, h] : {std::pair{61, 3}, std::pair{4096, 1024}}) {
    Bitmap32 src(w, h), dest(w, h);
    const size_t n = size_t(w) * size_t(h);
    for (size_t i = 0; i < n; ++i) {
      // Runs of 16 pixels cycle through clear, opaque and random alpha, so whole vectors hit each
      // case.
      const uint32_t kind = (i / 16) % 3;
      const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : rng() & 0xFF;
      src.Bits()[i] = (alpha << 24) | (rng() & 0xFFFFFF);
      dest.Bits()[i] = rng();
    }
    src.SetDrawMode(DrawMode::Blend);
    src.SetMasterAlpha(255);
    // Expected values are taken from the destination before the transfer overwrites it.
    std::vector<Color32> expected(dest.Bits(), dest.Bits() + n);
    for (size_t i = 0; i < n; ++i) expected[i] = BlendPixel(src.Bits()[i], expected[i]);
    ASSERT_TRUE(src.TransferTo(&dest, dest.BoundsRect(), src.BoundsRect()).ok());
    EXPECT_TRUE(std::vector<Color32>(dest.Bits(), dest.Bits() + n) == expected) << w;
  }
}

}  // namespace
}  // namespace morvelo
