/*
 * Compares a written stroke with a model one as polylines. Resampling and NormalizedShape reduce a
 * stroke to a shape free of position and size, Rotated turns such a shape, and FrechetWithin tests
 * whether two polylines stay within a leash of each other. None keeps state.
 */
#include "core/teaching/curve_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace morvelo {

namespace {

constexpr size_t kShapePoints = 30;
constexpr double kShapeSegment = 0.05;

double Distance(BoxPoint a, BoxPoint b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// The squared distance lets FrechetWithin compare against limit² without a square root per pair.
double DistanceSquared(BoxPoint a, BoxPoint b) {
  const double dx = a.X - b.X;
  const double dy = a.Y - b.Y;
  return dx * dx + dy * dy;
}

}  // namespace

std::vector<BoxPoint> WithoutRepeats(std::span<const BoxPoint> points) {
  std::vector<BoxPoint> out;
  out.reserve(points.size());
  for (const BoxPoint& p : points)
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  return out;
}

double PolylineLength(std::span<const BoxPoint> points) {
  double length = 0;
  for (size_t i = 1; i < points.size(); ++i) length += Distance(points[i - 1], points[i]);
  return length;
}

std::vector<BoxPoint> ResampleEvenly(std::span<const BoxPoint> points, size_t count) {
  std::vector<BoxPoint> out;
  if (points.empty() || count == 0) return out;
  out.reserve(count);
  const double length = PolylineLength(points);
  if (points.size() < 2 || !(length > 0)) {
    out.assign(count, points.front());
    return out;
  }
  out.push_back(points.front());
  const double step = length / double(count - 1);
  size_t segment = 1;  // the segment points[segment - 1] -> points[segment]
  double walked = 0;   // length before that segment
  double piece = Distance(points[0], points[1]);
  // Example: (0,0), (10,0), (10,10) has length 20; count 5 gives step 5, and targets 5, 10, 15
  // give (5,0), (10,0), (10,5) between the exact ends.
  for (size_t i = 1; i + 1 < count; ++i) {
    const double target = step * double(i);
    while (walked + piece < target && segment + 1 < points.size()) {
      walked += piece;
      ++segment;
      piece = Distance(points[segment - 1], points[segment]);
    }
    // Clamping keeps t within the segment when rounding leaves the target just beyond it; a
    // zero-length piece gives its start.
    const double t = piece > 0 ? std::clamp((target - walked) / piece, 0.0, 1.0) : 0.0;
    const BoxPoint& a = points[segment - 1];
    const BoxPoint& b = points[segment];
    out.push_back(BoxPoint{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t});
  }
  out.push_back(points.back());
  return out;
}

std::vector<BoxPoint> NormalizedShape(std::span<const BoxPoint> points) {
  std::vector<BoxPoint> curve = ResampleEvenly(points, kShapePoints);
  if (curve.empty()) return curve;
  BoxPoint mean;
  for (const BoxPoint& p : curve) {
    mean.X += p.X;
    mean.Y += p.Y;
  }
  mean.X /= double(curve.size());
  mean.Y /= double(curve.size());
  for (BoxPoint& p : curve) {
    p.X -= mean.X;
    p.Y -= mean.Y;
  }
  const BoxPoint& first = curve.front();
  const BoxPoint& last = curve.back();
  // Example: a straight stroke from (0,0) to (100,0) centres to ends (-50,0) and (50,0), so scale
  // is 50 and the ends become (-1,0) and (1,0).
  const double scale =
      std::sqrt((first.X * first.X + first.Y * first.Y + last.X * last.X + last.Y * last.Y) / 2);
  if (!(scale > 0) || !std::isfinite(scale)) return {};

  std::vector<BoxPoint> shape;
  shape.reserve(curve.size() * 2);
  shape.push_back(BoxPoint{first.X / scale, first.Y / scale});
  for (size_t i = 1; i < curve.size(); ++i) {
    const BoxPoint from = shape.back();
    const BoxPoint to{curve[i].X / scale, curve[i].Y / scale};
    const double length = Distance(from, to);
    // In that example the 29 segments are about 0.069 long, so each is cut into ceil(0.069 / 0.05)
    // = 2 pieces, adding one midpoint.
    if (length > kShapeSegment) {
      const double pieces = std::ceil(length / kShapeSegment);
      for (double k = 1; k < pieces; ++k) {
        const double t = k / pieces;
        shape.push_back(BoxPoint{from.X + (to.X - from.X) * t, from.Y + (to.Y - from.Y) * t});
      }
    }
    shape.push_back(to);
  }
  return shape;
}

std::vector<BoxPoint> Rotated(std::span<const BoxPoint> points, double radians) {
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  std::vector<BoxPoint> out;
  out.reserve(points.size());
  for (const BoxPoint& p : points) out.push_back(BoxPoint{c * p.X - s * p.Y, s * p.X + c * p.Y});
  return out;
}

bool FrechetWithin(std::span<const BoxPoint> a, std::span<const BoxPoint> b, double limit) {
  if (a.empty() || b.empty() || !(limit >= 0)) return false;
  const double limit2 = limit * limit;
  const size_t m = b.size();
  // reach_prev[j]: pair (i - 1, j) is reachable by a walk whose leash never
  // exceeded the limit; valid for j in [low, high], the reachable band.
  std::vector<uint8_t> reach_prev(m, 0);
  std::vector<uint8_t> reach_cur(m, 0);
  size_t low = 0;
  size_t high = 0;
  bool any = false;
  // Row 0: a stays at its first vertex while b advances, so only a contiguous prefix of b within
  // the limit is reachable.
  for (size_t j = 0; j < m && DistanceSquared(a[0], b[j]) <= limit2; ++j) {
    reach_prev[j] = 1;
    high = j;
    any = true;
  }
  if (!any) return false;
  for (size_t i = 1; i < a.size(); ++i) {
    bool left = false;  // (i, j - 1) reachable
    size_t new_low = m;
    size_t new_high = 0;
    // Columns left of the previous row's low cannot be reached, since every move keeps or
    // increases j.
    for (size_t j = low; j < m; ++j) {
      const bool from_below = j <= high && reach_prev[j] != 0;
      const bool from_diagonal = j > low && j - 1 <= high && reach_prev[j - 1] != 0;
      if (!from_below && !from_diagonal && !left) {
        if (j > high) break;  // nothing further right can be reached
        reach_cur[j] = 0;
        continue;
      }
      // A pair is reachable when it is within the limit and reached from below, diagonally or from
      // the left.
      left = DistanceSquared(a[i], b[j]) <= limit2;
      reach_cur[j] = left ? 1 : 0;
      if (left) {
        if (new_low == m) new_low = j;
        new_high = j;
      }
    }
    // No reachable pair in this row means no walk can continue.
    if (new_low == m) return false;
    std::swap(reach_prev, reach_cur);
    low = new_low;
    high = new_high;
  }
  // Example: a = (0,0),(10,0), b = (0,1),(10,1), limit 1. Row 0 reaches only j = 0, and row 1
  // reaches j = 1 diagonally, so the result is true.
  return high == m - 1 && reach_prev[m - 1] != 0;
}

}  // namespace morvelo
