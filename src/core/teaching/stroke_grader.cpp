/*
 * Grades one written stroke against the expected stroke of a character. The constructor prepares
 * each median once, as a measured polyline plus its normalised shape at five rotations; m_medians
 * is not changed after that. Grade drops repeated points, measures the written stroke, computes
 * its mean distance and calls Compare. Compare applies the tests in order (distance, ends, length,
 * direction, shape) and stops at the first one that fails. A failing stroke is retried once
 * reversed. A match is then checked against later strokes by the wrong-stroke guard, which may
 * rerun Compare more strictly.
 */
#include "core/teaching/stroke_grader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/teaching/curve_geometry.h"

namespace morvelo {

namespace {

constexpr double kAverageDistanceLimit = 350;
constexpr double kEndDistanceLimit = 250;
constexpr double kFrechetLimit = 0.4;
constexpr double kLengthAllowance = 25;
constexpr double kLengthRatioLimit = 0.35;
// The order of rotations matches the five slots of Median::Shapes.
constexpr std::array<double, 5> kShapeRotations = {0, std::numbers::pi / 32, -std::numbers::pi / 32,
                                                   std::numbers::pi / 16, -std::numbers::pi / 16};

double Distance(BoxPoint a, BoxPoint b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

}  // namespace

// n points give n − 1 segment vectors and their summed length; an empty or one-point list gives no
// segments and length 0.
StrokeGrader::Curve StrokeGrader::MakeCurve(std::vector<BoxPoint> points) {
  Curve curve;
  curve.Points = std::move(points);
  curve.Segments.reserve(curve.Points.size());
  for (size_t i = 1; i < curve.Points.size(); ++i) {
    const BoxPoint d{curve.Points[i].X - curve.Points[i - 1].X,
                     curve.Points[i].Y - curve.Points[i - 1].Y};
    curve.Segments.push_back(d);
    curve.Length += std::hypot(d.X, d.Y);
  }
  return curve;
}

StrokeGrader::Written StrokeGrader::MakeWritten(std::vector<BoxPoint> points) {
  Written written;
  // The shape must be taken before `points` is moved into the curve.
  written.Shape = NormalizedShape(points);
  written.Line = MakeCurve(std::move(points));
  return written;
}

StrokeGrader::StrokeGrader(const CharacterStrokes& glyph) {
  m_medians.reserve(glyph.Strokes.size());
  for (size_t i = 0; i < glyph.Strokes.size(); ++i) {
    Median median;
    median.Index = i;
    median.Line = MakeCurve(WithoutRepeats(glyph.Strokes[i].Median));
    const std::vector<BoxPoint> shape = NormalizedShape(median.Line.Points);
    if (!shape.empty())
      for (size_t r = 0; r < kShapeRotations.size(); ++r)
        median.Shapes[r] = Rotated(shape, kShapeRotations[r]);
    m_medians.push_back(std::move(median));
  }
}

// Measures to the median's vertices, not its segments, from written points only, so it is not
// symmetric; the cost is written × median points. An empty curve gives the largest double, which
// fails every limit.
double StrokeGrader::AverageDistance(const Curve& written, const Curve& median) {
  if (written.Points.empty() || median.Points.empty()) return std::numeric_limits<double>::max();
  double total = 0;
  for (const BoxPoint& p : written.Points) {
    double nearest = std::numeric_limits<double>::max();
    for (const BoxPoint& q : median.Points) {
      const double dx = p.X - q.X;
      const double dy = p.Y - q.Y;
      nearest = std::min(nearest, dx * dx + dy * dy);
    }
    total += std::sqrt(nearest);
  }
  return total / double(written.Points.size());
}

StrokeVerdict StrokeGrader::Compare(const Written& written, const Median& median, double average,
                                    double leniency, ModelVisibility model,
                                    BackwardsCheck check) const {
  // Example: the first stroke with the model hidden allows a mean distance of 350 × leniency; any
  // other case allows 175 × leniency.
  const double f = (model == ModelVisibility::Shown || median.Index > 0) ? 0.5 : 1.0;
  // The mean distance does not depend on the direction of writing, so a
  // stroke too far away is not backwards either.
  if (!(average <= kAverageDistanceLimit * f * leniency)) return StrokeVerdict::Miss;
  const Curve& line = written.Line;
  const Curve& model_line = median.Line;
  // Without segments neither direction nor length can be judged.
  if (line.Segments.empty() || model_line.Segments.empty()) return StrokeVerdict::Miss;

  bool match =
      Distance(line.Points.front(), model_line.Points.front()) <= kEndDistanceLimit * leniency &&
      Distance(line.Points.back(), model_line.Points.back()) <= kEndDistanceLimit * leniency;

  if (match) {
    // Only short strokes fail here: written length 100 against a median of 400 at leniency 1 gives
    // 125 / 425 ≈ 0.29 < 0.35, a miss; a longer stroke always passes.
    match = leniency * (line.Length + kLengthAllowance) / (model_line.Length + kLengthAllowance) >=
            kLengthRatioLimit;
  }

  if (match) {
    double similarity = 0;
    for (const BoxPoint& s : line.Segments) {
      const double s_length = std::hypot(s.X, s.Y);
      double best = -1;
      for (const BoxPoint& m : model_line.Segments) {
        const double cosine = (s.X * m.X + s.Y * m.Y) / (s_length * std::hypot(m.X, m.Y));
        best = std::max(best, cosine);
      }
      similarity += best;
    }
    // A positive mean means the written segments, taken together, point roughly the same way as
    // some median segment.
    match = similarity / double(line.Segments.size()) > 0;
  }

  if (match) {
    match = false;
    if (!written.Shape.empty()) {
      for (const std::vector<BoxPoint>& shape : median.Shapes) {
        // One rotation within the limit is enough.
        if (FrechetWithin(written.Shape, shape, kFrechetLimit * leniency)) {
          match = true;
          break;
        }
      }
    }
  }

  if (match) return StrokeVerdict::Match;
  if (check == BackwardsCheck::On) {
    // The average is reused as is, and the reversed try runs with the check off, so it recurses at
    // most one level.
    std::vector<BoxPoint> reversed(line.Points.rbegin(), line.Points.rend());
    const Written backwards = MakeWritten(std::move(reversed));
    if (Compare(backwards, median, average, leniency, model, BackwardsCheck::Off) ==
        StrokeVerdict::Match)
      return StrokeVerdict::Backwards;
  }
  return StrokeVerdict::Miss;
}

StrokeGrade StrokeGrader::Grade(std::span<const BoxPoint> written_points, size_t expected,
                                const GradeOptions& options) const {
  std::vector<BoxPoint> points = WithoutRepeats(written_points);
  // An out-of-range `expected` or fewer than 2 distinct points returns the default grade:
  // NoStroke, distance 0.
  if (points.size() < 2 || expected >= m_medians.size()) return {};
  const Written written = MakeWritten(std::move(points));
  const Median& median = m_medians[expected];
  const double average = AverageDistance(written.Line, median.Line);
  StrokeGrade grade{
      Compare(written, median, average, options.Leniency, options.Model, BackwardsCheck::On),
      average};
  // Only a Match is put through the guard; Miss and Backwards stand.
  if (grade.Verdict != StrokeVerdict::Match) return grade;

  // The wrong-stroke guard: a later stroke that fits better means the learner
  // probably wrote that one; the expected stroke must then pass a stricter
  // test (leniency scaled by 0.3 to 0.6, the better the other fits the
  // stricter).
  double closest = average;
  for (size_t k = expected + 1; k < m_medians.size(); ++k) {
    const double distance = AverageDistance(written.Line, m_medians[k].Line);
    // A later stroke counts only if it is nearer and also passes the full rule, without the
    // backwards retry.
    if (distance < closest && Compare(written, m_medians[k], distance, options.Leniency,
                                      options.Model, BackwardsCheck::Off) == StrokeVerdict::Match)
      closest = distance;
  }
  if (closest < average) {
    // Example: average 100 and closest 50 at leniency 1 give 0.6 × 150 / 200 = 0.45; a closest
    // near 0 drives it towards 0.3. The rerun keeps the backwards check, so the verdict may turn
    // to Backwards or Miss.
    const double adjusted = options.Leniency * 0.6 * (closest + average) / (2 * average);
    grade.Verdict = Compare(written, median, average, adjusted, options.Model, BackwardsCheck::On);
  }
  return grade;
}

}  // namespace morvelo
