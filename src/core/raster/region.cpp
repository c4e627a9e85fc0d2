#include "core/raster/region.h"

#include <algorithm>
#include <cmath>

namespace morvelo {

namespace {

// Samples sit this far right and down of the pixel centre, so a centre lying
// exactly on an edge goes to the shape on that edge's right or lower side.
constexpr double kNudge = 1.0 / 1024.0;

struct PointF {
  double X = 0;
  double Y = 0;
};

// Adds the pixels whose nudged centres lie in the closed interval [xl, xr].
void AddClosedInterval(std::vector<RowSpan>& spans, int y, double xl, double xr) {
  const double first = std::ceil(xl - kNudge);
  const double last = std::floor(xr - kNudge);
  if (last < first) return;
  spans.push_back(RowSpan{y, int(first), int(last) + 1});
}

// Adds the pixels whose nudged centres lie in [xl, xr).
void AddHalfOpenInterval(std::vector<RowSpan>& spans, int y, double xl, double xr) {
  const double first = std::ceil(xl - kNudge);
  const double end = std::ceil(xr - kNudge);
  if (end <= first) return;
  spans.push_back(RowSpan{y, int(first), int(end)});
}

// Widens [lo, hi] by where the line y = sy crosses the convex polygon `poly`.
void CrossConvex(std::span<const PointF> poly, double sy, double& lo, double& hi) {
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const PointF a = poly[i];
    const PointF b = poly[(i + 1) % n];
    if ((a.Y - sy) * (b.Y - sy) > 0) continue;
    if (a.Y == b.Y) {
      lo = std::min({lo, a.X, b.X});
      hi = std::max({hi, a.X, b.X});
      continue;
    }
    const double x = a.X + (sy - a.Y) * (b.X - a.X) / (b.Y - a.Y);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
}

// Widens [lo, hi] by the disc of radius r around c on the line y = sy.
void CrossDisc(PointF c, double r, double sy, double& lo, double& hi) {
  const double dy = sy - c.Y;
  const double t = r * r - dy * dy;
  if (t < 0) return;
  const double half = std::sqrt(t);
  lo = std::min(lo, c.X - half);
  hi = std::max(hi, c.X + half);
}

// The band of width `width` around the segment a-b (flat ends) plus, with
// `round_caps`, discs at both ends; a convex shape, filled row by row.
Region StrokeSegmentF(PointF a, PointF b, int width, bool round_caps) {
  const double r = std::max(width, 1) / 2.0;
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  const double len = std::hypot(dx, dy);
  if (len == 0 && !round_caps) return Region();
  PointF quad[4];
  bool has_quad = len > 0;
  if (has_quad) {
    const double nx = -dy / len * r;
    const double ny = dx / len * r;
    quad[0] = {a.X + nx, a.Y + ny};
    quad[1] = {b.X + nx, b.Y + ny};
    quad[2] = {b.X - nx, b.Y - ny};
    quad[3] = {a.X - nx, a.Y - ny};
  }
  double top = std::min(a.Y, b.Y) - r;
  double bottom = std::max(a.Y, b.Y) + r;
  std::vector<RowSpan> spans;
  for (int y = int(std::floor(top)) - 1; y <= int(std::ceil(bottom)) + 1; ++y) {
    const double sy = y + kNudge;
    double lo = INFINITY;
    double hi = -INFINITY;
    if (has_quad) CrossConvex(quad, sy, lo, hi);
    if (round_caps) {
      CrossDisc(a, r, sy, lo, hi);
      CrossDisc(b, r, sy, lo, hi);
    }
    if (lo <= hi) AddClosedInterval(spans, y, lo, hi);
  }
  return Region::FromSpans(std::move(spans));
}

// The ellipse inscribed in a normalised rect, in centre coordinates.
struct EllipseF {
  double CX, CY, A, B;
};

EllipseF EllipseOf(const Rect& rect) {
  return EllipseF{(rect.Left + rect.Right - 1) / 2.0, (rect.Top + rect.Bottom - 1) / 2.0,
                  rect.Width() / 2.0, rect.Height() / 2.0};
}

// Pixels of the ellipse, each row's interval passed through `keep` (which may
// split or trim it) before it is added.
template <typename Keep>
Region EllipseRows(const Rect& rect, Keep keep) {
  if (rect.IsEmpty()) return Region();
  const EllipseF e = EllipseOf(rect);
  std::vector<RowSpan> spans;
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    const double dy = (y + kNudge - e.CY) / e.B;
    if (dy * dy > 1) continue;
    const double half = e.A * std::sqrt(1 - dy * dy);
    const double first = std::ceil(e.CX - half - kNudge);
    const double last = std::floor(e.CX + half - kNudge);
    if (last < first) continue;
    keep(spans, y, int(first), int(last) + 1);
  }
  return Region::FromSpans(std::move(spans));
}

// A closed range of offsets from the ellipse's centre along a row.
struct Interval {
  double Lo = -INFINITY;
  double Hi = INFINITY;
  bool Empty() const { return Lo > Hi; }
};

// The offsets vx with a * vx >= rhs: one side of a line crossing the row.
Interval HalfLine(double a, double rhs) {
  if (a > 0) return Interval{rhs / a, INFINITY};
  if (a < 0) return Interval{-INFINITY, rhs / a};
  return rhs <= 0 ? Interval{} : Interval{1, 0};
}

Interval Intersect(Interval a, Interval b) {
  return Interval{std::max(a.Lo, b.Lo), std::min(a.Hi, b.Hi)};
}

// Adds the pixels of [x0, x1) on row y whose nudged centres lie at offsets
// in `range` from cx.
void AddRange(std::vector<RowSpan>& spans, int y, int x0, int x1, double cx, Interval range) {
  if (range.Empty()) return;
  const double first = std::max(double(x0), std::ceil(range.Lo + cx - kNudge));
  const double last = std::min(double(x1 - 1), std::floor(range.Hi + cx - kNudge));
  if (last >= first) spans.push_back(RowSpan{y, int(first), int(last) + 1});
}

// Where the ray from the ellipse's centre towards p meets the ellipse, in
// y-up coordinates relative to the centre.
PointF RayOnEllipse(const EllipseF& e, Point p) {
  double dx = p.X - e.CX;
  double dy = -(p.Y - e.CY);
  if (dx == 0 && dy == 0) dx = 1;
  const double t = 1 / std::sqrt((dx / e.A) * (dx / e.A) + (dy / e.B) * (dy / e.B));
  return PointF{dx * t, dy * t};
}

// Visits the boundaries of a row's spans in order (X0, X1, X0, X1, ...).
struct RowEdges {
  const RowSpan* Spans;
  size_t Count;
  int At(size_t k) const { return k % 2 == 0 ? Spans[k / 2].X0 : Spans[k / 2].X1; }
  size_t Size() const { return Count * 2; }
};

bool Apply(RegionOp op, bool a, bool b) {
  switch (op) {
    case RegionOp::Union:
      return a || b;
    case RegionOp::Intersect:
      return a && b;
    case RegionOp::Xor:
      return a != b;
    case RegionOp::Subtract:
      return a && !b;
  }
  return false;
}

void CombineRow(int y, RowEdges a, RowEdges b, RegionOp op, std::vector<RowSpan>& out) {
  size_t i = 0;
  size_t j = 0;
  bool in_a = false;
  bool in_b = false;
  bool in_out = false;
  int start = 0;
  while (i < a.Size() || j < b.Size()) {
    int x = i < a.Size() ? a.At(i) : b.At(j);
    if (j < b.Size()) x = std::min(x, b.At(j));
    while (i < a.Size() && a.At(i) == x) {
      in_a = !in_a;
      ++i;
    }
    while (j < b.Size() && b.At(j) == x) {
      in_b = !in_b;
      ++j;
    }
    const bool v = Apply(op, in_a, in_b);
    if (v && !in_out) start = x;
    if (!v && in_out) out.push_back(RowSpan{y, start, x});
    in_out = v;
  }
}

}  // namespace

