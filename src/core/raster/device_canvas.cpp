#include "core/raster/device_canvas.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/raster/bitmap32.h"

namespace morvelo {

namespace {

constexpr TColor32 kOpaque = 0xFF000000u;
constexpr TColor32 kColourBits = 0x00FFFFFFu;

// Patterns of the dashed styles, alternately drawn and skipped. One-pixel
// pens count in pixels, wider and geometric pens in pen widths.
std::span<const double> CosmeticPattern(TPenStyle style) {
  static constexpr double kDash[] = {18, 6};
  static constexpr double kDot[] = {3, 3};
  static constexpr double kDashDot[] = {9, 6, 3, 6};
  static constexpr double kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case TPenStyle::psDash:
      return kDash;
    case TPenStyle::psDot:
      return kDot;
    case TPenStyle::psDashDot:
      return kDashDot;
    case TPenStyle::psDashDotDot:
      return kDashDotDot;
    default:
      return {};
  }
}

std::span<const double> GeometricPattern(TPenStyle style) {
  static constexpr double kDash[] = {3, 1};
  static constexpr double kDot[] = {1, 1};
  static constexpr double kDashDot[] = {3, 1, 1, 1};
  static constexpr double kDashDotDot[] = {3, 1, 1, 1, 1, 1};
  switch (style) {
    case TPenStyle::psDash:
      return kDash;
    case TPenStyle::psDot:
      return kDot;
    case TPenStyle::psDashDot:
      return kDashDot;
    case TPenStyle::psDashDotDot:
      return kDashDotDot;
    default:
      return {};
  }
}

bool IsDashed(TPenStyle style) {
  return style != TPenStyle::psSolid && style != TPenStyle::psClear;
}

// Whether the hatch of `style` draws pixel (x, y); bsSolid draws every pixel.
bool HatchAt(TBrushStyle style, int x, int y) {
  const bool horizontal = (y & 7) == 0;
  const bool vertical = (x & 7) == 0;
  const bool fdiagonal = ((x - y) & 7) == 0;
  const bool bdiagonal = ((x + y) & 7) == 7;
  switch (style) {
    case TBrushStyle::bsSolid:
      return true;
    case TBrushStyle::bsClear:
      return false;
    case TBrushStyle::bsHorizontal:
      return horizontal;
    case TBrushStyle::bsVertical:
      return vertical;
    case TBrushStyle::bsFDiagonal:
      return fdiagonal;
    case TBrushStyle::bsBDiagonal:
      return bdiagonal;
    case TBrushStyle::bsCross:
      return horizontal || vertical;
    case TBrushStyle::bsDiagCross:
      return fdiagonal || bdiagonal;
  }
  return false;
}

// What a span of pixels is painted with.
struct TInk {
  TColor32 Colour = kOpaque;  // opaque
  TBrushStyle Pattern = TBrushStyle::bsSolid;
  TPenMode Mode = TPenMode::pmCopy;
};

// Paints pixels [x0, x1) of row y (inside the bitmap) starting at `row`.
void PaintSpan(TColor32* row, int y, int x0, int x1, const TInk& ink) {
  if (ink.Pattern == TBrushStyle::bsSolid) {
    if (ink.Mode == TPenMode::pmCopy) {
      std::fill(row + x0, row + x1, ink.Colour);
    } else {
      const TColor32 bits = ink.Colour & kColourBits;
      for (int x = x0; x < x1; ++x) row[x] = (row[x] ^ bits) | kOpaque;
    }
    return;
  }
  for (int x = x0; x < x1; ++x) {
    if (!HatchAt(ink.Pattern, x, y)) continue;
    row[x] =
        ink.Mode == TPenMode::pmCopy ? ink.Colour : (row[x] ^ (ink.Colour & kColourBits)) | kOpaque;
  }
}

TRect Normalized(const TRect& r) {
  return TRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
               std::max(r.Top, r.Bottom)};
}

TRect UnionRect(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

TRegion PixelsRegion(const std::vector<TPoint>& pixels) {
  std::vector<TSpan> spans;
  spans.reserve(pixels.size());
  for (const TPoint& p : pixels) spans.push_back(TSpan{p.Y, p.X, p.X + 1});
  return TRegion::FromSpans(std::move(spans));
}

void AppendSpans(std::vector<TSpan>& spans, const TRegion& region) {
  spans.insert(spans.end(), region.Spans().begin(), region.Spans().end());
}

}  // namespace

