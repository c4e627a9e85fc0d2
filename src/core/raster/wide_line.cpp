/*
 * Turns a point list into a filled, anti-aliased wide line. BuildOutline offsets each segment by
 * half the width along its normal, adds mitre or bevel joins and the chosen end caps, and caches
 * the contours until a setter calls Invalidate. DrawWideLine converts the cached contours to float
 * points, fills them through the member PolygonFiller, traces them with DrawOutlineShadow when the
 * outline colour has alpha, and adds arrowhead triangles at open ends, all inside one
 * BeginChanges/EndChanges bracket. DrawAntiAliasedLine plots one-pixel lines from bilinear
 * samples, and DrawOutlineShadow repeats it along shifted copies of an outline with fading alpha.
 */
#include "core/raster/wide_line.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/raster/bitmap32.h"
#include "core/raster/blend.h"

namespace morvelo {

namespace {

constexpr double kPi = std::numbers::pi;
// Bounds the mitre length relative to the half width: AppendJoin keeps a mitre only while its
// distance h / cos_half stays under 2h, that is, while the normals differ by less than 120
// degrees.
constexpr double kMiterLimit = 2.0;

struct Vec {
  double x = 0;
  double y = 0;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }

Vec ToVec(FixedPoint p) { return {FromFixed(p.X), FromFixed(p.Y)}; }
FixedPoint ToFixedPoint(Vec v) { return MakeFixedPoint(v.x, v.y); }

Vec UnitDirection(Vec from, Vec to) {
  const Vec d = to - from;
  const double len = std::hypot(d.x, d.y);
  // A zero-length segment would divide by zero, so it gets the direction (1, 0) instead.
  return len > 0 ? d * (1.0 / len) : Vec{1, 0};
}

// The unit normal of a direction: (d.y, -d.x), which points up for a line
// running to the right on screen.
Vec Normal(Vec d) { return {d.y, -d.x}; }

// Uses the same 1-50 range as ArrowHead::SetSize.
float ClampWidth(float width) { return std::clamp(width, 1.0f, 50.0f); }

// Appends the join at `p` between a segment with normal `na` and the next one
// with normal `nb`, on the side `side` (+1 or -1) at distance h: one mitre
// point while the mitre stays within the limit, otherwise a bevel.
void AppendJoin(FixedPointList& out, Vec p, Vec na, Vec nb, double side, double h) {
  // The normalised sum of the two normals bisects the corner; its cosine against na is the cosine
  // of half the turn.
  const Vec sum = na + nb;
  const double len = std::hypot(sum.x, sum.y);
  if (len > 1e-9) {
    const Vec m = sum * (1.0 / len);
    const double cos_half = m.x * na.x + m.y * na.y;
    // Example: for a right-angle turn from na = (0, -1) to nb = (1, 0), m is (0.707, -0.707) and
    // cos_half is 0.707, above 0.5, so the mitre point is p + m * 1.414h = p + (h, -h).
    if (cos_half > 1.0 / kMiterLimit) {
      out.push_back(ToFixedPoint(p + m * (side * h / cos_half)));
      return;
    }
  }
  // Bevel, taken when the turn is too sharp or the normals cancel (a full reversal gives a zero
  // sum): the ends of both offset segments, in order.
  out.push_back(ToFixedPoint(p + na * (side * h)));
  out.push_back(ToFixedPoint(p + nb * (side * h)));
}

}  // namespace

void ArrowHead::SetSize(float size) { m_size = std::clamp(size, 1.0f, 50.0f); }

WideLine::WideLine() = default;

int WideLine::CapPointCount(double half_width) {
  // Example: h = 0.5 gives round(2.22) = 2, raised to 6; h = 25 gives round(5 * pi) = 16.
  return std::max(int(std::lround(std::sqrt(half_width) * kPi)), 6);
}

void WideLine::SetLinePoints(std::span<const FixedPoint> points) {
  m_points.clear();
  m_points.reserve(points.size());
  for (const FixedPoint& p : points) {
    // Only consecutive repeats are dropped, compared in fixed point; equal points further apart
    // stay.
    if (m_points.empty() || !(m_points.back() == p)) m_points.push_back(p);
  }
  Invalidate();
}

void WideLine::SetEndStyle(LineEndStyle style) {
  m_end_style = style;
  // A closed line has no free ends, so both arrowheads are switched off here, and SetArrowStyle
  // keeps them off while the style stays Closed.
  if (style == LineEndStyle::Closed) {
    m_start.SetStyle(0);
    m_end.SetStyle(0);
  }
  Invalidate();
}

void WideLine::SetArrowStyle(ArrowEnd end, int style) {
  if (m_end_style == LineEndStyle::Closed) style = 0;
  Arrow(end).SetStyle(style);
  Invalidate();
}

void WideLine::SetWidth(float width) {
  const float clamped = ClampWidth(width);
  // Compares after clamping, so widths that clamp to the current value do not throw the cached
  // outline away; 0.3 and 1.0 both give 1.
  if (clamped != m_width) {
    m_width = clamped;
    Invalidate();
  }
}

const WideLine::CapAngles& WideLine::CapAnglesFor(int count) {
  // The table is indexed by the point count itself and grows on demand; an entry stays empty until
  // its count is first asked for.
  if (m_cap_angles.size() <= size_t(count)) m_cap_angles.resize(size_t(count) + 1);
  CapAngles& angles = m_cap_angles[size_t(count)];
  if (angles.cos.empty()) {
    // Evenly spaced in angle over the half circle, both ends included.
    for (int k = 0; k < count; ++k) {
      // count - 1 steps so that both 0 and pi are included; with count 6 the angles are 0, 36, 72,
      // 108, 144 and 180 degrees. CapPointCount never returns fewer than 6, so the divisor is
      // never 0.
      const double t = kPi * k / (count - 1);
      angles.cos.push_back(std::cos(t));
      angles.sin.push_back(std::sin(t));
    }
  }
  return angles;
}

const std::vector<FixedPointList>& WideLine::Outline() {
  if (!m_outline_valid) BuildOutline();
  return m_outline;
}

void WideLine::BuildOutline() {
  // Marked valid before the early return, so a line of fewer than two points caches an empty
  // outline.
  m_outline_valid = true;
  m_outline.clear();
  const size_t n = m_points.size();
  if (n < 2) return;
  const double h = m_width / 2.0;

  std::vector<Vec> pts(n);
  for (size_t i = 0; i < n; ++i) pts[i] = ToVec(m_points[i]);
  // Normals of the segments; a closed line has one more segment, back to the
  // first point (absent when the last point already equals the first).
  const bool closed = m_end_style == LineEndStyle::Closed && n >= 3;
  // The modulo below wraps the extra closing segment of a closed line from the last point back to
  // the first.
  const size_t segments = closed ? n : n - 1;
  std::vector<Vec> normals(segments);
  for (size_t i = 0; i < segments; ++i) {
    normals[i] = Normal(UnitDirection(pts[i], pts[(i + 1) % n]));
  }

  FixedPointList side;
  side.reserve(128);
  // A Closed style with only two points falls through to the open path, where both cap switches
  // take the default case and the ends stay flat.
  if (closed) {
    // Two contours: the left offsets forward and the right offsets backward;
    // they wind in opposite senses, so the non-zero rule fills the ring only.
    FixedPointList outer;
    FixedPointList inner;
    outer.reserve(128);
    inner.reserve(128);
    for (size_t i = 0; i < n; ++i) {
      // The normal of the segment arriving at point i; for i = 0 it wraps to the closing segment.
      const Vec na = normals[(i + segments - 1) % segments];
      AppendJoin(outer, pts[i], na, normals[i], 1.0, h);
    }
    // Walks the points from n - 1 down to 0 so that this contour runs opposite to the outer one.
    for (size_t k = n; k-- > 0;) {
      const Vec na = normals[(k + segments - 1) % segments];
      FixedPointList join;
      AppendJoin(join, pts[k], na, normals[k], -1.0, h);
      // The join's points are reversed so that a bevel pair also runs backward along this contour.
      inner.insert(inner.end(), join.rbegin(), join.rend());
    }
    m_outline.push_back(std::move(outer));
    m_outline.push_back(std::move(inner));
    return;
  }

  const Vec p0 = pts.front();
  const Vec p1 = pts.back();
  const Vec d0 = UnitDirection(pts[0], pts[1]);
  const Vec d1 = UnitDirection(pts[n - 2], pts[n - 1]);
  const Vec n0 = normals.front();
  const Vec n1 = normals.back();

  FixedPointList& out = side;
  // The angle table is fetched only for round ends; cap is dereferenced only in the Round cases
  // below.
  const CapAngles* cap =
      m_end_style == LineEndStyle::Round ? &CapAnglesFor(CapPointCount(h)) : nullptr;
  // Start cap, from p0 - n h around the side facing away from the line to
  // p0 + n h.
  switch (m_end_style) {
    case LineEndStyle::Round:
      for (size_t k = 0; k < cap->cos.size(); ++k) {
        // k = 0 gives p0 - n0 h (cos 1, sin 0), the middle of the table reaches p0 - d0 h behind
        // the start, and the last entry gives p0 + n0 h.
        out.push_back(ToFixedPoint(p0 + (n0 * -cap->cos[k] - d0 * cap->sin[k]) * h));
      }
      break;
    case LineEndStyle::Square:
      // A square start extends half the width back along the line, from the -n side to the +n
      // side.
      out.push_back(ToFixedPoint(p0 - n0 * h - d0 * h));
      out.push_back(ToFixedPoint(p0 + n0 * h - d0 * h));
      break;
    default:
      break;
  }
  // The side along +n, forward.
  out.push_back(ToFixedPoint(p0 + n0 * h));
  // Joins are needed only at the interior points, 1 to n - 2.
  for (size_t i = 1; i + 1 < n; ++i) AppendJoin(out, pts[i], normals[i - 1], normals[i], 1.0, h);
  out.push_back(ToFixedPoint(p1 + n1 * h));
  // End cap, from p1 + n h around the far side to p1 - n h.
  switch (m_end_style) {
    case LineEndStyle::Round:
      for (size_t k = 0; k < cap->cos.size(); ++k) {
        // Mirrors the start cap: k = 0 gives p1 + n1 h, the middle reaches p1 + d1 h beyond the
        // end, and the last entry gives p1 - n1 h.
        out.push_back(ToFixedPoint(p1 + (n1 * cap->cos[k] + d1 * cap->sin[k]) * h));
      }
      break;
    case LineEndStyle::Square:
      out.push_back(ToFixedPoint(p1 + n1 * h + d1 * h));
      out.push_back(ToFixedPoint(p1 - n1 * h + d1 * h));
      break;
    default:
      break;
  }
  // The side along -n, backward.
  out.push_back(ToFixedPoint(p1 - n1 * h));
  // Runs i from n - 2 down to 1, the interior points in reverse.
  for (size_t i = n - 1; i-- > 1;) {
    FixedPointList join;
    AppendJoin(join, pts[i], normals[i - 1], normals[i], -1.0, h);
    out.insert(out.end(), join.rbegin(), join.rend());
  }
  // Ends at the start cap's first point; the contour is left for the filler to close.
  out.push_back(ToFixedPoint(p0 - n0 * h));
  m_outline.push_back(std::move(side));
}

FixedPointList WideLine::WideLineOutline(float width) {
  // A width of 0 or less keeps the current width.
  if (width > 0) SetWidth(width);
  const auto& outline = Outline();
  // Returns a copy of the first contour, which is the outer one for a closed line.
  return outline.empty() ? FixedPointList{} : outline.front();
}

void WideLine::DrawWideLine(Bitmap32* bitmap, Color32 fill_color, float width,
                            Color32 outline_color) {
  if (bitmap == nullptr || m_points.size() < 2) return;
  if (width > 0) SetWidth(width);
  const auto& outline = Outline();
  if (outline.empty() || bitmap->Empty()) return;

  // Reuses the member contours across draws, so their storage is kept between calls.
  m_fill_contours.resize(outline.size());
  for (size_t i = 0; i < outline.size(); ++i) {
    PolygonContour& contour = m_fill_contours[i];
    contour.resize(outline[i].size());
    for (size_t k = 0; k < outline[i].size(); ++k) {
      contour[k] = FloatPoint{FromFixed(outline[i][k].X), FromFixed(outline[i][k].Y)};
    }
  }
  const PixelTarget target{bitmap->Bits(), bitmap->Width(), bitmap->Height(), bitmap->Width()};
  // The bracket also spans the outline and arrowhead drawing below, which report their own Changed
  // areas.
  bitmap->BeginChanges();
  bitmap->Changed(m_filler.Fill(target, m_fill_contours, fill_color));

  // The alpha is the top byte of the colour.
  if ((outline_color >> 24) != 0) {
    for (const FixedPointList& contour : outline) {
      // A shift of (0, 1) means a single step, so each contour is traced once, one pixel lower, at
      // the full outline alpha.
      DrawOutlineShadow(*bitmap, contour, 0, 1, 11, outline_color, true, false);
    }
  }
  if (m_end_style != LineEndStyle::Closed) {
    const size_t n = m_points.size();
    // The start head points from the second point through the first, so its tip lies beyond the
    // line's start.
    if (m_start.Style() != 0) DrawArrowHead(*bitmap, m_start, m_points[0], m_points[1]);
    if (m_end.Style() != 0) DrawArrowHead(*bitmap, m_end, m_points[n - 1], m_points[n - 2]);
  }
  bitmap->EndChanges();
}

// A filled triangle with its base across the end point and its tip `Size()`
// pixels further out along the line.
void WideLine::DrawArrowHead(Bitmap32& bitmap, const ArrowHead& head, FixedPoint tip,
                             FixedPoint from) {
  const Vec end = ToVec(tip);
  const Vec d = UnitDirection(ToVec(from), end);
  const Vec nrm = Normal(d);
  const double size = head.Size();
  // Tip at size pixels beyond the end point; the base crosses the end point with half-width size /
  // 2 on each side.
  const PolygonContour triangle{
      {(end + d * size).x, (end + d * size).y},
      {(end + nrm * (size / 2)).x, (end + nrm * (size / 2)).y},
      {(end - nrm * (size / 2)).x, (end - nrm * (size / 2)).y},
  };
  const PixelTarget target{bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Width()};
  // Relies on the caller's BeginChanges/EndChanges bracket, as DrawWideLine provides.
  bitmap.Changed(m_filler.Fill(target, triangle, head.FillColor()));
  if ((head.PenColor() >> 24) != 0) {
    FixedPointList outline;
    for (const FloatPoint& p : triangle) outline.push_back(MakeFixedPoint(p.X, p.Y));
    DrawOutlineShadow(bitmap, outline, 0, 1, 11, head.PenColor(), true, false);
  }
}

void DrawAntiAliasedLine(Bitmap32& bitmap, double x1, double y1, double x2, double y2,
                         Color32 color) {
  const uint32_t alpha = color >> 24;
  if (alpha == 0 || bitmap.Empty()) return;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  // The walk takes unit steps along whichever axis is longer, so sx or sy has magnitude 1.
  const double major = std::max(std::abs(dx), std::abs(dy));
  if (major <= 0) return;
  // Runaway coordinates would make the walk endless; nothing that long can be
  // meant for a bitmap.
  if (!(major < 1e6)) return;
  const double sx = dx / major;
  const double sy = dy / major;
  // Example: major = 3.4 gives full samples at k = 0, 1 and 2, then one at k = 3 weighted 0.4; the
  // end point at 3.4 itself is not sampled.
  const int full_steps = int(std::floor(major));
  const double last_fraction = major - full_steps;
  const Color32 rgb = color & 0x00FFFFFFu;
  auto plot = [&](int x, int y, double weight) {
    if (!bitmap.Inside(x, y)) return;
    // The weight scales the colour's alpha, rounded; a sample weight above 1 is capped at 255
    // below.
    const uint32_t a = uint32_t(weight * alpha + 0.5);
    if (a == 0) return;
    Color32* p = bitmap.ScanLine(y) + x;
    *p = BlendPixel(rgb | (std::min(a, 255u) << 24), *p);
  };
  auto sample = [&](double x, double y, double weight) {
    const double fx_floor = std::floor(x);
    const double fy_floor = std::floor(y);
    const double fx = x - fx_floor;
    const double fy = y - fy_floor;
    const int ix = int(fx_floor);
    const int iy = int(fy_floor);
    // Example: a sample at (2.25, 5.5) with weight 1 gives (2, 5) 0.375, (3, 5) 0.125, (2, 6)
    // 0.375 and (3, 6) 0.125.
    plot(ix, iy, (1 - fx) * (1 - fy) * weight);
    plot(ix + 1, iy, fx * (1 - fy) * weight);
    plot(ix, iy + 1, (1 - fx) * fy * weight);
    plot(ix + 1, iy + 1, fx * fy * weight);
  };
  for (int k = 0; k < full_steps; ++k) sample(x1 + sx * k, y1 + sy * k, 1.0);
  if (last_fraction > 0) sample(x1 + sx * full_steps, y1 + sy * full_steps, last_fraction);
}

void DrawOutlineShadow(Bitmap32& bitmap, std::span<const FixedPoint> polygon, int dx, int dy,
                       int fade, Color32 color, bool closed, bool no_interior_bleed) {
  if ((dx == 0 && dy == 0) || polygon.empty() || bitmap.Empty()) return;
  // At least 1, because dx and dy are not both 0.
  const int steps = std::max(std::abs(dx), std::abs(dy));
  const double shift_x = double(dx) / steps;
  const double shift_y = double(dy) / steps;
  // g is the fraction of the alpha left after all the steps.
  const float g = fade <= 0 ? 0.05f : fade >= 10 ? 0.95f : float(fade) / 10.0f;
  const float a0 = float(color >> 24);
  // k is the per-step factor g^(1/steps), so the geometric part of u reaches a0 * g after the last
  // step.
  const float k = std::exp2(std::log2(g) / float(steps));
  // s adds a linear decrease on top of the geometric one. Example: for dx = dy = 5 and fade 0, k =
  // 0.549 and s = 2.55, so the second outline has 255 * 0.549 - 2.55 = 137.5, which rounds to 138.
  const float s = a0 * g / float(steps);

  std::vector<Bitmap32> saved;
  // The restore needs a copy of the bitmap as it was before any shadow is drawn.
  const bool restore_inside = no_interior_bleed && closed;
  if (restore_inside) {
    saved.emplace_back();
    saved.back().Assign(bitmap);
  }

  std::vector<Vec> pts(polygon.size());
  double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
  for (size_t i = 0; i < polygon.size(); ++i) {
    pts[i] = ToVec(polygon[i]);
    min_x = std::min(min_x, pts[i].x);
    min_y = std::min(min_y, pts[i].y);
    max_x = std::max(max_x, pts[i].x);
    max_y = std::max(max_y, pts[i].y);
  }

  bitmap.BeginChanges();
  float u = a0;
  Color32 current = color;
  for (int i = 0; i < steps; ++i) {
    const double ox = shift_x * i;
    const double oy = shift_y * i;
    const size_t n = pts.size();
    // An open polygon has one edge fewer, with no edge from the last point back to the first.
    const size_t edges = closed ? n : n - 1;
    for (size_t e = 0; e < edges; ++e) {
      const Vec& a = pts[e];
      const Vec& b = pts[(e + 1) % n];
      DrawAntiAliasedLine(bitmap, a.x + ox, a.y + oy, b.x + ox, b.y + oy, current);
    }
    u *= k;
    // Above 10 the alpha is never recomputed, so every step uses the colour as given.
    if (fade <= 10) {
      const long next = std::lround(u - s * float(i + 1));
      current = (color & 0x00FFFFFFu) | (Color32(std::clamp(next, 0L, 255L)) << 24);
    }
  }
  // Every sample lands within one pixel of the moved outline.
  const double reach_x = shift_x * (steps - 1);
  const double reach_y = shift_y * (steps - 1);
  const Rect touched{int(std::floor(std::min(min_x, min_x + reach_x))) - 1,
                     int(std::floor(std::min(min_y, min_y + reach_y))) - 1,
                     int(std::ceil(std::max(max_x, max_x + reach_x))) + 2,
                     int(std::ceil(std::max(max_y, max_y + reach_y))) + 2};
  bitmap.Changed(touched);

  if (restore_inside) {
    PolygonContour contour;
    for (const Vec& p : pts) contour.push_back({p.x, p.y});
    const Bitmap32& before = saved.back();
    PolygonFiller filler;
    filler.Rasterize(bitmap.BoundsRect(), std::span<const PolygonContour>(&contour, 1),
                     [&](int x, int y, int count, const float* coverage) {
                       for (int c = 0; c < count; ++c) {
                         // Pixels at least half covered by the polygon count as inside and get
                         // back their pre-shadow value.
                         if (coverage[c] >= 0.5f) {
                           bitmap.SetPixelUnchecked(x + c, y, before.PixelAt(x + c, y));
                         }
                       }
                     });
  }
  bitmap.EndChanges();
}

}  // namespace morvelo