Region Region::FromRect(const Rect& rect) {
  if (rect.IsEmpty()) return Region();
  std::vector<RowSpan> spans;
  spans.reserve(size_t(rect.Height()));
  for (int y = rect.Top; y < rect.Bottom; ++y) spans.push_back(RowSpan{y, rect.Left, rect.Right});
  return Region(std::move(spans));
}

Region Region::FromEllipse(const Rect& rect) {
  return EllipseRows(rect, [](std::vector<RowSpan>& spans, int y, int x0, int x1) {
    spans.push_back(RowSpan{y, x0, x1});
  });
}

Region Region::FromPolygon(std::span<const Point> points, FillRule rule) {
  if (points.size() < 3) return Region();
  int top = points[0].Y;
  int bottom = points[0].Y;
  for (const Point& p : points) {
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  }
  struct Crossing {
    double X;
    int Dir;
  };
  std::vector<Crossing> crossings;
  std::vector<RowSpan> spans;
  const size_t n = points.size();
  for (int y = top; y <= bottom; ++y) {
    // Vertices lie on whole rows and samples never do, so no sample meets a
    // vertex and every crossing is counted exactly once.
    const double sy = y + kNudge;
    crossings.clear();
    for (size_t i = 0; i < n; ++i) {
      const Point a = points[i];
      const Point b = points[(i + 1) % n];
      if ((a.Y < sy) == (b.Y < sy)) continue;
      const double x = a.X + (sy - a.Y) * double(b.X - a.X) / double(b.Y - a.Y);
      crossings.push_back(Crossing{x, b.Y > a.Y ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.X < r.X; });
    int winding = 0;
    for (size_t k = 0; k + 1 < crossings.size(); ++k) {
      winding += crossings[k].Dir;
      const bool inside = rule == FillRule::Alternate ? (k % 2 == 0) : winding != 0;
      if (inside) AddHalfOpenInterval(spans, y, crossings[k].X, crossings[k + 1].X);
    }
  }
  return FromSpans(std::move(spans));
}

Region Region::FromRoundRect(const Rect& rect, int corner_width, int corner_height) {
  if (rect.IsEmpty()) return Region();
  const int w = std::min(corner_width, rect.Width());
  const int h = std::min(corner_height, rect.Height());
  if (w <= 0 || h <= 0) return FromRect(rect);
  const Rect corners[4] = {
      {rect.Left, rect.Top, rect.Left + w, rect.Top + h},
      {rect.Right - w, rect.Top, rect.Right, rect.Top + h},
      {rect.Left, rect.Bottom - h, rect.Left + w, rect.Bottom},
      {rect.Right - w, rect.Bottom - h, rect.Right, rect.Bottom},
  };
  std::vector<RowSpan> spans;
  for (const Rect& c : corners) {
    const Region e = FromEllipse(c);
    spans.insert(spans.end(), e.m_spans.begin(), e.m_spans.end());
  }
  for (const Rect& r : {Rect{rect.Left + w / 2, rect.Top, rect.Right - w / 2, rect.Bottom},
                        Rect{rect.Left, rect.Top + h / 2, rect.Right, rect.Bottom - h / 2}}) {
    const Region part = FromRect(r);
    spans.insert(spans.end(), part.m_spans.begin(), part.m_spans.end());
  }
  return FromSpans(std::move(spans));
}

Region Region::FromPie(const Rect& rect, Point start, Point end) {
  if (rect.IsEmpty()) return Region();
  const EllipseF e = EllipseOf(rect);
  const PointF s = RayOnEllipse(e, start);
  const PointF t = RayOnEllipse(e, end);
  // In y-up offsets v from the centre, v lies counter-clockwise of s within
  // half a turn when cross(s, v) >= 0, and t lies counter-clockwise of v
  // when cross(v, t) >= 0; on a row each is one side of a line.
  const double turn = s.X * t.Y - s.Y * t.X;
  if (turn == 0 && s.X * t.X + s.Y * t.Y > 0) return FromEllipse(rect);  // same ray
  return EllipseRows(rect, [&](std::vector<RowSpan>& spans, int y, int x0, int x1) {
    const double vy = -(y + kNudge - e.CY);
    const Interval after_start = HalfLine(-s.Y, -s.X * vy);
    const Interval before_end = HalfLine(t.Y, t.X * vy);
    if (turn > 0) {  // less than half a turn
      AddRange(spans, y, x0, x1, e.CX, Intersect(after_start, before_end));
    } else if (turn < 0) {  // more than half a turn
      AddRange(spans, y, x0, x1, e.CX, after_start);
      AddRange(spans, y, x0, x1, e.CX, before_end);
    } else {  // exactly half a turn
      AddRange(spans, y, x0, x1, e.CX, after_start);
    }
  });
}

Region Region::FromChord(const Rect& rect, Point start, Point end) {
  if (rect.IsEmpty()) return Region();
  const EllipseF e = EllipseOf(rect);
  const PointF s = RayOnEllipse(e, start);
  const PointF t = RayOnEllipse(e, end);
  const double dx = t.X - s.X;
  const double dy = t.Y - s.Y;
  if (dx == 0 && dy == 0) return FromEllipse(rect);
  // In y-up coordinates the counter-clockwise arc from s to t lies on the
  // right of the directed chord s -> t: dy (vx - s.X) - dx (vy - s.Y) >= 0.
  return EllipseRows(rect, [&](std::vector<RowSpan>& spans, int y, int x0, int x1) {
    const double vy = -(y + kNudge - e.CY);
    AddRange(spans, y, x0, x1, e.CX, HalfLine(dy, dy * s.X + dx * (vy - s.Y)));
  });
}

Region Region::FromSpans(std::vector<RowSpan> spans) {
  std::erase_if(spans, [](const RowSpan& s) { return s.X1 <= s.X0; });
  std::sort(spans.begin(), spans.end(), [](const RowSpan& a, const RowSpan& b) {
    return a.Y != b.Y ? a.Y < b.Y : a.X0 < b.X0;
  });
  size_t out = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    if (out > 0 && spans[out - 1].Y == spans[i].Y && spans[i].X0 <= spans[out - 1].X1) {
      spans[out - 1].X1 = std::max(spans[out - 1].X1, spans[i].X1);
    } else {
      spans[out++] = spans[i];
    }
  }
  spans.resize(out);
  return Region(std::move(spans));
}