// --- Pen and brush ---------------------------------------------------------

void TPen::SetColor(TColor color) {
  m_color = color;
  m_geometric = false;
  m_end_cap = TPenEndCap::Round;
}

void TPen::SetWidth(int width) {
  m_width = std::max(width, 1);
  m_geometric = false;
  m_end_cap = TPenEndCap::Round;
}

void TPen::SetStyle(TPenStyle style) {
  m_style = style;
  m_geometric = false;
  m_end_cap = TPenEndCap::Round;
}

void TPen::SelectHandle(const TGeometricPen& pen) {
  m_color = pen.Color;
  m_width = std::max(pen.Width, 1);
  m_style = pen.Style;
  m_end_cap = pen.EndCap;
  m_geometric = true;
}

void TBrush::SetColor(TColor color) {
  m_color = color;
  if (m_style == TBrushStyle::bsClear) m_style = TBrushStyle::bsSolid;
}

// --- Lines -----------------------------------------------------------------

TRegion TDeviceCanvas::PenSegment(TPoint from, TPoint to, bool include_end) const {
  const int width = m_pen.Width();
  const TPenStyle style = m_pen.Style();
  if (style == TPenStyle::psClear) return TRegion();
  if (width <= 1 && !m_pen.IsGeometric()) {
    // Cosmetic pen: the bitmap's one-pixel line walk, dashes counted in
    // pixels along the walk.
    std::vector<TPoint> pixels = LinePixels(from, to);
    if (include_end) pixels.push_back(to);
    if (IsDashed(style)) {
      const std::span<const double> pattern = CosmeticPattern(style);
      std::vector<TPoint> kept;
      size_t k = 0;
      int left = int(pattern[0]);
      for (const TPoint& p : pixels) {
        if (k % 2 == 0) kept.push_back(p);
        if (--left == 0) {
          k = (k + 1) % pattern.size();
          left = int(pattern[k]);
        }
      }
      pixels.swap(kept);
    }
    return PixelsRegion(pixels);
  }
  if (IsDashed(style)) {
    std::vector<double> pattern;
    for (double p : GeometricPattern(style)) pattern.push_back(p * width);
    return StrokeDashedSegment(from, to, width, pattern);
  }
  return StrokeSegment(from, to, width, m_pen.EndCap() == TPenEndCap::Round);
}

void TDeviceCanvas::LineTo(int x, int y) {
  const TPoint to{x, y};
  Paint(PenSegment(m_pen_pos, to, false), TSource::Pen);
  m_pen_pos = to;
}

void TDeviceCanvas::Polyline(std::span<const TPoint> points) {
  if (points.size() < 2) return;
  std::vector<TSpan> spans;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    AppendSpans(spans, PenSegment(points[i], points[i + 1], false));
  }
  Paint(TRegion::FromSpans(std::move(spans)), TSource::Pen);
}

// --- Shapes ----------------------------------------------------------------

void TDeviceCanvas::DrawClosedShape(const TRegion& shape, const TRegion& outline_path,
                                    const TRegion& shape_without_pen) {
  if (m_pen.Style() == TPenStyle::psClear) {
    Paint(shape_without_pen, TSource::Brush);
    return;
  }
  const TRegion outline = outline_path.Dilate(m_pen.Width());
  // The brush goes only where the pen does not, so each pixel is painted once.
  if (m_brush.Style() != TBrushStyle::bsClear) {
    Paint(TRegion::Combine(shape, outline, TRegionOp::Subtract), TSource::Brush);
  }
  Paint(outline, TSource::Pen);
}

void TDeviceCanvas::Rectangle(const TRect& rect) {
  const TRect r = Normalized(rect);
  if (r.IsEmpty()) return;
  const TPoint corners[4] = {
      {r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}};
  if (m_pen.Style() == TPenStyle::psClear) {
    Paint(TRegion::FromRect(TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}), TSource::Brush);
    return;
  }
  // The outline follows the corner pixels like a closed polyline, so dashed
  // and wide pens draw a rectangle as they draw its four sides.
  std::vector<TSpan> spans;
  for (int i = 0; i < 4; ++i)
    AppendSpans(spans, PenSegment(corners[i], corners[(i + 1) % 4], false));
  const TRegion outline = TRegion::FromSpans(std::move(spans));
  if (m_brush.Style() != TBrushStyle::bsClear) {
    Paint(TRegion::Combine(TRegion::FromRect(r), outline, TRegionOp::Subtract), TSource::Brush);
  }
  Paint(outline, TSource::Pen);
}

