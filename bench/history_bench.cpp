// Undo history and autosave snapshots on the user-interface thread:
// BM_UndoRecord_Stroke records one ordinary brush stroke's step (target
// 0.2 ms; counter: bytes each kept step costs), BM_Undo_Clear4K undoes a
// clear screen of 3840 x 2160 (target 30 ms), BM_AutosaveStall_4K takes the
// snapshot autosave packs from (target 8 ms). BM_AutosaveFlatten_4K is the
// worker's part of autosave, for reference. The first two time only the
// call measured, as CPU time of the calling thread (see ThreadSeconds).

#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/documents/backgrounds.h"
#include "core/canvas/canvas_model.h"
#include "core/history/picture_snapshot.h"
#include "core/history/tile_history.h"
#include "core/raster/bitmap32.h"
#include "core/raster/wide_line.h"

namespace {

using morvelo::Bitmap32;
using morvelo::Color32;
using morvelo::LayerChange;
using morvelo::Rect;
using morvelo::TileHistory;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr morvelo::HistoryLayerId kBackground = 1;
constexpr morvelo::HistoryLayerId kDrawing = 2;

// An ordinary brush stroke: about 200 pixels along a gentle curve, 10 to 20
// pixels wide, anti-aliased black ink, somewhere on the bitmap, drawn as a
// pen draws it, segment by segment. Returns the rectangle each segment
// reported changed: the list the drawing engine hands the history at the
// stroke's end, tighter than their bounding box across a diagonal stroke.
std::vector<LayerChange> DrawStroke(Bitmap32& bitmap, std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double angle = unit(random) * 6.2832;
  const double bend = (unit(random) - 0.5) * 0.8;
  const float width = float(10.0 + unit(random) * 10.0);
  double x = unit(random) * bitmap.Width();
  double y = unit(random) * bitmap.Height();
  std::vector<LayerChange> changes;
  bitmap.SetChangeHandler([&](const Rect& r) { changes.push_back({kDrawing, r}); });
  morvelo::WideLine line;
  line.SetEndStyle(morvelo::LineEndStyle::Round);
  constexpr int kSegments = 8;
  for (int i = 0; i < kSegments; ++i) {
    const double a = angle + bend * i / kSegments;
    const double next_x = x + std::cos(a) * 200.0 / kSegments;
    const double next_y = y + std::sin(a) * 200.0 / kSegments;
    const morvelo::FixedPoint ends[] = {morvelo::MakeFixedPoint(x, y),
                                        morvelo::MakeFixedPoint(next_x, next_y)};
    line.SetLinePoints(ends);
    line.DrawWideLine(&bitmap, 0xFF010000u, width, 0);
    x = next_x;
    y = next_y;
  }
  bitmap.SetChangeHandler({});
  return changes;
}

// A drawn work: paper of ±3 noise around warm white under 300 strokes.
void DrawWork(Bitmap32& bitmap) {
  std::mt19937 random(1);
  for (int y = 0; y < bitmap.Height(); ++y) {
    Color32* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const uint32_t n = random() % 7;
      row[x] = 0xFF000000u | ((0xF5 + n) << 16) | ((0xF0 + n) << 8) | (0xE8 + n);
    }
  }
  for (int i = 0; i < 300; ++i) DrawStroke(bitmap, random);
}