Region Region::Combine(const Region& a, const Region& b, RegionOp op) {
  std::vector<RowSpan> out;
  const std::vector<RowSpan>& sa = a.m_spans;
  const std::vector<RowSpan>& sb = b.m_spans;
  size_t i = 0;
  size_t j = 0;
  while (i < sa.size() || j < sb.size()) {
    int y = i < sa.size() ? sa[i].Y : sb[j].Y;
    if (j < sb.size()) y = std::min(y, sb[j].Y);
    size_t ie = i;
    while (ie < sa.size() && sa[ie].Y == y) ++ie;
    size_t je = j;
    while (je < sb.size() && sb[je].Y == y) ++je;
    CombineRow(y, RowEdges{sa.data() + i, ie - i}, RowEdges{sb.data() + j, je - j}, op, out);
    i = ie;
    j = je;
  }
  return Region(std::move(out));
}

Rect Region::Bounds() const {
  if (m_spans.empty()) return Rect{};
  Rect r{m_spans.front().X0, m_spans.front().Y, m_spans.front().X1, m_spans.back().Y + 1};
  for (const RowSpan& s : m_spans) {
    r.Left = std::min(r.Left, s.X0);
    r.Right = std::max(r.Right, s.X1);
  }
  return r;
}

bool Region::Contains(int x, int y) const {
  auto it = std::lower_bound(m_spans.begin(), m_spans.end(), RowSpan{y, x, x},
                             [](const RowSpan& s, const RowSpan& key) {
                               return s.Y != key.Y ? s.Y < key.Y : s.X1 <= key.X0;
                             });
  return it != m_spans.end() && it->Y == y && it->X0 <= x && x < it->X1;
}

