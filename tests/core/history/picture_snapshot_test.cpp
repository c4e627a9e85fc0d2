#include "core/history/picture_snapshot.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "core/documents/backgrounds.h"
#include "core/documents/canvas_picture.h"
#include "core/canvas/canvas_model.h"
#include "core/history/tile_history.h"
#include "history_fixture.h"

namespace morvelo {
namespace {

using history_test::DrawStroke;
using history_test::PixelsOf;

constexpr HistoryLayerId kBackground = 1;
constexpr HistoryLayerId kDrawing = 2;

// The snapshot autosave takes, from the history's tiles for the layers it
// keeps and a copy for the others, as the view stacks them.
PictureSnapshot SnapshotOf(CanvasModel& canvas, TileHistory& history) {
  PictureSnapshot snapshot;
  snapshot.Width = canvas.Width();
  snapshot.Height = canvas.Height();
  snapshot.Background = ToColor32(canvas.CanvasColor());
  CanvasViewModel& view = canvas.View();
  for (int i = 0; i < view.LayerCount(); ++i) {
    auto* layer = dynamic_cast<BitmapLayer*>(&view.LayerByIndex(i));
    if (layer == nullptr || !layer->Shown()) continue;
    const Rect placement = RoundRect(layer->Placement());
    Result<LayerSnapshot> pixels =
        layer == &canvas.BackgroundLayer() ? history.Snapshot(kBackground)
        : layer == &canvas.DrawingLayer()  ? history.Snapshot(kDrawing)
                                           : LayerSnapshot::CopyOf(layer->Bitmap());
    EXPECT_TRUE(pixels.ok());
    snapshot.Layers.push_back(MakeSnapshotLayer(layer->Bitmap(), std::move(*pixels), placement));
  }
  return snapshot;
}

// The flattened snapshot is the picture the work file stores: the same
// pixels as the canvas's own flattening, with the grid (blended at 80/255),
// ink, a canvas size that is no multiple of the tile side, and a lifted
// piece shown stretched over the drawing.
TEST(PictureSnapshot, FlattensToTheCanvasPicture) {
  CanvasModel canvas;
  ASSERT_TRUE(canvas.SetupCanvas(301, 203, 0xE0F0FF).ok());
  DrawGridBackground(canvas.BackgroundLayer().Bitmap(), 2, 3, 90, 0x0000FF);
  std::mt19937 random(2);
  for (int i = 0; i < 6; ++i) DrawStroke(canvas.DrawingLayer().Bitmap(), random);

  BitmapLayer& piece = canvas.FloatingLayer();
  piece.Bitmap().SetDimensions(40, 30);
  piece.Bitmap().FillAll(0xFF00A000u);
  piece.Bitmap().FillBlock({5, 5, 20, 20}, piece.Bitmap().OuterColor());
  piece.SetPlacement({150, 100, 230, 145});  // stretched 2 x 1.5
  piece.RaiseToTop();
  piece.SetShown(true);

  TileHistory history;
  ASSERT_TRUE(history.TrackLayer(kBackground, &canvas.BackgroundLayer().Bitmap()).ok());
  ASSERT_TRUE(history.TrackLayer(kDrawing, &canvas.DrawingLayer().Bitmap()).ok());
  history.FinishCompression();  // the tiles are read back from LZ4

  auto flat = FlattenPicture(SnapshotOf(canvas, history));
  ASSERT_TRUE(flat.ok());
  EXPECT_EQ(PixelsOf(*flat), PixelsOf(RenderCanvasPicture(canvas)));
}

// A snapshot shows the moment it was taken, read on a worker thread, while
// the layer goes on changing and the history compresses and drops the
// tiles the snapshot shares.
TEST(PictureSnapshot, KeepsItsMomentWhileTheLayerGoesOn) {
  Bitmap32 ink(700, 500);
  std::mt19937 random(9);
  TileHistory history(size_t{1} << 20);
  ASSERT_TRUE(history.TrackLayer(kDrawing, &ink).ok());
  for (int i = 0; i < 20; ++i) {
    const LayerChange change{kDrawing, DrawStroke(ink, random)};
    ASSERT_TRUE(*history.CommitStep(std::span(&change, 1)));
  }
  const std::vector<Color32> then = PixelsOf(ink);
  auto taken = history.Snapshot(kDrawing);
  ASSERT_TRUE(taken.ok());
  PictureSnapshot snapshot{700, 500, 0, {}};
  snapshot.Layers.push_back(
      SnapshotLayer{std::move(*taken), DrawMode::Opaque, 255, 0, Rect{0, 0, 700, 500}});

  Result<Bitmap32> flat = Bitmap32();
  std::thread worker([&] { flat = FlattenPicture(snapshot); });
  for (int i = 0; i < 60; ++i) {
    const LayerChange change{kDrawing, DrawStroke(ink, random, 0xFF0000FFu)};
    ASSERT_TRUE(history.CommitStep(std::span(&change, 1)).ok());
  }
  history.FinishCompression();
  worker.join();
  ASSERT_TRUE(flat.ok());
  EXPECT_EQ(PixelsOf(*flat), then);
}

}  // namespace
}  // namespace morvelo
