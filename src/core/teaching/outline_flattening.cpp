/*
 * Flattens a stroke outline into polygon contours in canvas pixels for the filler. Every point is
 * mapped by the cell before any curve is measured, so `tolerance` is in canvas pixels. A single
 * pass over the commands carries the current point, the open contour and whether a Z has just
 * closed it. Lines append one point each. Quadratic and cubic curves append evenly spaced samples,
 * with a count chosen from how sharply the curve bends.
 */
#include "core/teaching/outline_flattening.h"

#include <algorithm>
#include <cmath>

namespace morvelo {

namespace {

// No curve of the data needs more pieces, whatever the cell's size.
constexpr int kMaxPiecesPerCurve = 1024;

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// Uniform steps of the curve parameter: a curve whose second differences have
// length `bend` strays at most bend / n² from n equal chords.
int PiecesFor(double bend, double tolerance) {
  // Example: bend 100 and tolerance 0.25 give ceil(sqrt(400)) = 20 pieces; a straight curve (bend
  // 0) clamps up to 1 piece, its chord.
  const double n = std::ceil(std::sqrt(bend / tolerance));
  return int(std::clamp(n, 1.0, double(kMaxPiecesPerCurve)));
}

}  // namespace

void FlattenOutline(const StrokeOutline& outline, const CellTransform& cell, double tolerance,
                    std::vector<PolygonContour>& contours) {
  // Points into `contours`, which may already hold the caller's contours; each emplace_back that
  // could move the vector's storage is followed at once by a reassignment, so the pointer stays
  // valid.
  PolygonContour* contour = nullptr;
  FloatPoint current{};
  bool closed = false;
  // A drawing step after Z starts a new contour at the closed one's start.
  const auto reopen = [&] {
    if (!closed) return;
    closed = false;
    contours.emplace_back();
    contour = &contours.back();
    contour->push_back(current);
  };
  for (const PathCommand& step : outline) {
    switch (step.Verb) {
      case PathVerb::Move:
        contours.emplace_back();
        contour = &contours.back();
        closed = false;
        current = cell.ToCanvas(step.Points[0]);
        contour->push_back(current);
        break;
      case PathVerb::Line:
        // Drawing steps before the first M have no contour and are dropped; so are Z-opened steps
        // until an M arrives.
        if (contour == nullptr) break;
        reopen();
        current = cell.ToCanvas(step.Points[0]);
        contour->push_back(current);
        break;
      case PathVerb::Quad: {
        if (contour == nullptr) break;
        reopen();
        const FloatPoint p0 = current;
        const FloatPoint p1 = cell.ToCanvas(step.Points[0]);
        const FloatPoint p2 = cell.ToCanvas(step.Points[1]);
        // For a quadratic the chord error with n equal steps is at most |p0 − 2p1 + p2| / (4n²),
        // hence the division by 4 before the bend reaches PiecesFor.
        const int n =
            PiecesFor(Length(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y) / 4, tolerance);
        // Only interior samples t = i/n are computed; the end is pushed exactly afterwards, so
        // rounding never shifts the joint with the next step, and n = 1 yields just the chord.
        for (int i = 1; i < n; ++i) {
          const double t = double(i) / n;
          const double u = 1 - t;
          contour->push_back(FloatPoint{u * u * p0.X + 2 * u * t * p1.X + t * t * p2.X,
                                        u * u * p0.Y + 2 * u * t * p1.Y + t * t * p2.Y});
        }
        contour->push_back(p2);
        current = p2;
        break;
      }
      case PathVerb::Cubic: {
        if (contour == nullptr) break;
        reopen();
        const FloatPoint p0 = current;
        const FloatPoint p1 = cell.ToCanvas(step.Points[0]);
        const FloatPoint p2 = cell.ToCanvas(step.Points[1]);
        const FloatPoint p3 = cell.ToCanvas(step.Points[2]);
        const double bend = std::max(Length(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y),
                                     Length(p1.X - 2 * p2.X + p3.X, p1.Y - 2 * p2.Y + p3.Y));
        // For a cubic the bound is 0.75 × the larger second difference / n², so that is the bend
        // passed.
        const int n = PiecesFor(bend * 0.75, tolerance);
        for (int i = 1; i < n; ++i) {
          const double t = double(i) / n;
          const double u = 1 - t;
          const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
          contour->push_back(FloatPoint{a * p0.X + b * p1.X + c * p2.X + d * p3.X,
                                        a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
        }
        contour->push_back(p3);
        current = p3;
        break;
      }
      case PathVerb::Close:
        // The filler closes every contour itself.
        if (contour != nullptr && !contour->empty()) current = contour->front();
        closed = true;
        break;
    }
  }
}

}  // namespace morvelo
