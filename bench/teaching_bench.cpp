// Model characters and stroke grading.
//
// BM_GradeStroke: one written stroke (the first stroke of 永 as a pointer
// writes it in a 200 px cell: a point per pixel, ±0.5 % jitter) graded
// against the stroke expected next, stroke 0, so the wrong-stroke guard
// compares it with all four later strokes. The character's medians are
// prepared once, as the quiz does when a character begins.
//
// BM_ModelGlyph_*: all strokes of 永 filled anti-aliased into a 256 px cell of
// an opaque white 256 x 256 picture in light red, from the parsed stroke
// outlines: ours places, flattens and fills them with the polygon filler;
// QPainter builds the same path in the cell and fills it (non-zero rule) on a
// premultiplied image, its fastest format, over the same memory.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/teaching/cell_transform.h"
#include "core/teaching/glyph_painter.h"
#include "core/teaching/stroke_data_folder.h"
#include "core/teaching/stroke_grader.h"

#ifdef MORVELO_BENCH_QT
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#endif

namespace {

using namespace morvelo;

constexpr int kCell = 256;
const ColorRef kLightRed = RGBColor(255, 150, 150);

const CharacterStrokes* Yong(benchmark::State& state) {
  static const auto loaded = StrokeDataFolder::Locate().Load("永");
  if (!loaded.ok()) {
    state.SkipWithError(loaded.error().message.c_str());
    return nullptr;
  }
  return &loaded.value();
}

void BM_GradeStroke(benchmark::State& state) {
  const CharacterStrokes* yong = Yong(state);
  if (yong == nullptr) return;
  const StrokeGrader grader(*yong);
  const CellTransform cell(40, 30, 200);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> shake(-1, 1);
  std::vector<BoxPoint> written;
  const auto& median = yong->Strokes[0].Median;
  for (size_t i = 0; i + 1 < median.size(); ++i) {
    const FloatPoint a = cell.ToCanvas(median[i]);
    const FloatPoint b = cell.ToCanvas(median[i + 1]);
    const int steps = std::max(1, int(std::hypot(b.X - a.X, b.Y - a.Y)));
    for (int s = 0; s < steps; ++s) {
      const double t = double(s) / steps;
      written.push_back(cell.ToBox(a.X + (b.X - a.X) * t + shake(random),
                                   a.Y + (b.Y - a.Y) * t + shake(random)));
    }
  }
  written.push_back(median.back());
  for (auto _ : state) {
    const StrokeGrade grade = grader.Grade(written, 0);
    benchmark::DoNotOptimize(grade);
    if (grade.Verdict != StrokeVerdict::Match) state.SkipWithError("the written stroke missed");
  }
  state.counters["points"] = double(written.size());
}
BENCHMARK(BM_GradeStroke);

void BM_ModelGlyph_Morvelo(benchmark::State& state) {
  const CharacterStrokes* yong = Yong(state);
  if (yong == nullptr) return;
  Bitmap32 bitmap(kCell, kCell);
  bitmap.FillAll(0xFFFFFFFFu);
  GlyphPainter painter;
  for (auto _ : state) {
    painter.Paint(bitmap, *yong, StrokeRange::All(), CellTransform(0, 0, kCell), kLightRed, 255);
    benchmark::DoNotOptimize(bitmap.Bits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ModelGlyph_Morvelo);

#ifdef MORVELO_BENCH_QT
void BM_ModelGlyph_QPainter(benchmark::State& state) {
  const CharacterStrokes* yong = Yong(state);
  if (yong == nullptr) return;
  Bitmap32 bitmap(kCell, kCell);
  bitmap.FillAll(0xFFFFFFFFu);
  QImage image(reinterpret_cast<uchar*>(bitmap.Bits()), kCell, kCell, kCell * 4,
               QImage::Format_ARGB32_Premultiplied);
  QPainter qpainter(&image);
  qpainter.setRenderHint(QPainter::Antialiasing);
  qpainter.setPen(Qt::NoPen);
  const QBrush brush(QColor(255, 150, 150));
  const CellTransform cell(0, 0, kCell);
  const auto at = [&](BoxPoint p) {
    const FloatPoint q = cell.ToCanvas(p);
    return QPointF(q.X, q.Y);
  };
  for (auto _ : state) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const ModelStroke& stroke : yong->Strokes) {
      for (const PathCommand& step : stroke.Outline) {
        switch (step.Verb) {
          case PathVerb::Move:
            path.moveTo(at(step.Points[0]));
            break;
          case PathVerb::Line:
            path.lineTo(at(step.Points[0]));
            break;
          case PathVerb::Quad:
            path.quadTo(at(step.Points[0]), at(step.Points[1]));
            break;
          case PathVerb::Cubic:
            path.cubicTo(at(step.Points[0]), at(step.Points[1]), at(step.Points[2]));
            break;
          case PathVerb::Close:
            path.closeSubpath();
            break;
        }
      }
    }
    qpainter.fillPath(path, brush);
    benchmark::DoNotOptimize(bitmap.Bits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ModelGlyph_QPainter);
#endif

}  // namespace
