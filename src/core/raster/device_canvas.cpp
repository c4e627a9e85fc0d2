#include "core/raster/device_canvas.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/raster/bitmap32.h"

namespace morvelo {

namespace {

constexpr Color32 kOpaque = 0xFF000000u;
constexpr Color32 kColourBits = 0x00FFFFFFu;

// Patterns of the dashed styles, alternately drawn and skipped. One-pixel
// pens count in pixels, wider and geometric pens in pen widths.
std::span<const double> CosmeticPattern(PenStyle style) {
  static constexpr double kDash[] = {18, 6};
  static constexpr double kDot[] = {3, 3};
  static constexpr double kDashDot[] = {9, 6, 3, 6};
  static constexpr double kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case PenStyle::Dash:
      return kDash;
    case PenStyle::Dot:
      return kDot;
    case PenStyle::DashDot:
      return kDashDot;
    case PenStyle::DashDotDot:
      return kDashDotDot;
    default:
      return {};
  }
}

std::span<const double> GeometricPattern(PenStyle style) {
  static constexpr double kDash[] = {3, 1};
  static constexpr double kDot[] = {1, 1};
  static constexpr double kDashDot[] = {3, 1, 1, 1};
  static constexpr double kDashDotDot[] = {3, 1, 1, 1, 1, 1};
  switch (style) {
    case PenStyle::Dash:
      return kDash;
    case PenStyle::Dot:
      return kDot;
    case PenStyle::DashDot:
      return kDashDot;
    case PenStyle::DashDotDot:
      return kDashDotDot;
    default:
      return {};
  }
}

bool IsDashed(PenStyle style) { return style != PenStyle::Solid && style != PenStyle::Clear; }

// Whether the hatch of `style` draws pixel (x, y); BrushStyle::Solid draws every pixel.
bool HatchAt(BrushStyle style, int x, int y) {
  const bool horizontal = (y & 7) == 0;
  const bool vertical = (x & 7) == 0;
  const bool fdiagonal = ((x - y) & 7) == 0;
  const bool bdiagonal = ((x + y) & 7) == 7;
  switch (style) {
    case BrushStyle::Solid:
      return true;
    case BrushStyle::Clear:
      return false;
    case BrushStyle::Horizontal:
      return horizontal;
    case BrushStyle::Vertical:
      return vertical;
    case BrushStyle::ForwardDiagonal:
      return fdiagonal;
    case BrushStyle::BackwardDiagonal:
      return bdiagonal;
    case BrushStyle::Cross:
      return horizontal || vertical;
    case BrushStyle::DiagonalCross:
      return fdiagonal || bdiagonal;
  }
  return false;
}

// What a span of pixels is painted with.
struct Ink {
  Color32 Colour = kOpaque;  // opaque
  BrushStyle Pattern = BrushStyle::Solid;
  PenMode Mode = PenMode::Copy;
};

// Paints pixels [x0, x1) of row y (inside the bitmap) starting at `row`.
void PaintSpan(Color32* row, int y, int x0, int x1, const Ink& ink) {
  if (ink.Pattern == BrushStyle::Solid) {
    if (ink.Mode == PenMode::Copy) {
      std::fill(row + x0, row + x1, ink.Colour);
    } else {
      const Color32 bits = ink.Colour & kColourBits;
      for (int x = x0; x < x1; ++x) row[x] = (row[x] ^ bits) | kOpaque;
    }
    return;
  }
  for (int x = x0; x < x1; ++x) {
    if (!HatchAt(ink.Pattern, x, y)) continue;
    row[x] =
        ink.Mode == PenMode::Copy ? ink.Colour : (row[x] ^ (ink.Colour & kColourBits)) | kOpaque;
  }
}

Region PixelsRegion(const std::vector<Point>& pixels) {
  std::vector<RowSpan> spans;
  spans.reserve(pixels.size());
  for (const Point& p : pixels) spans.push_back(RowSpan{p.Y, p.X, p.X + 1});
  return Region::FromSpans(std::move(spans));
}

void AppendSpans(std::vector<RowSpan>& spans, const Region& region) {
  spans.insert(spans.end(), region.Spans().begin(), region.Spans().end());
}

}  // namespace

// --- Pen and brush ---------------------------------------------------------

void Pen::SetColor(ColorRef color) {
  m_color = color;
  m_geometric = false;
  m_end_cap = PenEndCap::Round;
}