// CPU seconds the calling thread has run: the user-interface thread's own
// work for a call, which other processes on a shared machine cannot
// stretch as they stretch wall time.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_UndoRecord_Stroke(benchmark::State& state) {
  // A 4K drawing layer that already holds ink, so strokes cross it.
  Bitmap32 ink(kWidth, kHeight);
  std::mt19937 random(5);
  for (int i = 0; i < 200; ++i) DrawStroke(ink, random);
  TileHistory history;
  if (!history.TrackLayer(kDrawing, &ink).ok()) state.SkipWithError("track failed");
  for (auto _ : state) {
    const std::vector<LayerChange> changes = DrawStroke(ink, random);
    const double start = ThreadSeconds();
    auto added = history.CommitStep(changes);
    state.SetIterationTime(ThreadSeconds() - start);
    if (!added.ok()) state.SkipWithError("commit failed");
  }
  history.FinishCompression();
  state.counters["bytes_per_step"] =
      double(history.StepMemory()) / double(std::max<size_t>(history.UndoCount(), 1));
  state.counters["steps"] = double(history.UndoCount());
}
BENCHMARK(BM_UndoRecord_Stroke)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Undo_Clear4K(benchmark::State& state) {
  Bitmap32 ink(kWidth, kHeight);
  DrawWork(ink);
  TileHistory history;
  if (!history.TrackLayer(kDrawing, &ink).ok()) state.SkipWithError("track failed");
  const LayerChange clear{kDrawing, ink.BoundsRect()};
  ink.FillAll(0);
  if (!history.CommitStep(std::span(&clear, 1)).ok()) state.SkipWithError("commit failed");
  // The work's tiles are compressed as they would be a while after opening.
  history.FinishCompression();
  for (auto _ : state) {
    const double start = ThreadSeconds();
    history.Undo();
    state.SetIterationTime(ThreadSeconds() - start);
    history.Redo();
  }
  state.counters["step_bytes"] = double(history.StepMemory());
}
BENCHMARK(BM_Undo_Clear4K)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 4K canvas with the practice grid and a drawn work, both layers kept by
// the history, as autosave finds them.
struct Work {
  morvelo::CanvasModel canvas;
  TileHistory history;
  Work() {
    (void)canvas.SetupCanvas(kWidth, kHeight, 0xFFFFFF);
    morvelo::DrawGridBackground(canvas.BackgroundLayer().Bitmap(), 10, 19, 200, 0x0000FF);
    DrawWork(canvas.DrawingLayer().Bitmap());
    (void)history.TrackLayer(kBackground, &canvas.BackgroundLayer().Bitmap());
    (void)history.TrackLayer(kDrawing, &canvas.DrawingLayer().Bitmap());
    history.FinishCompression();
  }
  // What the user-interface thread does when autosave is due.
  morvelo::PictureSnapshot TakeSnapshot() {
    morvelo::PictureSnapshot snapshot;
    snapshot.Width = canvas.Width();
    snapshot.Height = canvas.Height();
    snapshot.Background = morvelo::ToColor32(canvas.CanvasColor());
    const Rect whole{0, 0, canvas.Width(), canvas.Height()};
    for (auto [id, layer] : {std::pair{kBackground, &canvas.BackgroundLayer()},
                             std::pair{kDrawing, &canvas.DrawingLayer()}}) {
      auto pixels = history.Snapshot(id);
      if (pixels.ok()) {
        snapshot.Layers.push_back(
            morvelo::MakeSnapshotLayer(layer->Bitmap(), std::move(*pixels), whole));
      }
    }
    return snapshot;
  }
};

void BM_AutosaveStall_4K(benchmark::State& state) {
  Work work;
  for (auto _ : state) {
    morvelo::PictureSnapshot snapshot = work.TakeSnapshot();
    benchmark::DoNotOptimize(snapshot.Layers.data());
    // Handing the snapshot to the worker ends the hold; its tiles are
    // released there, not here.
    state.PauseTiming();
    snapshot = {};
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AutosaveStall_4K)->Unit(benchmark::kMillisecond);

void BM_AutosaveFlatten_4K(benchmark::State& state) {
  Work work;
  const morvelo::PictureSnapshot snapshot = work.TakeSnapshot();
  for (auto _ : state) {
    auto picture = morvelo::FlattenPicture(snapshot);
    if (!picture.ok()) state.SkipWithError("flatten failed");
    benchmark::DoNotOptimize(picture->Bits());
  }
}
BENCHMARK(BM_AutosaveFlatten_4K)->Unit(benchmark::kMillisecond);

}  // namespace
