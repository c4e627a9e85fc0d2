// Exporting a playback as an animated WebP at the defaults (speed 2, 15
// frames a second, longest side 800): a 1024 x 768 work of 40 brush strokes
// written over 20 s, replayed frame by frame (each frame draws the segments
// written since the last, anti-aliased, then the exporter scales it with the
// box filter and encodes it). The counter "frames_per_second" is frames
// produced per second of CPU time; above 15 the export is faster than the
// animation plays ("realtime" is that ratio).

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/export/animated_export.h"
#include "core/raster/wide_line.h"

namespace {

using namespace morvelo;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr Color32 kPaper = 0xFFF5F0E6u;
constexpr Color32 kInk = 0xFF000001u;
constexpr double kWritingMs = 20000;

struct TimedSegment {
  double time_ms;
  double x0, y0, x1, y1;
  float width;
};

// 40 strokes of 30 segments each, 8 ms apart, with a pause between strokes;
// widths swell and taper as a brush stroke's do.
std::vector<TimedSegment> Writing() {
  std::vector<TimedSegment> segments;
  std::mt19937 random(5);
  const int strokes = 40, points = 30;
  const double stroke_ms = kWritingMs / strokes;
  for (int s = 0; s < strokes; ++s) {
    double x = 100 + random() % 800, y = 100 + random() % 560;
    const double angle = (random() % 628) / 100.0;
    for (int i = 0; i < points; ++i) {
      const double nx = x + 6 * std::cos(angle + i * 0.03), ny = y + 6 * std::sin(angle + i * 0.03);
      const float width = float(4 + 14 * std::sin(3.14159 * (i + 0.5) / points));
      segments.push_back(TimedSegment{s * stroke_ms + i * 8.0, x, y, nx, ny, width});
      x = nx;
      y = ny;
    }
  }
  return segments;
}

void BM_AnimatedExport_WebP(benchmark::State& state) {
  const std::vector<TimedSegment> writing = Writing();
  const AnimationSettings defaults;
  int frames = 0;
  for (auto _ : state) {
    Bitmap32 canvas(kWidth, kHeight);
    canvas.FillAll(kPaper);
    WideLine line;
    line.SetEndStyle(LineEndStyle::Round);
    size_t next = 0;
    auto render = [&](double t, Bitmap32& frame) -> Status {
      for (; next < writing.size() && writing[next].time_ms <= t; ++next) {
        const TimedSegment& s = writing[next];
        const FixedPoint points[] = {MakeFixedPoint(s.x0, s.y0), MakeFixedPoint(s.x1, s.y1)};
        line.SetLinePoints(points);
        line.DrawWideLine(&canvas, kInk, s.width, 0);
      }
      frame.Assign(canvas);
      return {};
    };
    auto exported = ExportAnimation(kWritingMs, defaults, render);
    if (!exported.ok()) {
      state.SkipWithError(exported.error().message.c_str());
      return;
    }
    frames += exported->FrameCount;
    benchmark::DoNotOptimize(exported->Bytes.data());
    state.counters["bytes"] = double(exported->Bytes.size());
  }
  state.counters["frames_per_second"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["realtime"] =
      benchmark::Counter(double(frames) / defaults.FramesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnimatedExport_WebP)->Unit(benchmark::kMillisecond);

}  // namespace