void Pen::SetWidth(int width) {
  m_width = std::max(width, 1);
  m_geometric = false;
  m_end_cap = PenEndCap::Round;
}

void Pen::SetStyle(PenStyle style) {
  m_style = style;
  m_geometric = false;
  m_end_cap = PenEndCap::Round;
}

void Pen::UseGeometricPen(const GeometricPen& pen) {
  m_color = pen.Color;
  m_width = std::max(pen.Width, 1);
  m_style = pen.Style;
  m_end_cap = pen.EndCap;
  m_geometric = true;
}

void Brush::SetColor(ColorRef color) {
  m_color = color;
  if (m_style == BrushStyle::Clear) m_style = BrushStyle::Solid;
}

// --- Lines -----------------------------------------------------------------

Region DeviceCanvas::PenSegment(Point from, Point to, bool include_end) const {
  const int width = m_pen.Width();
  const PenStyle style = m_pen.Style();
  // A line of no length draws nothing, whatever the pen: the XOR previews
  // draw one at the first move and rely on it leaving no trace.
  if (style == PenStyle::Clear || (from == to && !include_end)) return Region();
  if (width <= 1 && !m_pen.IsGeometric()) {
    // Cosmetic pen: the bitmap's one-pixel line walk, dashes counted in
    // pixels along the walk.
    std::vector<Point> pixels = LinePixels(from, to);
    if (include_end) pixels.push_back(to);
    if (IsDashed(style)) {
      const std::span<const double> pattern = CosmeticPattern(style);
      std::vector<Point> kept;
      size_t k = 0;
      int left = int(pattern[0]);
      for (const Point& p : pixels) {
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
  return StrokeSegment(from, to, width, m_pen.EndCap() == PenEndCap::Round);
}

void DeviceCanvas::LineTo(int x, int y) {
  const Point to{x, y};
  Paint(PenSegment(m_pen_pos, to, false), PaintSource::Pen);
  m_pen_pos = to;
}

void DeviceCanvas::Polyline(std::span<const Point> points) {
  if (points.size() < 2) return;
  std::vector<RowSpan> spans;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    AppendSpans(spans, PenSegment(points[i], points[i + 1], false));
  }
  Paint(Region::FromSpans(std::move(spans)), PaintSource::Pen);
}

// --- Shapes ----------------------------------------------------------------

void DeviceCanvas::DrawClosedShape(const Region& shape, const Region& outline_path,
                                   const Region& shape_without_pen) {
  if (m_pen.Style() == PenStyle::Clear) {
    Paint(shape_without_pen, PaintSource::Brush);
    return;
  }
  // Only the part of the outline within the pen's reach of the bitmap can
  // leave ink. Shapes from courseware may reach tens of thousands of pixels
  // past the canvas; widening their whole outline by a wide pen would cost
  // seconds and draw nothing more.
  const int reach = m_pen.Width() / 2 + 2;
  const Rect bounds = m_bitmap.BoundsRect();
  const Rect near{bounds.Left - reach, bounds.Top - reach, bounds.Right + reach,
                  bounds.Bottom + reach};
  const Region outline = Region::Combine(outline_path, Region::FromRect(near), RegionOp::Intersect)
                             .Dilate(m_pen.Width());
  // The brush goes only where the pen does not, so each pixel is painted once.
  if (m_brush.Style() != BrushStyle::Clear) {
    const Region visible = Region::Combine(shape, Region::FromRect(bounds), RegionOp::Intersect);
    Paint(Region::Combine(visible, outline, RegionOp::Subtract), PaintSource::Brush);
  }
  Paint(outline, PaintSource::Pen);
}

void DeviceCanvas::Rectangle(const Rect& rect) {
  const Rect r = NormalizeRect(rect);
  if (r.IsEmpty()) return;
  const Point corners[4] = {
      {r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}};
  if (m_pen.Style() == PenStyle::Clear) {
    Paint(Region::FromRect(Rect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}), PaintSource::Brush);
    return;
  }
  // The outline follows the corner pixels like a closed polyline, so dashed
  // and wide pens draw a rectangle as they draw its four sides.
  std::vector<RowSpan> spans;
  for (int i = 0; i < 4; ++i)
    AppendSpans(spans, PenSegment(corners[i], corners[(i + 1) % 4], false));
  // A one-pixel rectangle has sides of no length; its pen still marks it.
  const Region outline = r.Width() == 1 && r.Height() == 1
                             ? PenSegment(corners[0], corners[0], true)
                             : Region::FromSpans(std::move(spans));
  if (m_brush.Style() != BrushStyle::Clear) {
    Paint(Region::Combine(Region::FromRect(r), outline, RegionOp::Subtract), PaintSource::Brush);
  }
  Paint(outline, PaintSource::Pen);
}

void DeviceCanvas::Ellipse(const Rect& rect) {
  const Rect r = NormalizeRect(rect);
  const Region shape = Region::FromEllipse(r);
  DrawClosedShape(shape, shape.Boundary(),
                  Region::FromEllipse(Rect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}));
}