void TDeviceCanvas::Ellipse(const TRect& rect) {
  const TRect r = Normalized(rect);
  const TRegion shape = TRegion::FromEllipse(r);
  DrawClosedShape(shape, shape.Boundary(),
                  TRegion::FromEllipse(TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}));
}

void TDeviceCanvas::RoundRect(const TRect& rect, int corner_width, int corner_height) {
  const TRect r = Normalized(rect);
  const TRegion shape = TRegion::FromRoundRect(r, corner_width, corner_height);
  DrawClosedShape(shape, shape.Boundary(),
                  TRegion::FromRoundRect(TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1},
                                         corner_width, corner_height));
}

void TDeviceCanvas::Pie(const TRect& rect, TPoint start, TPoint end) {
  const TRect r = Normalized(rect);
  const TRegion shape = TRegion::FromPie(r, start, end);
  DrawClosedShape(shape, shape.Boundary(),
                  TRegion::FromPie(TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}, start, end));
}

void TDeviceCanvas::Chord(const TRect& rect, TPoint start, TPoint end) {
  const TRect r = Normalized(rect);
  const TRegion shape = TRegion::FromChord(r, start, end);
  DrawClosedShape(shape, shape.Boundary(),
                  TRegion::FromChord(TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}, start, end));
}

void TDeviceCanvas::Polygon(std::span<const TPoint> points) {
  if (points.empty()) return;
  const TRegion interior = TRegion::FromPolygon(points, m_fill_rule);
  if (m_pen.Style() == TPenStyle::psClear) {
    Paint(interior, TSource::Brush);
    return;
  }
  std::vector<TSpan> spans;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i)
    AppendSpans(spans, PenSegment(points[i], points[(i + 1) % n], false));
  if (n == 1) AppendSpans(spans, PenSegment(points[0], points[0], true));
  const TRegion outline = TRegion::FromSpans(std::move(spans));
  if (m_brush.Style() != TBrushStyle::bsClear) {
    Paint(TRegion::Combine(interior, outline, TRegionOp::Subtract), TSource::Brush);
  }
  Paint(outline, TSource::Pen);
}

void TDeviceCanvas::FillRect(const TRect& rect) {
  Paint(TRegion::FromRect(Normalized(rect)), TSource::Brush);
}

void TDeviceCanvas::FillRegion(const TRegion& region) { Paint(region, TSource::Brush); }

// --- Painting --------------------------------------------------------------

void TDeviceCanvas::Paint(const TRegion& region, TSource source) {
  if (region.IsEmpty() || m_bitmap.Empty()) return;
  TInk ink;
  ink.Mode = m_pen.Mode();
  if (source == TSource::Pen) {
    ink.Colour = ToColor32(m_pen.Color());
  } else {
    if (m_brush.Style() == TBrushStyle::bsClear) return;
    ink.Colour = ToColor32(m_brush.Color());
    ink.Pattern = m_brush.Style();
  }
  const TRegion clipped =
      m_clip ? TRegion::Combine(region, *m_clip, TRegionOp::Intersect) : TRegion();
  const TRegion& target = m_clip ? clipped : region;
  const int width = m_bitmap.Width();
  const int height = m_bitmap.Height();
  TRect touched;
  for (const TSpan& s : target.Spans()) {
    if (s.Y < 0 || s.Y >= height) continue;
    const int x0 = std::max(s.X0, 0);
    const int x1 = std::min(s.X1, width);
    if (x1 <= x0) continue;
    PaintSpan(m_bitmap.ScanLine(s.Y), s.Y, x0, x1, ink);
    touched = UnionRect(touched, TRect{x0, s.Y, x1, s.Y + 1});
  }
  if (!touched.IsEmpty()) m_bitmap.Changed(touched);
}

// --- Pixels ----------------------------------------------------------------

