/*
 * Tests CanvasModel, which builds a canvas of four bitmap layers inside a CanvasViewModel and
 * later clears or replaces it. SetupCanvas must run first. Each test then reaches the layers
 * through the accessors and checks their indexes, draw modes, visibility and the flattened view.
 */
#include "core/canvas/canvas_model.h"

#include <gtest/gtest.h>

namespace morvelo {
namespace {

TEST(CanvasModelTest, SetupBuildsFourLayersInOrderWithTheirModes) {
  CanvasModel canvas;
  ASSERT_TRUE(canvas.SetupCanvas(30, 20, 0x00FF00).ok());
  CanvasViewModel& view = canvas.View();
  EXPECT_EQ(view.Width(), 30);
  EXPECT_EQ(view.Bitmap().Width(), 30);
  // The far corner (29, 19) shows that the whole 30 x 20 own bitmap was filled. The 24-bit colour
  // 0x00FF00 comes back opaque as 0xFF00FF00.
  EXPECT_EQ(view.Bitmap().PixelAt(29, 19), 0xFF00FF00u);
  ASSERT_EQ(view.LayerCount(), 4);
  // Index 0 is painted first, so the drawing layer at index 3 lies over all the others.
  EXPECT_EQ(canvas.FloatingLayer().Index(), 0);
  EXPECT_EQ(canvas.PreviewLayer().Index(), 1);
  EXPECT_EQ(canvas.BackgroundLayer().Index(), 2);
  EXPECT_EQ(canvas.DrawingLayer().Index(), 3);

  struct Expect {
    const char* name;
    BitmapLayer& layer;
    DrawMode mode;
    Color32 pixel;
    Color32 outer;
    bool shown;
    int width;
  };
  // Only the preview gets pixels at setup: opaque black, matching its outer colour. The floating
  // layer stays 0 wide.
  const Expect layers[] = {
      {"background", canvas.BackgroundLayer(), DrawMode::Blend, 0, 0, true, 30},
      {"drawing", canvas.DrawingLayer(), DrawMode::Blend, 0, 0, true, 30},
      {"preview", canvas.PreviewLayer(), DrawMode::Transparent, 0xFF000000u, 0xFF000000u, false,
       30},
      {"floating", canvas.FloatingLayer(), DrawMode::Transparent, 0, 0, false, 0},
  };
  for (const Expect& e : layers) {
    SCOPED_TRACE(e.name);
    const Bitmap32& b = e.layer.Bitmap();
    EXPECT_EQ(b.DrawMode(), e.mode);
    EXPECT_EQ(b.OuterColor(), e.outer);
    EXPECT_EQ(e.layer.Shown(), e.shown);
    EXPECT_EQ(b.Width(), e.width);
    // The floating bitmap has no pixels to read, so its pixel check is skipped.
    if (e.width > 0) {
      EXPECT_EQ(b.PixelAt(5, 5), e.pixel);
    }
  }
  // The view shows the plain canvas colour.
  Bitmap32 flat(30, 20);
  // Every layer here is blank, hidden or empty, so flattening shows only the canvas colour.
  view.PaintViewTo(flat, Rect{0, 0, 30, 20});
  EXPECT_EQ(flat.PixelAt(10, 10), 0xFF00FF00u);
}

TEST(CanvasModelTest, SizesBelowOneBecomeOneAndTooLargeIsRefused) {
  CanvasModel canvas;
  // A zero or negative side is raised to 1 rather than refused.
  ASSERT_TRUE(canvas.SetupCanvas(0, -3, 0xFFFFFF).ok());
  EXPECT_EQ(canvas.Width(), 1);
  EXPECT_EQ(canvas.DrawingLayer().Bitmap().Height(), 1);

  ASSERT_TRUE(canvas.SetupCanvas(40, 30, 0xFFFFFF).ok());
  canvas.DrawingLayer().Bitmap().FillAll(0xFF0000FFu);
  const Status refused = canvas.SetupCanvas(100000, 30, 0xFFFFFF);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("16384"), std::string::npos);
  // The old canvas is untouched.
  EXPECT_EQ(canvas.Width(), 40);
  EXPECT_EQ(canvas.DrawingLayer().Bitmap().PixelAt(3, 3), 0xFF0000FFu);
}

TEST(CanvasModelTest, ClearDrawingUsesTheOuterColourAndKeepsTheBackground) {
  CanvasModel canvas;
  ASSERT_TRUE(canvas.SetupCanvas(20, 20, 0xFFFFFF).ok());
  canvas.BackgroundLayer().Bitmap().FillBlock(Rect{0, 5, 20, 6}, 0xFFFF0000u);
  Bitmap32& drawing = canvas.DrawingLayer().Bitmap();
  drawing.FillAll(0xFF00FF00u);
  // ClearDrawing fills the drawing layer with its outer colour, which is 0 after setup. It leaves
  // the background stripe on rows 5 to 10 alone.
  canvas.ClearDrawing();
  EXPECT_EQ(drawing.PixelAt(7, 7), 0u);
  EXPECT_EQ(canvas.BackgroundLayer().Bitmap().PixelAt(7, 5), 0xFFFF0000u);
  // A work's picture sets the outer colour from its top-left pixel.
  drawing.SetOuterColor(0xFF123456u);
  canvas.ClearDrawing();
  EXPECT_EQ(drawing.PixelAt(19, 19), 0xFF123456u);
}

TEST(CanvasModelTest, ReplacingTheCanvasDiscardsAFloatingPieceAndTheFrame) {
  CanvasModel canvas;
  ASSERT_TRUE(canvas.SetupCanvas(20, 20, 0xFFFFFF).ok());
  canvas.FloatingLayer().SetShown(true);
  // Selecting the shown floating layer adds a frame as a fifth layer. A later SetupCanvas must
  // drop the frame and the selection, and hide the floating layer again.
  canvas.SetSelection(&canvas.FloatingLayer());
  ASSERT_NE(canvas.FrameOrNull(), nullptr);
  EXPECT_EQ(canvas.View().LayerCount(), 5);
  ASSERT_TRUE(canvas.SetupCanvas(10, 10, 0xFFFFFF).ok());
  EXPECT_EQ(canvas.FrameOrNull(), nullptr);
  EXPECT_EQ(canvas.Selection(), nullptr);
  EXPECT_EQ(canvas.View().LayerCount(), 4);
  EXPECT_FALSE(canvas.FloatingLayer().Shown());
}

}  // namespace
}  // namespace morvelo