void DeviceCanvas::RoundRect(const Rect& rect, int corner_width, int corner_height) {
  const Rect r = NormalizeRect(rect);
  const Region shape = Region::FromRoundRect(r, corner_width, corner_height);
  DrawClosedShape(shape, shape.Boundary(),
                  Region::FromRoundRect(Rect{r.Left, r.Top, r.Right - 1, r.Bottom - 1},
                                        corner_width, corner_height));
}

void DeviceCanvas::Pie(const Rect& rect, Point start, Point end) {
  const Rect r = NormalizeRect(rect);
  const Region shape = Region::FromPie(r, start, end);
  DrawClosedShape(shape, shape.Boundary(),
                  Region::FromPie(Rect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}, start, end));
}

void DeviceCanvas::Chord(const Rect& rect, Point start, Point end) {
  const Rect r = NormalizeRect(rect);
  const Region shape = Region::FromChord(r, start, end);
  DrawClosedShape(shape, shape.Boundary(),
                  Region::FromChord(Rect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}, start, end));
}

void DeviceCanvas::Polygon(std::span<const Point> points) {
  if (points.size() < 2) return;
  const Region interior = Region::FromPolygon(points, m_fill_rule);
  if (m_pen.Style() == PenStyle::Clear) {
    Paint(interior, PaintSource::Brush);
    return;
  }
  std::vector<RowSpan> spans;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i)
    AppendSpans(spans, PenSegment(points[i], points[(i + 1) % n], false));
  const Region outline = Region::FromSpans(std::move(spans));
  if (m_brush.Style() != BrushStyle::Clear) {
    Paint(Region::Combine(interior, outline, RegionOp::Subtract), PaintSource::Brush);
  }
  Paint(outline, PaintSource::Pen);
}

void DeviceCanvas::FillRect(const Rect& rect) {
  Paint(Region::FromRect(NormalizeRect(rect)), PaintSource::Brush, PenMode::Copy);
}

void DeviceCanvas::FillRegion(const Region& region) {
  Paint(region, PaintSource::Brush, PenMode::Copy);
}

// --- Painting --------------------------------------------------------------

void DeviceCanvas::Paint(const Region& region, PaintSource source) {
  Paint(region, source, m_pen.Mode());
}

void DeviceCanvas::Paint(const Region& region, PaintSource source, PenMode mode) {
  if (region.IsEmpty() || m_bitmap.Empty()) return;
  Ink ink;
  ink.Mode = mode;
  if (source == PaintSource::Pen) {
    ink.Colour = ToColor32(m_pen.Color());
  } else {
    if (m_brush.Style() == BrushStyle::Clear) return;
    ink.Colour = ToColor32(m_brush.Color());
    ink.Pattern = m_brush.Style();
  }
  const Region clipped = m_clip ? Region::Combine(region, *m_clip, RegionOp::Intersect) : Region();
  const Region& target = m_clip ? clipped : region;
  const int width = m_bitmap.Width();
  const int height = m_bitmap.Height();
  Rect touched;
  for (const RowSpan& s : target.Spans()) {
    if (s.Y < 0 || s.Y >= height) continue;
    const int x0 = std::max(s.X0, 0);
    const int x1 = std::min(s.X1, width);
    if (x1 <= x0) continue;
    PaintSpan(m_bitmap.ScanLine(s.Y), s.Y, x0, x1, ink);
    touched = UniteRects(touched, Rect{x0, s.Y, x1, s.Y + 1});
  }
  if (!touched.IsEmpty()) m_bitmap.Changed(touched);
}