TColor TDeviceCanvas::GetPixel(int x, int y) const {
  if (!m_bitmap.Inside(x, y)) return -1;
  const TColor32 p = m_bitmap.PixelAt(x, y);
  return RGBColor(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
}

void TDeviceCanvas::SetPixel(int x, int y, TColor colour) {
  if (!m_bitmap.Inside(x, y)) return;
  if (m_clip && !m_clip->Contains(x, y)) return;
  m_bitmap.SetPixelUnchecked(x, y, ToColor32(colour));
  m_bitmap.Changed(TRect{x, y, x + 1, y + 1});
}

// --- Flood fill --------------------------------------------------------------

bool TDeviceCanvas::FloodFill(int x, int y, TColor border_colour) {
  if (!m_bitmap.Inside(x, y)) return false;
  // A negative colour names no pixel colour, so nothing stops the fill but
  // the edge.
  const uint64_t border =
      border_colour < 0 ? ~uint64_t{0} : (ToColor32(border_colour) & kColourBits);
  const int width = m_bitmap.Width();
  const int height = m_bitmap.Height();
  TColor32* const bits = m_bitmap.Bits();
  auto fillable = [border](TColor32 p) { return (p & kColourBits) != border; };
  if (!fillable(bits[size_t(y) * size_t(width) + size_t(x)])) return false;

  // Spans are painted as soon as they are found; the visited bits, not the
  // pixel colours, keep the walk from coming back, since a hatch or a brush
  // of any colour may leave a filled pixel still "not border".
  const size_t stride_words = (size_t(width) + 63) / 64;
  std::vector<uint64_t> visited(stride_words * size_t(height), 0);
  auto is_visited = [&](int vx, int vy) {
    return (visited[size_t(vy) * stride_words + size_t(vx) / 64] >> (vx % 64)) & 1;
  };
  auto mark = [&](int vy, int x0, int x1) {
    uint64_t* row = visited.data() + size_t(vy) * stride_words;
    while (x0 < x1) {
      const int bit = x0 % 64;
      const int n = std::min(64 - bit, x1 - x0);
      const uint64_t m = n == 64 ? ~uint64_t{0} : ((uint64_t{1} << n) - 1) << bit;
      row[x0 / 64] |= m;
      x0 += n;
    }
  };

  TInk ink;
  ink.Mode = m_pen.Mode();
  ink.Colour = ToColor32(m_brush.Color());
  ink.Pattern = m_brush.Style();
  const bool paint = m_brush.Style() != TBrushStyle::bsClear;
  std::vector<TSpan> clipped_spans;  // painted at the end when a clip region is set

  std::vector<TPoint> stack;
  stack.push_back(TPoint{x, y});
  int top = y, bottom = y + 1, left = x, right = x + 1;
  while (!stack.empty()) {
    const TPoint seed = stack.back();
    stack.pop_back();
    if (is_visited(seed.X, seed.Y)) continue;
    TColor32* row = bits + size_t(seed.Y) * size_t(width);
    int x0 = seed.X;
    while (x0 > 0 && fillable(row[x0 - 1]) && !is_visited(x0 - 1, seed.Y)) --x0;
    int x1 = seed.X + 1;
    while (x1 < width && fillable(row[x1]) && !is_visited(x1, seed.Y)) ++x1;
    mark(seed.Y, x0, x1);
    if (paint) {
      if (m_clip) {
        clipped_spans.push_back(TSpan{seed.Y, x0, x1});
      } else {
        PaintSpan(row, seed.Y, x0, x1, ink);
      }
    }
    top = std::min(top, seed.Y);
    bottom = std::max(bottom, seed.Y + 1);
    left = std::min(left, x0);
    right = std::max(right, x1);
    // One seed per run of fillable, unvisited pixels above and below.
    for (const int ny : {seed.Y - 1, seed.Y + 1}) {
      if (ny < 0 || ny >= height) continue;
      const TColor32* nrow = bits + size_t(ny) * size_t(width);
      bool in_run = false;
      for (int nx = x0; nx < x1; ++nx) {
        const bool open = fillable(nrow[nx]) && !is_visited(nx, ny);
        if (open && !in_run) stack.push_back(TPoint{nx, ny});
        in_run = open;
      }
    }
  }
  if (m_clip) {
    Paint(TRegion::FromSpans(std::move(clipped_spans)), TSource::Brush);
  } else if (paint) {
    m_bitmap.Changed(TRect{left, top, right, bottom});
  }
  return true;
}

}  // namespace morvelo
