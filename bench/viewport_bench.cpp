// Composing a full 1600 x 1000 viewport of a 7680 x 4320 canvas picture at
// a zoom (the argument, in percent): ours (ViewportRenderer: mipmap levels
// and box filtering below 100 %, nearest above) against QPainter drawing
// the same region of the same pixels with a smooth-scaled drawImage.
// Targets: ours under 8 ms at 25, 100 and 400 %, and at least 2x faster than
// QPainter at 25 %. 33 % shows the filtered path between mipmap levels.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/view/viewport_renderer.h"

#ifdef MORVELO_BENCH_QT
#include <QImage>
#include <QPainter>
#endif

namespace {

using morvelo::Color32;

constexpr int kCanvasWidth = 7680;
constexpr int kCanvasHeight = 4320;
constexpr int kViewWidth = 1600;
constexpr int kViewHeight = 1000;

// The composed 100 % picture, made once for every benchmark here: paper
// with fine detail everywhere, so no path can skip work.
const std::vector<Color32>& CanvasPicture() {
  static const std::vector<Color32> picture = [] {
    std::vector<Color32> p(size_t(kCanvasWidth) * kCanvasHeight);
    for (int y = 0; y < kCanvasHeight; ++y) {
      for (int x = 0; x < kCanvasWidth; ++x) {
        const uint32_t h = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u);
        const bool ink = ((x / 37 + y / 23) % 11) == 0;
        p[size_t(y) * kCanvasWidth + size_t(x)] =
            ink ? 0xFF101010u : 0xFF000000u | (0xF0F0E8u + (h & 0x070707u));
      }
    }
    return p;
  }();
  return picture;
}

// The canvas region a viewport shows at `percent`: as big as the viewport
// at that zoom, placed inside the canvas.
struct Region {
  double zoom;
  int scroll_x, scroll_y;      // viewport pixels (zoomed canvas)
  double x, y, width, height;  // canvas pixels
};
Region RegionAt(int64_t percent) {
  Region r;
  r.zoom = double(percent) / 100.0;
  r.width = kViewWidth / r.zoom;
  r.height = kViewHeight / r.zoom;
  r.x = (kCanvasWidth - r.width) / 4;
  r.y = (kCanvasHeight - r.height) / 4;
  r.scroll_x = int(r.x * r.zoom);
  r.scroll_y = int(r.y * r.zoom);
  r.x = r.scroll_x / r.zoom;
  r.y = r.scroll_y / r.zoom;
  return r;
}

void BM_ViewCompose_Morvelo(benchmark::State& state) {
  const std::vector<Color32>& picture = CanvasPicture();
  morvelo::ViewportRenderer renderer;
  if (!renderer.SetPicture({picture.data(), kCanvasWidth, kCanvasHeight, kCanvasWidth}).ok() ||
      !renderer.SetViewportSize(kViewWidth, kViewHeight).ok()) {
    state.SkipWithError("no memory");
    return;
  }
  const Region region = RegionAt(state.range(0));
  renderer.SetTransform(morvelo::ViewTransform(region.zoom, {region.scroll_x, region.scroll_y}));
  renderer.Update();
  for (auto _ : state) {
    renderer.InvalidateViewport();
    benchmark::DoNotOptimize(renderer.Update());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kViewWidth * kViewHeight);
}
BENCHMARK(BM_ViewCompose_Morvelo)
    ->Arg(25)
    ->Arg(33)
    ->Arg(100)
    ->Arg(400)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

#ifdef MORVELO_BENCH_QT
void BM_ViewCompose_QPainter(benchmark::State& state) {
  const std::vector<Color32>& picture = CanvasPicture();
  const QImage source(reinterpret_cast<const uchar*>(picture.data()), kCanvasWidth, kCanvasHeight,
                      kCanvasWidth * 4, QImage::Format_RGB32);
  QImage viewport(kViewWidth, kViewHeight, QImage::Format_RGB32);
  const Region region = RegionAt(state.range(0));
  const QRectF from(region.x, region.y, region.width, region.height);
  const QRectF to(0, 0, kViewWidth, kViewHeight);
  for (auto _ : state) {
    QPainter painter(&viewport);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(to, source, from);
    painter.end();
    benchmark::DoNotOptimize(viewport.constBits());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kViewWidth * kViewHeight);
}
BENCHMARK(BM_ViewCompose_QPainter)
    ->Arg(25)
    ->Arg(33)
    ->Arg(100)
    ->Arg(400)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace
