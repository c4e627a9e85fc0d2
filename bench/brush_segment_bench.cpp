// One brush-pen segment as the brush draws it: five round-capped sub-segments
// along the segment, widths stepping from 2 towards 20.47 (a full-pressure
// stroke with the medium brush), filled anti-aliased into the same 256 x 256
// 32-bit bitmap. The argument is the segment length in pixels. Our wide line
// against Cairo (cairo_stroke, round caps) and QPainter (antialiased drawLine,
// round cap) over the same memory.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>

#include "core/raster/bitmap32.h"
#include "core/raster/wide_line.h"

#ifdef MORVELO_BENCH_QT
#include <QImage>
#include <QPainter>
#endif

namespace {

using morvelo::Bitmap32;
using morvelo::Color32;

constexpr int kSize = 256;
constexpr int kSubSegments = 5;
constexpr float kStartWidth = 2.0f;
constexpr float kEndWidth = 20.47f;
constexpr Color32 kInk = 0xFF010000u;  // black ink as the program stores it

// The five sub-segments of a segment of `length` pixels from the bitmap's
// centre, at an angle that crosses pixel boundaries unevenly.
struct SubSegment {
  double x0, y0, x1, y1;
  float width;
};

struct Segment {
  SubSegment parts[kSubSegments];
};

Segment MakeSegment(double length) {
  Segment s{};
  const double angle = 0.55;  // radians
  const double dx = std::cos(angle) * length / kSubSegments;
  const double dy = std::sin(angle) * length / kSubSegments;
  const float dw = (kEndWidth - kStartWidth) / kSubSegments;
  double x = kSize / 2.0 - std::cos(angle) * length / 2 + 0.3;
  double y = kSize / 2.0 - std::sin(angle) * length / 2 + 0.7;
  for (int i = 0; i < kSubSegments; ++i) {
    s.parts[i] = {x, y, x + dx, y + dy, kStartWidth + float(i) * dw};
    x += dx;
    y += dy;
  }
  return s;
}

void BM_BrushSegment_Morvelo(benchmark::State& state) {
  Bitmap32 bitmap(kSize, kSize);
  bitmap.FillAll(0xFFFFFFFFu);
  morvelo::WideLine line;
  line.SetEndStyle(morvelo::LineEndStyle::Round);
  const Segment segment = MakeSegment(double(state.range(0)));
  for (auto _ : state) {
    bitmap.BeginChanges();
    for (const SubSegment& p : segment.parts) {
      const morvelo::FixedPoint points[] = {morvelo::MakeFixedPoint(p.x0, p.y0),
                                            morvelo::MakeFixedPoint(p.x1, p.y1)};
      line.SetLinePoints(points);
      line.DrawWideLine(&bitmap, kInk, p.width, 0);
    }
    bitmap.EndChanges();
    benchmark::DoNotOptimize(bitmap.Bits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BrushSegment_Morvelo)->Arg(10)->Arg(40)->Arg(60);

void BM_BrushSegment_Cairo(benchmark::State& state) {
  Bitmap32 bitmap(kSize, kSize);
  bitmap.FillAll(0xFFFFFFFFu);
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.Bits()),
                                          CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgba(cr, 1.0 / 255, 0, 0, 1);
  const Segment segment = MakeSegment(double(state.range(0)));
  for (auto _ : state) {
    for (const SubSegment& p : segment.parts) {
      cairo_set_line_width(cr, p.width);
      cairo_move_to(cr, p.x0, p.y0);
      cairo_line_to(cr, p.x1, p.y1);
      cairo_stroke(cr);
    }
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(bitmap.Bits());
    benchmark::ClobberMemory();
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_BrushSegment_Cairo)->Arg(10)->Arg(40)->Arg(60);

#ifdef MORVELO_BENCH_QT
void BM_BrushSegment_QPainter(benchmark::State& state) {
  Bitmap32 bitmap(kSize, kSize);
  bitmap.FillAll(0xFFFFFFFFu);
  QImage image(reinterpret_cast<uchar*>(bitmap.Bits()), kSize, kSize, kSize * 4,
               QImage::Format_ARGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink(1, 0, 0);
  const Segment segment = MakeSegment(double(state.range(0)));
  for (auto _ : state) {
    for (const SubSegment& p : segment.parts) {
      painter.setPen(QPen(ink, p.width, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QLineF(p.x0, p.y0, p.x1, p.y1));
    }
    benchmark::DoNotOptimize(bitmap.Bits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BrushSegment_QPainter)->Arg(10)->Arg(40)->Arg(60);
#endif

}  // namespace