size_t Region::PixelCount() const {
  size_t n = 0;
  for (const RowSpan& s : m_spans) n += size_t(s.X1 - s.X0);
  return n;
}

void Region::Offset(int dx, int dy) {
  for (RowSpan& s : m_spans) {
    s.Y += dy;
    s.X0 += dx;
    s.X1 += dx;
  }
}

Region Region::Boundary() const {
  std::vector<RowSpan> shrunk;
  shrunk.reserve(m_spans.size());
  for (const RowSpan& s : m_spans) shrunk.push_back(RowSpan{s.Y, s.X0 + 1, s.X1 - 1});
  Region up = *this;
  up.Offset(0, -1);
  Region down = *this;
  down.Offset(0, 1);
  const Region inner = Combine(Combine(FromSpans(std::move(shrunk)), up, RegionOp::Intersect), down,
                               RegionOp::Intersect);
  return Combine(*this, inner, RegionOp::Subtract);
}

Region Region::Dilate(int width) const {
  if (width <= 1) return *this;
  // The pen's footprint around a pixel centre, one column range per row.
  const double r = width / 2.0;
  struct DiscRow {
    int DY, DX0, DX1;
  };
  std::vector<DiscRow> disc;
  const int reach = int(std::ceil(r));
  for (int dy = -reach; dy <= reach; ++dy) {
    const double t = r * r - (dy + kNudge) * (dy + kNudge);
    if (t < 0) continue;
    const double half = std::sqrt(t);
    const int dx0 = int(std::ceil(-half - kNudge));
    const int dx1 = int(std::floor(half - kNudge));
    if (dx1 >= dx0) disc.push_back(DiscRow{dy, dx0, dx1 + 1});
  }
  std::vector<RowSpan> spans;
  spans.reserve(m_spans.size() * disc.size());
  for (const RowSpan& s : m_spans) {
    for (const DiscRow& d : disc)
      spans.push_back(RowSpan{s.Y + d.DY, s.X0 + d.DX0, s.X1 - 1 + d.DX1});
  }
  return FromSpans(std::move(spans));
}

