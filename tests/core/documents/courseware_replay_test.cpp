/*
 * Tests that replay draw-command records onto a canvas. The Cmd, XY and Segment helpers build
 * those records, and Concat joins them into one stream. The ReplayTest fixture gives each test a
 * 100 x 100 canvas and a ReplaySelection. It replays the stream through ReplayTargetOf and reads
 * pixels back from the drawing layer. The tests cover palette lookup, cut records, skipping
 * records by their sizes, shapes, the eraser, region modes and floating pieces. The last test
 * imports a page built by the courseware builder.
 */
#include "core/documents/courseware_replay.h"

#include <gtest/gtest.h>

#include "core/documents/canvas_picture.h"
#include "core/palettes/palette_colors.h"
#include "courseware_builder.h"

namespace morvelo {
namespace {

using namespace morvelo::testing;

// One command record: a 4-byte opcode and its payload, cut to `keep` bytes
// when given.
std::vector<uint8_t> Cmd(uint32_t opcode, std::vector<uint8_t> payload, int keep = -1) {
  std::vector<uint8_t> r;
  Append32(r, opcode);
  // The payload is padded or cut to the size declared for the opcode's low byte only, so opcode
  // 0x100 gets the size of opcode 0.
  payload.resize(size_t(CommandPayloadSize(uint8_t(opcode))));
  // The cut comes after the padding, so a record can end up shorter than its declared size.
  if (keep >= 0) payload.resize(size_t(keep));
  for (uint8_t b : payload) r.push_back(b);
  return r;
}
// The cast to uint16_t stores a negative coordinate in two's complement in 16 bits.
std::vector<uint8_t> XY(int x, int y, std::vector<uint8_t> rest = {}) {
  std::vector<uint8_t> p;
  Append16(p, uint16_t(x));
  Append16(p, uint16_t(y));
  for (uint8_t b : rest) p.push_back(b);
  return p;
}
std::vector<uint8_t> Segment(int x, int y, uint8_t width, uint8_t color_index) {
  // The payload is x, y, two zero bytes, then the width and the colour index.
  return XY(x, y, {0, 0, width, color_index});
}

class ReplayTest : public ::testing::Test {
 protected:
  // The canvas colour is white, but pixels of the drawing layer that are never painted read 0.
  void SetUp() override { ASSERT_TRUE(m_canvas.SetupCanvas(100, 100, 0xFFFFFF).ok()); }
  void Replay(const std::vector<uint8_t>& commands) {
    ReplayDrawCommands(commands, ReplayTargetOf(m_canvas, m_selection));
  }
  // This reads the drawing layer, not the composed picture, so an empty pixel compares equal to 0
  // rather than to white.
  Color32 At(int x, int y) { return m_canvas.DrawingLayer().Bitmap().PixelAt(x, y); }
  CanvasModel m_canvas;
  ReplaySelection m_selection;
};

TEST_F(ReplayTest, MoveAndLineDrawInTheTableColourAndOnlyTheFirstOpcodeByteCounts) {
  // The opcode 0x100 has a low byte of 0, so it replays as a line from the move point (10,20) to
  // (50,20).
  Replay(Concat({Cmd(2, XY(10, 20)), Cmd(0x00000100, Segment(50, 20, 1, 13))}));
  EXPECT_EQ(At(10, 20), ToColor32(PaletteColors[13]));
  EXPECT_EQ(At(49, 20), ToColor32(PaletteColors[13]));
  EXPECT_EQ(At(50, 20), 0u);  // a one-pixel line leaves its end out
  // A width of 1 leaves the row below the line untouched.
  EXPECT_EQ(At(30, 21), 0u);
}

TEST_F(ReplayTest, ColourIndexAbove39UsesWhite) {
  // Index 200 is past the 40-entry table, so entry 39 is used.
  Replay(Concat({Cmd(2, XY(0, 5)), Cmd(0, Segment(20, 5, 1, 200))}));
  EXPECT_EQ(At(10, 5), ToColor32(PaletteColors[39]));
}

TEST_F(ReplayTest, CutRecordIsReplayedWithZeros) {
  // The last record keeps only its x and y: width 0 (one pixel) and colour
  // index 0.
  Replay(Concat({Cmd(2, XY(10, 30)), Cmd(0, Segment(40, 30, 5, 13), 4)}));
  EXPECT_EQ(At(20, 30), ToColor32(PaletteColors[0]));
  // A width of 0 still draws a single row.
  EXPECT_EQ(At(20, 31), 0u);
}

TEST_F(ReplayTest, UnknownAndUnusedOpcodesAreSkippedByTheirSizes) {
  // Payloads that would be drawing commands if read as records.
  std::vector<uint8_t> decoy = Concat({Cmd(5, {1, 1, 13, 0, 0, 0, 0, 0, 99, 0, 99, 0})});
  // Cmd resizes this 256-byte payload to each opcode's own size.
  decoy.resize(256, 0);
  // If any record were skipped by a wrong size, the reader would land inside a decoy and draw its
  // rectangle, so (50,50) would not stay empty.
  Replay(Concat({Cmd(16, decoy), Cmd(7, {}), Cmd(21, {}), Cmd(10, {5, 0}), Cmd(20, decoy),
                 Cmd(2, XY(0, 60)), Cmd(0, Segment(30, 60, 1, 13))}));
  EXPECT_EQ(At(50, 50), 0u);
  EXPECT_EQ(At(10, 60), ToColor32(PaletteColors[13]));
}

TEST_F(ReplayTest, ShapesEraserAndRegionClear) {
  // The payload is fill 1, width 1, colour 13, a zero byte, then the corners 10,10,40,40 as 16-bit
  // values.
  std::vector<uint8_t> rect = {1, 1, 13, 0};
  for (int v : {10, 10, 40, 40}) Append16(rect, uint16_t(v));
  Replay(Cmd(5, rect));
  EXPECT_EQ(At(10, 10), ToColor32(PaletteColors[13]));
  EXPECT_EQ(At(25, 25), ToColor32(PaletteColors[13]));  // filled
  // The right and bottom edges are exclusive.
  EXPECT_EQ(At(40, 40), 0u);
  Replay(Cmd(1, XY(12, 12)));  // eraser square 24 x 24 in the outer colour
  EXPECT_EQ(At(12, 12), 0u);
  // The square spans 12 to 35, since 12 + 24 = 36.
  EXPECT_EQ(At(35, 35), 0u);
  EXPECT_EQ(At(36, 36), ToColor32(PaletteColors[13]));

  // Region mode 2 sets the selection frame; mode 1 clears a rectangle given
  // corner first in any order and resets the frame.
  Replay(Cmd(12, XY(60, 70, {0, 0, 20, 0, 30, 0, 2})));
  EXPECT_EQ(m_selection.Box, (Rect{20, 30, 60, 70}));
  EXPECT_FALSE(m_selection.Visible);
  // The corners 39,39 then 36,36 arrive reversed, yet the pixel at 37 is cleared.
  Replay(Cmd(12, XY(39, 39, {0, 0, 36, 0, 36, 0, 1})));
  EXPECT_EQ(At(37, 37), 0u);
  EXPECT_EQ(m_selection.Box, Rect{});
  Replay(Cmd(12, XY(0, 0, {0, 0, 0, 0, 0, 0, 0})));  // mode 0: everything
  EXPECT_EQ(At(20, 20), 0u);
}

TEST_F(ReplayTest, FloatingPieceIsLiftedAndDroppedElsewhere) {
  m_canvas.DrawingLayer().Bitmap().FillBlock(Rect{0, 0, 10, 10}, 0xFF112233u);
  // The payload is two zero bytes, left, top, right and bottom as 32-bit values, then a mode byte.
  auto floating = [](int l, int t, int r, int b, uint8_t mode) {
    std::vector<uint8_t> p = {0, 0};
    for (int v : {l, t, r, b}) Append32(p, uint32_t(v));
    p.push_back(mode);
    return Cmd(18, p);
  };
  // Mode 0 lifts the block into the floating layer and empties its source.
  Replay(floating(0, 0, 10, 10, 0));
  EXPECT_TRUE(m_canvas.FloatingLayer().Shown());
  EXPECT_EQ(m_canvas.FloatingLayer().Bitmap().Width(), 10);
  EXPECT_EQ(At(5, 5), 0u);  // lifted out
  // Mode 1 places the piece at 50,50, and mode 2 drops it onto the drawing layer and hides the
  // floating layer.
  Replay(Concat({floating(50, 50, 60, 60, 1), floating(50, 50, 60, 60, 2)}));
  EXPECT_FALSE(m_canvas.FloatingLayer().Shown());
  EXPECT_EQ(At(55, 55), 0xFF112233u);
  // A piece larger than any canvas is refused, not allocated.
  Replay(floating(0, 0, 2000000000, 2000000000, 0));
  EXPECT_FALSE(m_canvas.FloatingLayer().Shown());
}

TEST(ImportPage, BuildsThePageCanvasAndReplaysItsCommands) {
  const auto commands = Concat({Cmd(2, XY(1, 1)), Cmd(0, Segment(30, 1, 1, 13))});
  // The page has a name padded with spaces, a 64 x 48 size, colour index 45 and the packed command
  // stream.
  auto file = Courseware({{"  Title  ", 64, 48, 45, Record(0, 0, Packed(commands))}});
  CoursewareFile list;
  ASSERT_TRUE(list.LoadFromStream(file).ok());
  CanvasModel canvas;
  auto imported = ImportCoursewarePage(list.Pages[0], canvas);
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  EXPECT_EQ(imported->Name, "Title");
  EXPECT_EQ(canvas.Width(), 64);
  EXPECT_EQ(canvas.Height(), 48);
  EXPECT_EQ(canvas.CanvasColor(), PaletteColors[39]);  // index 45 falls back to white
  EXPECT_EQ(imported->Header.BackgroundMode, kBackgroundPlain);
  EXPECT_EQ(imported->Header.GridColor, PaletteColors[39]);
  EXPECT_EQ(imported->Header.FormatMark, 0);
  EXPECT_EQ(canvas.DrawingLayer().Bitmap().PixelAt(10, 1), ToColor32(PaletteColors[13]));
  // The composed picture shows the canvas colour wherever no ink was drawn.
  const Bitmap32 picture = RenderCanvasPicture(canvas);
  EXPECT_EQ(picture.PixelAt(10, 1), ToColor32(PaletteColors[13]));
  EXPECT_EQ(picture.PixelAt(10, 10), ToColor32(PaletteColors[39]));
}

}  // namespace
}  // namespace morvelo
