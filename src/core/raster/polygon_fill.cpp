#include "core/raster/polygon_fill.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/raster/blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvelo {

namespace {

// Integer bounds of a coordinate, kept well inside int so that wild input
// (huge or infinite coordinates) cannot overflow the box arithmetic.
int FloorToInt(double v) {
  constexpr double kLimit = 1 << 30;
  return int(std::floor(std::clamp(v, -kLimit, kLimit)));
}
int CeilToInt(double v) {
  constexpr double kLimit = 1 << 30;
  return int(std::ceil(std::clamp(v, -kLimit, kLimit)));
}

}  // namespace

bool PolygonFiller::Accumulate(const Rect& clip, std::span<const PolygonContour> contours) {
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = min_x;
  double max_x = -min_x;
  double max_y = -min_x;
  bool any = false;
  for (const PolygonContour& contour : contours) {
    if (contour.size() < 3) continue;  // fewer than three points enclose no area
    for (const FloatPoint& p : contour) {
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return false;
      min_x = std::min(min_x, p.X);
      max_x = std::max(max_x, p.X);
      min_y = std::min(min_y, p.Y);
      max_y = std::max(max_y, p.Y);
      any = true;
    }
  }
  if (!any) return false;
  m_box.Left = std::max(FloorToInt(min_x), clip.Left);
  m_box.Top = std::max(FloorToInt(min_y), clip.Top);
  m_box.Right = std::min(CeilToInt(max_x), clip.Right);
  m_box.Bottom = std::min(CeilToInt(max_y), clip.Bottom);
  if (m_box.IsEmpty()) return false;

  // The buffer is all zeros between fills (each scan clears what it reads), so
  // only growth needs new zeros.
  m_cols = m_box.Width() + 2;
  const size_t needed = size_t(m_cols) * size_t(m_box.Height());
  if (m_cells.size() < needed) m_cells.resize(needed, 0.0f);
  m_row_first.assign(size_t(m_box.Height()), std::numeric_limits<int>::max());
  m_row_last.assign(size_t(m_box.Height()), -1);

  for (const PolygonContour& contour : contours) {
    const size_t n = contour.size();
    if (n < 3) continue;
    for (size_t i = 0; i < n; ++i) {
      const FloatPoint& a = contour[i];
      const FloatPoint& b = contour[i + 1 == n ? 0 : i + 1];
      AddEdge(a.X - m_box.Left, a.Y - m_box.Top, b.X - m_box.Left, b.Y - m_box.Top);
    }
  }
  return true;
}

void PolygonFiller::AddEdge(double x0, double y0, double x1, double y1) {
  if (y0 == y1) return;  // horizontal edges add no cover
  const double dir = y1 > y0 ? 1.0 : -1.0;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const double height = m_box.Height();
  if (y1 <= 0 || y0 >= height) return;
  const double dxdy = (x1 - x0) / (y1 - y0);
  if (y0 < 0) {
    x0 += (0 - y0) * dxdy;
    y0 = 0;
  }
  if (y1 > height) {
    x1 -= (y1 - height) * dxdy;
    y1 = height;
  }
  if (y0 >= y1) return;

  // Split where the edge crosses the left and right sides of the box; a piece
  // left of the box lies flat on its left side (it covers every cell of its
  // rows), a piece right of it on its right side (it covers none).
  const double width = m_box.Width();
  double cuts[4] = {0.0, 0.0, 0.0, 1.0};
  int count = 1;
  for (double side : {0.0, width}) {
    if ((x0 < side) != (x1 < side) && x0 != x1) {
      const double t = (side - x0) / (x1 - x0);
      if (t > 0 && t < 1) cuts[count++] = t;
    }
  }
  if (count == 3 && cuts[2] < cuts[1]) std::swap(cuts[1], cuts[2]);
  cuts[count] = 1.0;
  for (int i = 0; i < count; ++i) {
    const double ta = cuts[i];
    const double tb = cuts[i + 1];
    if (tb <= ta) continue;
    const double ya = y0 + (y1 - y0) * ta;
    const double yb = i + 1 == count ? y1 : y0 + (y1 - y0) * tb;
    const double xa = std::clamp(x0 + (x1 - x0) * ta, 0.0, width);
    const double xb = std::clamp(i + 1 == count ? x1 : x0 + (x1 - x0) * tb, 0.0, width);
    if (yb <= ya) continue;
    // Rows are walked with a piece of the edge per row.
    const double slope = (xb - xa) / (yb - ya);
    const int first = int(std::floor(ya));
    const int last = std::min(int(std::ceil(yb)), m_box.Height()) - 1;
    for (int row = first; row <= last; ++row) {
      const double ra = std::max(ya, double(row));
      const double rb = std::min(yb, double(row + 1));
      if (rb <= ra) continue;
      AddRowPiece(row, xa + (ra - ya) * slope, xa + (rb - ya) * slope, (rb - ra) * dir);
    }
  }
}