Region StrokeSegment(Point from, Point to, int width, bool round_caps) {
  return StrokeSegmentF(PointF{double(from.X), double(from.Y)}, PointF{double(to.X), double(to.Y)},
                        width, round_caps);
}

Region StrokeDashedSegment(Point from, Point to, int width, std::span<const double> pattern) {
  const double dx = to.X - from.X;
  const double dy = to.Y - from.Y;
  const double len = std::hypot(dx, dy);
  double period = 0;
  for (double p : pattern) period += std::max(p, 0.0);
  if (len == 0 || period <= 0) return Region();
  std::vector<RowSpan> spans;
  double s = 0;
  for (size_t k = 0; s < len; k = (k + 1) % pattern.size()) {
    const double step = std::max(pattern[k], 0.0);
    if (k % 2 == 0 && step > 0) {
      const double e = std::min(s + step, len);
      const Region piece =
          StrokeSegmentF(PointF{from.X + dx * s / len, from.Y + dy * s / len},
                         PointF{from.X + dx * e / len, from.Y + dy * e / len}, width, false);
      spans.insert(spans.end(), piece.Spans().begin(), piece.Spans().end());
    }
    s += step;
  }
  return Region::FromSpans(std::move(spans));
}

std::vector<Point> LinePixels(Point from, Point to) {
  std::vector<Point> out;
  const int dx = std::abs(to.X - from.X);
  const int dy = std::abs(to.Y - from.Y);
  const int sx = to.X > from.X ? 1 : -1;
  const int sy = to.Y > from.Y ? 1 : -1;
  int x = from.X;
  int y = from.Y;
  if (dx == 0 && dy == 0) return out;
  if (dy < dx) {
    out.reserve(size_t(dx));
    int err = dx / 2;
    for (int i = 0; i < dx; ++i) {
      out.push_back(Point{x, y});
      x += sx;
      err += dy;
      if (err >= dx) {
        y += sy;
        err -= dx;
      }
    }
  } else {
    out.reserve(size_t(dy));
    int err = dy / 2;
    for (int i = 0; i < dy; ++i) {
      out.push_back(Point{x, y});
      y += sy;
      err += dx;
      if (err >= dy) {
        x += sx;
        err -= dy;
      }
    }
  }
  return out;
}

}  // namespace morvelo