// --- Pixels ----------------------------------------------------------------

ColorRef DeviceCanvas::GetPixel(int x, int y) const {
  if (!m_bitmap.Inside(x, y)) return -1;
  const Color32 p = m_bitmap.PixelAt(x, y);
  return RGBColor(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
}

void DeviceCanvas::SetPixel(int x, int y, ColorRef colour) {
  if (!m_bitmap.Inside(x, y)) return;
  if (m_clip && !m_clip->Contains(x, y)) return;
  m_bitmap.SetPixelUnchecked(x, y, ToColor32(colour));
  m_bitmap.Changed(Rect{x, y, x + 1, y + 1});
}

// --- Flood fill --------------------------------------------------------------

namespace {

// The pixels of a bitmap still open to a border-mode fill: not of the border
// colour and not yet visited. Rows are examined 64 pixels at a time, in
// blocks aligned with the words of the visited bits, so whole runs are found
// with a few vector compares and bit scans instead of a test per pixel.
class FloodScanner {
 public:
  FloodScanner(const Color32* bits, int width, int height, uint32_t border_key)
      : m_bits(bits),
        m_width(width),
        m_height(height),
        m_words(size_t(width + 63) / 64),
        m_border(border_key),
        m_visited(m_words * size_t(height), 0),
        m_border_bits(m_visited.size()),
        m_known(m_visited.size(), 0) {}

  bool IsOpen(int x, int y) const { return (OpenBlock(y, x / 64) >> (x % 64)) & 1; }

  // The run of open pixels on row y through (x, y), which must be open.
  RowSpan RunThrough(int x, int y) const {
    int x1 = x;
    for (int k = x / 64; x1 < m_width; ++k) {
      const uint64_t closed = ~OpenBlock(y, k) & (~uint64_t{0} << (x1 % 64));
      if (closed != 0) {
        x1 = k * 64 + std::countr_zero(closed);
        break;
      }
      x1 = (k + 1) * 64;
    }
    x1 = std::min(x1, m_width);
    int x0 = x;
    while (x0 > 0) {
      const int k = (x0 - 1) / 64;
      const int used = (x0 - 1) % 64 + 1;  // bits of block k left of x0
      const uint64_t keep = used == 64 ? ~uint64_t{0} : (uint64_t{1} << used) - 1;
      const uint64_t closed = ~OpenBlock(y, k) & keep;
      if (closed != 0) {
        x0 = k * 64 + (63 - std::countl_zero(closed)) + 1;
        break;
      }
      x0 = k * 64;
    }
    return RowSpan{y, x0, x1};
  }

  void MarkVisited(const RowSpan& s) {
    uint64_t* row = Visited(s.Y);
    for (int x = s.X0; x < s.X1;) {
      const int bit = x % 64;
      const int n = std::min(64 - bit, s.X1 - x);
      row[x / 64] |= (n == 64 ? ~uint64_t{0} : ((uint64_t{1} << n) - 1) << bit);
      x += n;
    }
  }

  // Pushes the first pixel of every run of open pixels of row y within
  // [x0, x1).
  void PushRuns(int y, int x0, int x1, std::vector<Point>& stack) const {
    if (y < 0 || y >= m_height) return;
    bool open_before = false;
    for (int k = x0 / 64; k * 64 < x1; ++k) {
      const int lo = std::max(x0 - k * 64, 0);
      const int hi = std::min(x1 - k * 64, 64);
      uint64_t range = hi == 64 ? ~uint64_t{0} : (uint64_t{1} << hi) - 1;
      range &= ~uint64_t{0} << lo;
      // Rows the fill came from are visited already: skip them word by word.
      if ((~Visited(y)[k] & range) == 0) {
        open_before = false;
        continue;
      }
      const uint64_t open = OpenBlock(y, k) & range;
      uint64_t starts = open & ~((open << 1) | (open_before ? 1 : 0));
      while (starts != 0) {
        stack.push_back(Point{k * 64 + std::countr_zero(starts), y});
        starts &= starts - 1;
      }
      open_before = (open >> 63) & 1;
    }
  }

 private:
  const uint64_t* Visited(int y) const { return m_visited.data() + size_t(y) * m_words; }
  uint64_t* Visited(int y) { return m_visited.data() + size_t(y) * m_words; }

  // Bit i set when pixel 64 k + i of row y is open; bits past the row's end
  // are clear.
  uint64_t OpenBlock(int y, int k) const {
    const size_t index = size_t(y) * m_words + size_t(k);
    if (!m_known[index]) {
      m_border_bits[index] = BorderBits(y, k);
      m_known[index] = 1;
    }
    const int count = std::min(64, m_width - k * 64);
    const uint64_t in_row = count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
    return ~m_border_bits[index] & ~m_visited[index] & in_row;
  }

  // Bit i set when pixel 64 k + i of row y has the border colour. Computed
  // once per block: a pixel that is painted later is also visited, so the
  // bits stay right for every pixel the walk still asks about.
  uint64_t BorderBits(int y, int k) const {
    const Color32* p = m_bits + size_t(y) * size_t(m_width) + size_t(k) * 64;
    const int count = std::min(64, m_width - k * 64);
    uint64_t bits = 0;
    int i = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(int(kColourBits));
    const __m128i border = _mm_set1_epi32(int(m_border));
    auto equal4 = [&](int at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
      return _mm_cmpeq_epi32(_mm_and_si128(v, mask), border);
    };
    for (; i + 16 <= count; i += 16) {
      const __m128i lo = _mm_packs_epi32(equal4(i), equal4(i + 4));
      const __m128i hi = _mm_packs_epi32(equal4(i + 8), equal4(i + 12));
      bits |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_packs_epi16(lo, hi)))) << i;
    }
#endif
    for (; i < count; ++i) bits |= uint64_t((p[i] & kColourBits) == m_border) << i;
    return bits;
  }

  const Color32* m_bits;
  int m_width;
  int m_height;
  size_t m_words;
  uint32_t m_border;
  std::vector<uint64_t> m_visited;
  mutable std::vector<uint64_t> m_border_bits;
  mutable std::vector<uint8_t> m_known;  // per block: m_border_bits filled in
};

}  // namespace