// Adds the part of an edge that lies in one row: `d` is its signed height in
// the row, xa and xb its x at the top and bottom of that part (both inside
// 0..box width). The value stored per cell is the change of coverage from the
// cell to its left, so that a running sum along the row gives the cover.
void PolygonFiller::AddRowPiece(int row, double xa, double xb, double d) {
  float* cells = m_cells.data() + size_t(row) * size_t(m_cols);
  const double lo = std::min(xa, xb);
  const double hi = std::max(xa, xb);
  const int c0 = int(lo);  // lo >= 0, so truncation is the floor
  int& first = m_row_first[size_t(row)];
  int& last = m_row_last[size_t(row)];
  first = std::min(first, c0);
  if (hi <= c0 + 1) {
    last = std::max(last, c0 + 1);
    // Within one cell: the area right of the edge is 1 - (mean x - cell left).
    const double frac = 0.5 * (xa + xb) - c0;
    cells[c0] += float(d * (1.0 - frac));
    cells[c0 + 1] += float(d * frac);
    return;
  }
  // Spanning several cells: the share of cell c right of the edge is the
  // integral over the cell of the fraction of the piece lying left of x, which
  // rises linearly from 0 at lo to 1 at hi.
  const double span = hi - lo;
  const double inv2 = 0.5 / span;
  auto integral = [&](double x) {  // integral of that fraction from -inf to x
    if (x <= lo) return 0.0;
    if (x >= hi) return 0.5 * span + (x - hi);
    return (x - lo) * (x - lo) * inv2;
  };
  const int c_end = int(std::ceil(hi));
  last = std::max(last, c_end);
  double prev = 0.0;
  double left = integral(c0);
  for (int c = c0; c < c_end; ++c) {
    const double right = integral(c + 1);
    const double cur = right - left;
    cells[c] += float(d * (cur - prev));
    prev = cur;
    left = right;
  }
  cells[c_end] += float(d * (1.0 - prev));
}

Rect PolygonFiller::Fill(const PixelTarget& target, std::span<const PolygonContour> contours,
                         Color32 color) {
  const uint32_t color_alpha = color >> 24;
  if (target.bits == nullptr || target.width <= 0 || target.height <= 0) return {};
  const Rect clip{0, 0, target.width, target.height};
  if (!Accumulate(clip, contours)) return {};
  const int width = m_box.Width();
  const Color32 rgb = color & 0x00FFFFFFu;
  const float scale = float(color_alpha);
  auto alpha_of = [scale](float acc) {
    float cov = acc < 0 ? -acc : acc;
    if (cov > 1) cov = 1;
    return uint32_t(cov * scale + 0.5f);
  };
  for (int row = 0; row < m_box.Height(); ++row) {
    const int first = m_row_first[size_t(row)];
    const int last = m_row_last[size_t(row)];
    if (last < 0) continue;  // no edge in this row: nothing inside it either
    float* cells = m_cells.data() + size_t(row) * size_t(m_cols);
    Color32* dst = target.bits + size_t(m_box.Top + row) * size_t(target.stride) + m_box.Left;
    float acc = 0;
    const int scan_end = std::min(last + 1, width);
    int c = first;
#if defined(__SSE2__)
    // Four cells at a time: a running sum within the group (two shifted adds)
    // plus the sum carried in, then coverage to alpha for all four at once.
    // Runs of whole coverage or none, the bulk of a stroke, need no blending.
    const __m128 sign_mask = _mm_set1_ps(-0.0f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 scale4 = _mm_set1_ps(scale);
    const __m128 half = _mm_set1_ps(0.5f);
    __m128 carry = _mm_setzero_ps();
    for (; c + 4 <= scan_end; c += 4) {
      __m128 v = _mm_loadu_ps(cells + c);
      v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4)));
      v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 8)));
      v = _mm_add_ps(v, carry);
      carry = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
      const __m128 cov = _mm_min_ps(_mm_andnot_ps(sign_mask, v), one);
      const __m128i alpha = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(cov, scale4), half));
      const int zero_mask =
          _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())));
      if (zero_mask == 0xF) continue;
      const int full_mask =
          _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))));
      if (full_mask == 0xF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + c), _mm_set1_epi32(int(color)));
        continue;
      }
      alignas(16) uint32_t a4[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(a4), alpha);
      for (int k = 0; k < 4; ++k) {
        const uint32_t a = a4[k];
        if (a == 0) continue;
        dst[c + k] = a == 255 ? color : BlendPixel(rgb | (a << 24), dst[c + k]);
      }
    }
    acc = _mm_cvtss_f32(carry);
#endif
    for (; c < scan_end; ++c) {
      acc += cells[c];
      const uint32_t a = alpha_of(acc);
      if (a == 0) continue;
      dst[c] = a == 255 ? color : BlendPixel(rgb | (a << 24), dst[c]);
    }
    std::fill(cells + first, cells + last + 1, 0.0f);
    // Past the last touched cell the coverage no longer changes.
    if (scan_end < width) {
      const uint32_t a = alpha_of(acc);
      if (a == 255) {
        std::fill(dst + scan_end, dst + width, color);
      } else if (a != 0) {
        const Color32 c32 = rgb | (a << 24);
        for (int x = scan_end; x < width; ++x) dst[x] = BlendPixel(c32, dst[x]);
      }
    }
  }
  return color_alpha == 0 ? Rect{} : m_box;
}

Rect PolygonFiller::Fill(const PixelTarget& target, const PolygonContour& contour, Color32 color) {
  return Fill(target, std::span<const PolygonContour>(&contour, 1), color);
}

}  // namespace morvelo
