/*
 * Tests the tile-based undo history against real bitmaps. Each test tracks one or two Bitmap32
 * layers, draws on them, and commits the changed rectangles as steps with CommitStep. It then
 * walks Undo and Redo and compares whole pixel vectors with the states saved after each commit. A
 * layer must be tracked before any commit to it, and the bitmap must keep the size it was tracked
 * with. The tests also cover which tiles a step stores and reports, the memory cap and which steps
 * it drops, and refused input.
 */
#include "core/history/tile_history.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/raster/bitmap32.h"
#include "history_fixture.h"

namespace morvelo {
namespace {

using history_test::ChangedBy;
using history_test::DrawStroke;
using history_test::FillNoise;
using history_test::PixelsOf;

// The ids are only keys the history uses to tell layers apart; all that matters here is that they
// differ.
constexpr HistoryLayerId kInkLayer = 1;
constexpr HistoryLayerId kBackLayer = 2;

// Every pixel that differs between `a` and `b` lies inside `rect`.
::testing::AssertionResult DifferencesInside(const std::vector<Color32>& a,
                                             const std::vector<Color32>& b, int width,
                                             const Rect& rect) {
  // Pixels lie in row order, so index i maps to x = i % width and y = i / width; with width 150,
  // index 301 is pixel (1, 2). Both vectors are taken to be the same length.
  for (size_t i = 0; i < a.size(); ++i) {
    const Point p{int(i % size_t(width)), int(i / size_t(width))};
    if (a[i] != b[i] && !rect.Contains(p)) {
      return ::testing::AssertionFailure()
             << "pixel (" << p.X << ", " << p.Y << ") changed outside the reported rectangle";
    }
  }
  return ::testing::AssertionSuccess();
}

// Two layers of a canvas 150 x 100, a size that is no multiple of the tile
// side, so the right and bottom tiles are partial. Each step kind a user
// makes is recorded in turn; undoing walks back through every state exactly
// and redoing forward again.
TEST(TileHistory, EveryStepShapeUndoesAndRedoesExactly) {
  // Both layers start with strokes, so undo must restore non-trivial pixels rather than a blank
  // bitmap.
  Bitmap32 ink(150, 100), back(150, 100);
  std::mt19937 random(7);
  for (int i = 0; i < 3; ++i) DrawStroke(ink, random);
  DrawStroke(back, random, 0xFF2080C0u);
  // The canvas colour is recorded beside the pixels as an old-and-new value pair, so a step may
  // change it with or without touching a layer.
  int64_t canvas_color = 0xFFFFFF;

  TileHistory history;
  ASSERT_TRUE(history.TrackLayer(kInkLayer, &ink).ok());
  ASSERT_TRUE(history.TrackLayer(kBackLayer, &back).ok());

  struct StepCase {
    std::string name;
    // Changes the layers and says what changed.
    std::function<std::vector<LayerChange>()> draw;
    int64_t new_color;
  };
  // Each case changes the layers and returns the rectangles it touched. The cases drawn through
  // ChangedBy use the rectangle the bitmap itself reported, while the area move names its two
  // rectangles by hand.
  const std::vector<StepCase> steps = {
      {"stroke",
       [&] {
         return std::vector<LayerChange>{{kInkLayer, DrawStroke(ink, random)}};
       },
       canvas_color},
      {"clear screen",
       [&] {
         return std::vector<LayerChange>{{kInkLayer, ChangedBy(ink, [&] { ink.FillAll(0); })}};
       },
       canvas_color},
      {"edge tiles",
       [&] {
         return std::vector<LayerChange>{{kInkLayer, ChangedBy(ink, [&] {
                                            // This block lies in the last column and row of tiles,
                                            // which the 150 x 100 size leaves partial.
                                            ink.FillBlock({100, 50, 150, 100}, 0xFF00FF00u);
                                          })}};
       },
       canvas_color},
      {"area move (two rectangles)",
       [&] {
         const Rect from{10, 10, 40, 30}, to{90, 60, 120, 80};
         ink.FillBlock(from, 0);
         ink.FillBlock(to, 0xFFFF0000u);
         return std::vector<LayerChange>{{kInkLayer, from}, {kInkLayer, to}};
       },
       canvas_color},
      {"two layers",
       [&] {
         return std::vector<LayerChange>{{kBackLayer, DrawStroke(back, random, 0xFF00FFFFu)},
                                         {kInkLayer, DrawStroke(ink, random)}};
       },
       canvas_color},
      {"canvas colour only", [&] { return std::vector<LayerChange>{}; }, 0x00FF00},
      {"fill and colour",
       [&] {
         return std::vector<LayerChange>{
             {kBackLayer, ChangedBy(back, [&] { back.FillAll(0xFFFF0000u); })}};
       },
       0x0000FF},
  };

  struct State {
    std::vector<Color32> ink, back;
    int64_t color;
  };
  // states[k] is the picture after k steps, so undoing step i must land on states[i] and redoing
  // it must land on states[i + 1].
  std::vector<State> states{{PixelsOf(ink), PixelsOf(back), canvas_color}};
  for (const StepCase& step : steps) {
    const std::vector<LayerChange> changes = step.draw();
    // The value change records the colour before and after the step. canvas_color is moved on
    // afterwards so that the next step's old value is right.
    const ValueChange color{DocumentValue::CanvasColor, canvas_color, step.new_color};
    canvas_color = step.new_color;
    auto added = history.CommitStep(changes, std::span(&color, 1));
    ASSERT_TRUE(added.ok()) << step.name;
    // Every case here adds a step, including the one with no layer changes, because its colour
    // still changes.
    EXPECT_TRUE(*added) << step.name;
    states.push_back({PixelsOf(ink), PixelsOf(back), canvas_color});
  }
  ASSERT_EQ(history.UndoCount(), steps.size());

  // Checks what an undo or redo reports. Pixels may only differ inside the rectangle given for
  // their layer. Replaying the reported value settings in order, starting from the old colour,
  // must give the new colour; with no settings, the colour must stay the same.
  auto check_change = [&](const HistoryChange& change, const State& from, const State& to,
                          const std::string& name) {
    Rect ink_rect, back_rect;
    for (const LayerChange& c : change.Layers)
      (c.Layer == kInkLayer ? ink_rect : back_rect) = c.Changed;
    EXPECT_TRUE(DifferencesInside(from.ink, to.ink, 150, ink_rect)) << name;
    EXPECT_TRUE(DifferencesInside(from.back, to.back, 150, back_rect)) << name;
    int64_t color = from.color;
    for (const ValueSetting& v : change.Values) color = v.Set;
    EXPECT_EQ(color, to.color) << name;
  };

  // Counts i down from steps.size() - 1 to 0. Testing i-- > 0 keeps the unsigned index from
  // wrapping below zero.
  for (size_t i = steps.size(); i-- > 0;) {
    const HistoryChange change = history.Undo();
    EXPECT_EQ(PixelsOf(ink), states[i].ink) << "undo " << steps[i].name;
    EXPECT_EQ(PixelsOf(back), states[i].back) << "undo " << steps[i].name;
    check_change(change, states[i + 1], states[i], "undo " + steps[i].name);
  }
  EXPECT_FALSE(history.CanUndo());
  // With nothing left to undo, Undo returns an empty change rather than failing.
  EXPECT_TRUE(history.Undo().Empty());

  for (size_t i = 0; i < steps.size(); ++i) {
    const HistoryChange change = history.Redo();
    EXPECT_EQ(PixelsOf(ink), states[i + 1].ink) << "redo " << steps[i].name;
    EXPECT_EQ(PixelsOf(back), states[i + 1].back) << "redo " << steps[i].name;
    check_change(change, states[i], states[i + 1], "redo " + steps[i].name);
  }
  EXPECT_FALSE(history.CanRedo());
  EXPECT_TRUE(history.Redo().Empty());
}

TEST(TileHistory, KeepsOnlyTheTilesThatDiffer) {
  Bitmap32 ink(256, 256);
  TileHistory history;
  ASSERT_TRUE(history.TrackLayer(kInkLayer, &ink).ok());
  // The whole layer is reported, one pixel changed: one tile is stored.
  ink.SetPixelUnchecked(100, 70, history_test::kInk);
  // The whole bitmap is reported as changed, though only one pixel differs.
  const LayerChange whole{kInkLayer, ink.BoundsRect()};
  ASSERT_TRUE(*history.CommitStep(std::span(&whole, 1)));
  const HistoryChange change = history.Undo();
  ASSERT_EQ(change.Layers.size(), 1u);
  // The reported rectangle is the single tile holding the pixel. With tiles 64 pixels on a side,
  // as this rectangle implies, (100, 70) falls in column 100 / 64 = 1 and row 70 / 64 = 1, which
  // covers 64 to 128 both ways.
  EXPECT_EQ(change.Layers[0].Changed, (Rect{64, 64, 128, 128}));
  // The bitmap started at zero, so undo puts the pixel back to 0.
  EXPECT_EQ(ink.PixelAt(100, 70), 0u);
}

TEST(TileHistory, RedoSurvivesEmptyStepsAndEndsWithANewOne) {
  Bitmap32 ink(200, 200);
  std::mt19937 random(3);
  TileHistory history;
  ASSERT_TRUE(history.TrackLayer(kInkLayer, &ink).ok());
  for (int i = 0; i < 3; ++i) {
    const LayerChange change{kInkLayer, DrawStroke(ink, random)};
    ASSERT_TRUE(*history.CommitStep(std::span(&change, 1)));
  }
  // Leaves one step to redo.
  history.Undo();
  const std::vector<Color32> after_undo = PixelsOf(ink);

  // A click that changed nothing is no step and keeps the redo.
  const LayerChange nothing{kInkLayer, {0, 0, 200, 200}};
  // Every pixel inside the reported rectangle is unchanged, so CommitStep succeeds but returns
  // false and adds nothing.
  auto added = history.CommitStep(std::span(&nothing, 1));
  ASSERT_TRUE(added.ok());
  EXPECT_FALSE(*added);
  EXPECT_EQ(history.RedoCount(), 1u);

  const LayerChange stroke{kInkLayer, DrawStroke(ink, random)};
  // A step that really changes pixels discards the waiting redo step.
  ASSERT_TRUE(*history.CommitStep(std::span(&stroke, 1)));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_TRUE(history.Redo().Empty());
  // Two steps remain after the undo, plus the new one.
  EXPECT_EQ(history.UndoCount(), 3u);
  history.Undo();
  // Undoing the new stroke returns exactly to the picture after the earlier undo, which shows the
  // empty commit recorded nothing.
  EXPECT_EQ(PixelsOf(ink), after_undo);
}

TEST(TileHistory, RefusesUnknownLayersAndChangedSizes) {
  Bitmap32 ink(100, 100);
  TileHistory history;
  // A null bitmap is refused.
  EXPECT_EQ(history.TrackLayer(kInkLayer, nullptr).error().kind, ErrorKind::InvalidArgument);
  ASSERT_TRUE(history.TrackLayer(kInkLayer, &ink).ok());
  const LayerChange unknown{kBackLayer, {0, 0, 10, 10}};
  // Committing to, or snapshotting, a layer id that was never tracked is refused as an invalid
  // argument.
  EXPECT_EQ(history.CommitStep(std::span(&unknown, 1)).error().kind, ErrorKind::InvalidArgument);
  EXPECT_EQ(history.Snapshot(kBackLayer).error().kind, ErrorKind::InvalidArgument);

  // After a resize without tracking again, the commit is refused and no step is added.
  ink.SetDimensions(120, 100);
  const LayerChange resized{kInkLayer, {0, 0, 10, 10}};
  EXPECT_EQ(history.CommitStep(std::span(&resized, 1)).error().kind, ErrorKind::InvalidArgument);
  EXPECT_FALSE(history.CanUndo());
}

// Tiles of noise neither compress nor are uniform, so every stored tile
// costs its full size and the cap must drop steps.
TEST(TileHistory, CapDropsTheOldestStepsButKeepsTheNewest) {
  Bitmap32 layer(512, 512);
  FillNoise(layer, 1);
  // The cap counts full 32-bit pixels: twelve tiles of kTileSize squared, four bytes each.
  constexpr size_t kCap = 12 * kTileSize * kTileSize * 4;  // about six two-tile steps
  TileHistory history(kCap);
  ASSERT_TRUE(history.TrackLayer(kInkLayer, &layer).ok());

  std::vector<std::vector<Color32>> states{PixelsOf(layer)};
  Bitmap32 patch(128, 64);
  for (int i = 0; i < 20; ++i) {
    FillNoise(patch, 100 + i);
    // Each area is 128 x 64, placed at a multiple of 128 across and 64 down, so with 64-pixel
    // tiles it covers exactly two whole tiles. i % 4 and i % 8 keep it inside 512 x 512.
    const Rect area{(i % 4) * 128, (i % 8) * 64, (i % 4) * 128 + 128, (i % 8) * 64 + 64};
    ASSERT_TRUE(patch.TransferTo(&layer, area, patch.BoundsRect()).ok());
    const LayerChange change{kInkLayer, area};
    ASSERT_TRUE(*history.CommitStep(std::span(&change, 1)));
    states.push_back(PixelsOf(layer));
    // The cap must hold after every commit, not just at the end.
    EXPECT_LE(history.StepMemory(), kCap);
  }
  // Some steps were dropped, but at least four of the newest remain.
  const size_t kept = history.UndoCount();
  EXPECT_GE(kept, 4u);
  EXPECT_LT(kept, 20u);
  while (history.CanUndo()) history.Undo();
  // Undoing every kept step reaches the state before the oldest kept one: with 6 kept of 20, that
  // is states[14].
  EXPECT_EQ(PixelsOf(layer), states[20 - kept]);

  // A step bigger than the cap on its own is still kept, alone.
  for (size_t i = 0; i < kept; ++i) history.Redo();
  // Lowering the cap drops all but the newest step at once. That step stays even though it alone
  // exceeds 1024 bytes.
  history.SetMemoryCap(1024);
  EXPECT_EQ(history.UndoCount(), 1u);
  const std::vector<Color32> before_clear = PixelsOf(layer);
  const LayerChange clear{kInkLayer, ChangedBy(layer, [&] { layer.FillAll(0); })};
  // Clearing the whole layer is far bigger than the cap, yet the commit succeeds and replaces the
  // older step, leaving it the only one.
  ASSERT_TRUE(*history.CommitStep(std::span(&clear, 1)));
  EXPECT_EQ(history.UndoCount(), 1u);
  history.Undo();
  EXPECT_EQ(PixelsOf(layer), before_clear);
}

// The goal: 600 ordinary strokes fit the default cap with at least 500 of
// them undoable, on a small canvas and on a 4K one.
TEST(TileHistory, SixHundredStrokesStayUndoableWithinTheDefaultCap) {
  // The same 600 seeded strokes run on a small canvas and on a 4K one; SCOPED_TRACE labels any
  // failure with its size.
  for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{3840, 2160}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    Bitmap32 ink(width, height);
    std::mt19937 random(11);
    TileHistory history;
    ASSERT_TRUE(history.TrackLayer(kInkLayer, &ink).ok());
    for (int i = 0; i < 600; ++i) {
      const LayerChange change{kInkLayer, DrawStroke(ink, random)};
      ASSERT_TRUE(history.CommitStep(std::span(&change, 1)).ok());
    }
    // Waits for pending compression so that StepMemory measures the compressed steps.
    history.FinishCompression();
    EXPECT_GE(history.UndoCount(), 500u);
    EXPECT_LE(history.StepMemory(), TileHistory::kDefaultMemoryCap);
    // Records the average stored bytes per kept step in the test's output properties, keyed by
    // width.
    RecordProperty("bytes_per_step_" + std::to_string(width),
                   std::to_string(history.StepMemory() / history.UndoCount()));

    const std::vector<Color32> drawn = PixelsOf(ink);
    const size_t steps = history.UndoCount();
    while (history.CanUndo()) history.Undo();
    // A full undo returns to the blank starting bitmap only if no step was dropped; otherwise the
    // oldest strokes stay.
    if (steps == 600) {
      EXPECT_EQ(PixelsOf(ink), std::vector<Color32>(drawn.size(), 0u));
    }
    while (history.CanRedo()) history.Redo();
    // Redoing every kept step must rebuild the drawn picture exactly.
    EXPECT_EQ(PixelsOf(ink), drawn);
  }
}

TEST(TileHistory, TrackingALayerAgainStartsAFreshHistory) {
  Bitmap32 ink(100, 100);
  std::mt19937 random(5);
  TileHistory history;
  ASSERT_TRUE(history.TrackLayer(kInkLayer, &ink).ok());
  const LayerChange change{kInkLayer, DrawStroke(ink, random)};
  ASSERT_TRUE(*history.CommitStep(std::span(&change, 1)));

  // A new canvas of another size replaces the layer.
  ink.SetDimensions(300, 200);
  // Tracking the same id again drops the earlier step, so nothing can be undone.
  ASSERT_TRUE(history.TrackLayer(kInkLayer, &ink).ok());
  EXPECT_FALSE(history.CanUndo());
  const LayerChange stroke{kInkLayer, DrawStroke(ink, random)};
  ASSERT_TRUE(*history.CommitStep(std::span(&stroke, 1)));
  history.Undo();
  // The test expects the resized bitmap to start all zero, so undoing its only stroke returns to
  // zeros.
  EXPECT_EQ(PixelsOf(ink), std::vector<Color32>(300 * 200, 0u));
}

}  // namespace
}  // namespace morvelo