bool DeviceCanvas::FloodFill(int x, int y, ColorRef border_colour) {
  if (!m_bitmap.Inside(x, y)) return false;
  // A negative colour names no pixel colour (no masked pixel can equal all
  // ones), so nothing stops the fill but the edge.
  const uint32_t border =
      border_colour < 0 ? 0xFFFFFFFFu : (ToColor32(border_colour) & kColourBits);
  const int width = m_bitmap.Width();
  const int height = m_bitmap.Height();
  Color32* const bits = m_bitmap.Bits();
  // Spans are painted as soon as they are found; the visited bits, not the
  // pixel colours, keep the walk from coming back, since a hatch or a brush
  // of any colour may leave a filled pixel still "not border". Unvisited
  // pixels are never painted, so the walk only ever reads original colours.
  FloodScanner scanner(bits, width, height, border);
  if (!scanner.IsOpen(x, y)) return false;

  Ink ink;
  ink.Mode = m_pen.Mode();
  ink.Colour = ToColor32(m_brush.Color());
  ink.Pattern = m_brush.Style();
  const bool paint = m_brush.Style() != BrushStyle::Clear;
  std::vector<RowSpan> clipped_spans;  // painted at the end when a clip region is set

  std::vector<Point> stack;  // explicit, so tall canvases cannot overflow
  stack.push_back(Point{x, y});
  Rect touched{x, y, x + 1, y + 1};
  while (!stack.empty()) {
    const Point seed = stack.back();
    stack.pop_back();
    if (!scanner.IsOpen(seed.X, seed.Y)) continue;
    const RowSpan span = scanner.RunThrough(seed.X, seed.Y);
    scanner.MarkVisited(span);
    if (paint) {
      if (m_clip) {
        clipped_spans.push_back(span);
      } else {
        PaintSpan(bits + size_t(span.Y) * size_t(width), span.Y, span.X0, span.X1, ink);
      }
    }
    touched = UniteRects(touched, Rect{span.X0, span.Y, span.X1, span.Y + 1});
    scanner.PushRuns(span.Y - 1, span.X0, span.X1, stack);
    scanner.PushRuns(span.Y + 1, span.X0, span.X1, stack);
  }
  if (m_clip) {
    Paint(Region::FromSpans(std::move(clipped_spans)), PaintSource::Brush);
  } else if (paint) {
    m_bitmap.Changed(touched);
  }
  return true;
}

}  // namespace morvelo
