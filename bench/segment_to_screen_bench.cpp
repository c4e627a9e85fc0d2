// One brush segment from the drawing engine to the picture Qt blits: the tool
// controller draws the segment into the drawing layer, the view reports the
// changed rectangle, and only that rectangle is composed into the image of
// the whole canvas. The cost must follow the touched area, not the canvas.
#include <benchmark/benchmark.h>

#ifdef MORVELO_BENCH_QT

#include <QImage>

#include "core/canvas/canvas_model.h"
#include "core/drawing/host/headless_host.h"
#include "core/drawing/tool_controller.h"

namespace morvelo {
namespace {

void SegmentToScreen(benchmark::State& state, int width, int height) {
  CanvasModel canvas;
  if (!canvas.SetupCanvas(width, height, RGBColor(255, 255, 255)).ok()) {
    state.SkipWithError("canvas");
    return;
  }
  QImage screen(width, height, QImage::Format_RGB32);
  const int stride = int(screen.bytesPerLine() / 4);
  auto* pixels = reinterpret_cast<Color32*>(screen.bits());
  canvas.View().ComposeRect(Rect{0, 0, width, height}, pixels, stride);
  canvas.View().TakeDirtyRects();

  HeadlessHost host;
  ToolController tools(canvas, host.Hosts());
  tools.SelectTool(ToolChoice::MediumBrush);  // no tablet: the download offer is declined
  const int y = height / 2;
  const int x = width / 2;
  tools.State().Trail.Width = 8;
  InputPoint point;
  point.X = x;
  point.Y = y;
  point.Buttons = kButtonLeft;
  tools.HandlePointer(PointerPhase::Press, point);
  int step = 0;
  for (auto _ : state) {
    // Back and forth over the same short segment: a pen input's worth of ink.
    point.X = x + ((step++ & 1) ? 0 : 24);
    point.Y = y + 6;
    tools.HandlePointer(PointerPhase::Move, point);
    for (const Rect& r : canvas.View().TakeDirtyRects()) {
      canvas.View().ComposeRect(r, pixels + ptrdiff_t(r.Top) * stride + r.Left, stride);
    }
    benchmark::DoNotOptimize(pixels);
  }
}

void BM_SegmentToScreen_4K(benchmark::State& state) { SegmentToScreen(state, 3840, 2160); }
void BM_SegmentToScreen_1K(benchmark::State& state) { SegmentToScreen(state, 1024, 768); }

BENCHMARK(BM_SegmentToScreen_4K)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SegmentToScreen_1K)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace morvelo

#endif  // MORVELO_BENCH_QT
